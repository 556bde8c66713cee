/*
 * Renders the report as Markdown: what ran, then matrices of GFLOPS, of the ratio when a reference
 * was set and found, of both error measures, of preparation and of planning time, then a
 * memory-bound table and a list of failures. matrix lays out one row per EntrySeries and one
 * column per size, and each section passes a lambda that turns one EntryResult into cell text. The
 * series and the sizes are computed once at the start and shared by all sections.
 */
#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "host/results/entry_series.h"
#include "host/results/figures.h"
#include "host/output/output.h"

namespace fftbench {
namespace {

// Linear search for the series' point at size n; the first match, or nullptr when the series has
// none there, which matrix shows as an empty cell.
const EntryResult *atSize(const EntrySeries &s, std::int32_t n) {
    for (const EntryResult *r : s.points)
        if (r->n == n) return r;
    return nullptr;
}

// A matrix with one row per entry and one column per size.
template <typename Cell>
void matrix(std::ostream &out, const std::vector<EntrySeries> &series,
            const std::vector<std::int32_t> &sizes, Cell cell) {
    // Header row, then the separator, where "---:" right-aligns each size column.
    out << "| entry |";
    for (std::int32_t n : sizes) out << " " << sizeLabel(n) << " |";
    out << "\n|---|";
    for (std::size_t i = 0; i < sizes.size(); ++i) out << "---:|";
    out << "\n";
    for (const EntrySeries &s : series) {
        out << "| " << s.label << " |";
        for (std::int32_t n : sizes) {
            const EntryResult *r = atSize(s, n);
            out << " " << (r ? cell(*r) : std::string()) << " |";
        }
        out << "\n";
    }
    out << "\n";
}

// NotRun reads "not run"; any other status becomes a cross and its name.
std::string failureMark(const EntryResult &r) {
    return r.status == Status::NotRun ? std::string("not run") : fmt::format("✗ {}", statusName(r.status));
}

// A figure drawn from the times, or why there is none.
std::string timedCell(const EntryResult &r, double value, int digits) {
    // A failed result shows its failure mark; an emulated one has no speed, so noSpeedMark stands
    // in for the value.
    if (!r.ok()) return failureMark(r);
    return r.emulated ? noSpeedMark(r) : fixedOrDash(value, digits);
}

}  // namespace

void writeMarkdown(std::ostream &out, const RunReport &report) {
    const auto series = seriesOf(report);
    const auto sizes = sizesOf(report);

    out << "### What ran\n\n";
    for (const std::string &line : whatRanLines(report)) out << "- " << line << "\n";
    out << "\n";

    out << "### GFLOPS (5 N log2 N / median time)\n\n"
        << "A cell marked ✗ holds a result that failed the check; it has no speed. \"not run\": "
           "the array offset breaks the entry's alignment contract. \"(time-limited)\": the FFTW "
           "plan was cut short by the planning limit, so it understates FFTW.\n\n";
    if (const std::string note = emulationNote(report); !note.empty())
        out << "A cell marked emulated holds a result that passed the check under emulation; "
               "it has no speed. " << note << "\n";
    // Only ok results reach timedCell here, so its own ok() test never fires; any other result
    // goes straight to failureMark.
    matrix(out, series, sizes, [](const EntryResult &r) {
        return r.ok() ? timedCell(r, r.gflops(), 1) + speedMark(r) : failureMark(r);
    });

    // Needs both a reference named in the settings and at least one size where one was found;
    // otherwise the ratio section is left out.
    if (!report.settings.reference.empty() && !report.references.empty()) {
        out << fmt::format("### Speed relative to the strongest {} plan of the run at the same N\n\n",
                           report.settings.reference)
            << "The denominator at each size, the fastest checked plan among the FFTW builds "
               "(complete plans first):\n\n";
        for (const SizeReference &ref : report.references)
            out << fmt::format("- N = {}: {}\n", sizeLabel(ref.n), referenceText(ref));
        out << "\nA ratio marked \"(vs time-limited)\" is against a plan cut short by the "
               "planning limit: it flatters the entry, and belongs in no summary.\n\n";
        matrix(out, series, sizes, [](const EntryResult &r) {
            return r.ok() ? timedCell(r, r.ratio, 2) + ratioMark(r) : failureMark(r);
        });
    }

    out << "### Accuracy against FFTW in double precision\n\n"
        << "Relative rms (L2) error ‖X − Xref‖₂ / ‖Xref‖₂ of the checked result:\n\n";
    // Accuracy is shown for every status but NotRun, failed results included, unlike the speed
    // matrices.
    matrix(out, series, sizes, [](const EntryResult &r) {
        return r.status == Status::NotRun ? failureMark(r) : scientificOrDash(r.rmsError);
    });
    out << "Relative max error max|X − Xref| / max|Xref|:\n\n";
    matrix(out, series, sizes, [](const EntryResult &r) {
        return r.status == Status::NotRun ? failureMark(r) : scientificOrDash(r.error);
    });

    out << "### Per-call preparation in ns (the twiddle table; paid once per call, whatever its "
           "repetitions, and not in the times above)\n\n";
    // Preparation time is shown whatever the status.
    matrix(out, series, sizes, [](const EntryResult &r) { return fixedOrDash(r.prepNs, 0); });

    if (!report.copies.empty()) {
        out << fmt::format("### Memory bound (N ≥ {})\n\n", sizeLabel(report.settings.boundFrom))
            << "Bound = 1.3 × (passes + 1) × the median time of one plain copy of both arrays; "
               "t/bound ≤ 1 is within it.\n\n"
            << "| entry | N | copy ns | passes | bound ns | median ns | t/bound |\n"
            << "|---|---:|---:|---:|---:|---:|---:|\n";
        // Only results that have a bound get a row; the copy time is looked up by n, the last
        // match winning. A median of 1300 ns against a bound of 1000 ns gives t/bound 1.30,
        // outside the bound.
        for (const EntryResult &r : report.results) {
            if (std::isnan(r.boundNs)) continue;
            double copyNs = kNaN;
            for (const CopyTime &c : report.copies)
                if (c.n == r.n) copyNs = c.nsMedian;
            out << fmt::format("| {} #{} {} | {} | {} | {} | {} | {} | {} |\n", r.plugin, r.slot,
                               r.entry, sizeLabel(r.n), fixedOrDash(copyNs, 0), r.passes,
                               fixedOrDash(r.boundNs, 0),
                               timedCell(r, r.nsMedian, 0),
                               fixedOrDash(r.nsMedian / r.boundNs, 2));
        }
        out << "\n";
    }

    // The planning section appears only when some result has a planning time.
    const bool anyPlan = std::any_of(report.results.begin(), report.results.end(),
                                     [](const EntryResult &r) { return !std::isnan(r.planSeconds); });
    if (anyPlan) {
        out << "### Planning time in seconds (outside the timed calls)\n\n";
        std::vector<EntrySeries> planned;
        // A series is kept or dropped whole, by the planning time of its first point.
        std::copy_if(series.begin(), series.end(), std::back_inserter(planned),
                     [](const EntrySeries &s) { return !std::isnan(s.points.front()->planSeconds); });
        matrix(out, planned, sizes, [](const EntryResult &r) { return planText(r); });
    }

    // NotRun results are not failures here. Each series with a failure gets one line with its
    // count and the first failure in the order of its points, e.g. "- X: 2 of 8 sizes failed;
    // first: N = ...".
    out << "### Failures\n\n";
    bool anyFailure = false;
    for (const EntrySeries &s : series) {
        std::vector<std::string> failed;
        for (const EntryResult *r : s.points)
            if (!r->ok() && r->status != Status::NotRun) failed.push_back(fmt::format("N = {}: {}", sizeLabel(r->n), verdictText(*r)));
        if (failed.empty()) continue;
        anyFailure = true;
        out << fmt::format("- {}: {} of {} sizes failed; first: {}\n", s.label, failed.size(),
                           s.points.size(), failed.front());
    }
    // Printed only when no series had a failure.
    if (!anyFailure) out << "None: every result passed the check.\n";
    out << "\n";
}

}  // namespace fftbench
