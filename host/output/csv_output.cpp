/*
 * Writes a run as CSV: one header row, then one row per result, each row built by two format calls
 * whose fields follow the header's 31 columns in order. The copy time and the reference at a size
 * are looked up in the report's other lists by n, and the plug-in build by label. A figure that
 * does not apply, NaN, becomes an empty field.
 */
#include <cmath>
#include <fmt/format.h>

#include "host/output/output.h"

namespace fftbench {
namespace {

// Quotes a field only when it holds a comma, a double quote or a newline, and doubles each quote
// inside, so a"b becomes "a""b".
std::string quoted(const std::string &field) {
    if (field.find_first_of(",\"\n") == std::string::npos) return field;
    std::string out = "\"";
    for (char c : field) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// NaN becomes an empty field; any other value gets six significant digits, so 1234567 prints as
// 1.23457e+06.
std::string number(double value) {
    return std::isnan(value) ? "" : fmt::format("{:.6g}", value);
}

}  // namespace

void writeCsv(std::ostream &out, const RunReport &report) {
    out << "plugin,slot,entry,n,threads,status,detail,loops,ns_min,ns_median,prep_ns,gflops,gflops_best,"
           "ratio,error,plan_s,plan_from_wisdom,plan_time_limited,passes,copy_ns,bound_ns,"
           "rms_error,ratio_reference,ratio_vs_time_limited,offset_bytes,layout,plugin_build,cpu,cpu_isa,soafft_isa,emulated\n";
    const MachineInfo &m = report.machine;
    for (const EntryResult &r : report.results) {
        double copyNs = kNaN;
        // When several copies share an n, the last one wins; none at this n leaves NaN, an empty
        // field.
        for (const CopyTime &c : report.copies)
            if (c.n == r.n) copyNs = c.nsMedian;
        std::string reference, build;
        for (const SizeReference &ref : report.references)
            if (ref.n == r.n) reference = ref.plugin + " " + ref.entry;
        for (const PluginSummary &p : report.plugins)
            if (p.label == r.plugin) build = p.build;
        // The 21 fields of the header's first part, through bound_ns; the planning flags are
        // empty, not 0, when the result has no planning time.
        out << fmt::format("{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},",
                           quoted(r.plugin), r.slot, quoted(r.entry), r.n, r.threads,
                           statusName(r.status), quoted(r.detail),
                           r.ok() ? std::to_string(r.loops) : "", number(r.nsMin),
                           number(r.nsMedian), number(r.prepNs), number(r.gflops()), number(r.bestGflops()),
                           number(r.ratio), number(r.error), number(r.planSeconds),
                           std::isnan(r.planSeconds) ? "" : (r.planFromWisdom ? "1" : "0"),
                           std::isnan(r.planSeconds) ? "" : (r.planTimeLimited ? "1" : "0"),
                           r.passes ? std::to_string(r.passes) : "", number(copyNs),
                           number(r.boundNs));
        // The remaining ten columns; the reference and its time-limited flag are filled only where
        // the result has a ratio, and the settings and machine fields repeat on every row.
        out << fmt::format("{},{},{},{},{},{},{},{},{},{}\n", number(r.rmsError),
                           std::isnan(r.ratio) ? "" : quoted(reference),
                           std::isnan(r.ratio) ? "" : (r.ratioVsLimited ? "1" : "0"), report.settings.offsetBytes,
                           layoutName(report.settings.layout),
                           quoted(build), quoted(m.cpu), quoted(m.isa), quoted(m.isaCap),
                           r.emulated ? "1" : "0");
    }
}

}  // namespace fftbench
