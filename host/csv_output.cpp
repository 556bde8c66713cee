/*
 * Writes a run report as CSV: one fixed header line, then one row per entry result. Text fields
 * are quoted only where needed, and a figure that is missing (NaN) becomes an empty cell. Each
 * row's copy time is found among the report's copies by matching its size.
 */
#include <cmath>
#include <fmt/format.h>

#include "host/output.h"

namespace fftbench {
namespace {

// A field with no comma, quote or newline is written as it is. Any other field is wrapped in
// quotes with every inner quote doubled, so a"b,c becomes "a""b,c".
std::string quoted(const std::string &field) {
    if (field.find_first_of(",\"\n") == std::string::npos) return field;
    std::string out = "\"";
    for (char c : field) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// NaN marks a figure that was not measured and gives an empty cell. Any other value keeps six
// significant digits, so 1234567.0 is written as 1.23457e+06.
std::string number(double value) {
    return std::isnan(value) ? "" : fmt::format("{:.6g}", value);
}

}  // namespace

void writeCsv(std::ostream &out, const RunReport &report) {
    out << "plugin,slot,entry,n,threads,status,detail,loops,ns_min,ns_median,prep_ns,gflops,gflops_best,"
           "ratio,error,plan_s,plan_from_wisdom,plan_time_limited,passes,copy_ns,bound_ns,emulated\n";
    for (const EntryResult &r : report.results) {
        double copyNs = kNaN;
        // When several copies have the same size, the last one wins; when none matches, the cell
        // stays empty.
        for (const CopyTime &c : report.copies)
            if (c.n == r.n) copyNs = c.nsMedian;
        // The two plan flags are left empty when there is no plan time, so a 0 in them always
        // comes with a known plan time.
        out << fmt::format("{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{}\n",
                           quoted(r.plugin), r.slot, quoted(r.entry), r.n, r.threads,
                           statusName(r.status), quoted(r.detail),
                           r.ok() ? std::to_string(r.loops) : "", number(r.nsMin),
                           number(r.nsMedian), number(r.prepNs), number(r.gflops()), number(r.bestGflops()),
                           number(r.ratio), number(r.error), number(r.planSeconds),
                           std::isnan(r.planSeconds) ? "" : (r.planFromWisdom ? "1" : "0"),
                           std::isnan(r.planSeconds) ? "" : (r.planTimeLimited ? "1" : "0"),
                           r.passes ? std::to_string(r.passes) : "", number(copyNs),
                           number(r.boundNs), r.emulated ? "1" : "0");
    }
}

}  // namespace fftbench
