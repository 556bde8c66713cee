/*
 * Prints a run report as a text table grouped by transform size, then a summary line and notes.
 * Optional columns for the reference ratio, plan time and copy bound are chosen once from the
 * whole report. Because of that, every size group shares one header and one set of column widths.
 * Each result becomes a row of strings first. Widths are then measured in display cells, and rows
 * are written in report order under a new heading whenever N changes.
 */
#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "host/results/figures.h"
#include "host/output/output.h"
#include "host/output/text_width.h"

namespace fftbench {

void writeTable(std::ostream &out, const RunReport &report) {
    // A column is shown only when at least one result has a non-NaN value for it.
    const bool anyPlan = std::any_of(report.results.begin(), report.results.end(),
                                     [](const EntryResult &r) { return !std::isnan(r.planSeconds); });
    const bool anyBound = !report.copies.empty();
    const bool anyRatio = std::any_of(report.results.begin(), report.results.end(),
                                      [](const EntryResult &r) { return !std::isnan(r.ratio); });
    const std::string ratioHead = anyRatio ? fmt::format("/ {}", report.settings.reference) : "";

    // The header order must match the order in which rowOf pushes cells, because widths and
    // alignment are looked up by column index in both.
    std::vector<std::string> head = {"plug-in", "slot", "entry",     "loops",
                                     "min ns",  "median ns", "prep ns", "GFLOPS"};
    if (!ratioHead.empty()) head.push_back(ratioHead);
    head.push_back("max error");
    head.push_back("rms error");
    if (anyPlan) head.push_back("plan s");
    if (anyBound) {
        head.push_back("bound ns");
        head.push_back("t/bound");
    }
    head.push_back("result");

    auto rowOf = [&](const EntryResult &r) {
        std::vector<std::string> row = {r.plugin,
                                        std::to_string(r.slot),
                                        r.entry,
                                        r.ok() ? std::to_string(r.loops) : "-",
                                        fixedOrDash(r.nsMin, 1),
                                        fixedOrDash(r.nsMedian, 1),
                                        fixedOrDash(r.prepNs, 0),
                                        noSpeedMark(r).empty() ? fixedOrDash(r.gflops(), 2) + speedMark(r)
                                                               : noSpeedMark(r)};
        if (!ratioHead.empty()) row.push_back(fixedOrDash(r.ratio, 2) + ratioMark(r));
        row.push_back(scientificOrDash(r.error));
        row.push_back(scientificOrDash(r.rmsError));
        if (anyPlan) row.push_back(planText(r));
        if (anyBound) {
            row.push_back(fixedOrDash(r.boundNs, 0));
            // Median time over the copy bound; e.g. 900 ns against a 300 ns bound gives 3.00.
            row.push_back(fixedOrDash(r.nsMedian / r.boundNs, 2));
        }
        row.push_back(verdictText(r));
        return row;
    };
    std::vector<std::vector<std::string>> rows;
    for (const EntryResult &r : report.results) rows.push_back(rowOf(r));

    // Each width is the widest cell in display cells, header included; e.g. header "loops" (5)
    // with cells "1024" and "64" gives 5, so "1024" prints as " 1024".
    std::vector<std::size_t> width(head.size());
    for (std::size_t c = 0; c < head.size(); ++c) {
        width[c] = displayWidth(head[c]);
        for (const auto &row : rows) width[c] = std::max(width[c], displayWidth(row[c]));
    }
    // Text columns (plug-in, entry, result, plan) to the left, figures right.
    auto leftAligned = [&](std::size_t c) {
        // The last column is the result, whatever optional columns precede it; plan is matched by
        // its header because its index moves.
        return c == 0 || c == 2 || c + 1 == head.size() || head[c] == "plan s";
    };
    auto line = [&](const std::vector<std::string> &cells) {
        std::string text;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            if (c) text += "  ";
            const bool last = c + 1 == cells.size();
            // The last cell is left unpadded so lines carry no trailing spaces.
            text += leftAligned(c) ? (last ? cells[c] : padRight(cells[c], width[c]))
                                   : padLeft(cells[c], width[c]);
        }
        return text + "\n";
    };

    for (const std::string &l : whatRanLines(report)) out << l << "\n";
    out << "\n";
    // A heading is printed each time N differs from the previous result's, so an N that reappears
    // later gets a second heading.
    std::int32_t currentN = 0;
    for (std::size_t i = 0; i < report.results.size(); ++i) {
        const EntryResult &r = report.results[i];
        if (r.n != currentN) {
            currentN = r.n;
            std::string title = fmt::format("N = {}", sizeLabel(r.n));
            for (const CopyTime &c : report.copies)
                if (c.n == r.n)
                    title += fmt::format("   (plain copy of both arrays: {:.0f} ns)", c.nsMedian);
            for (const SizeReference &ref : report.references)
                if (ref.n == r.n) title += "   ratios against " + referenceText(ref);
            // Groups after the first are preceded by a blank line, and each repeats the column
            // header.
            out << (i ? "\n" : "") << title << "\n" << line(head);
        }
        out << line(rows[i]);
    }
    const auto notRun = std::count_if(report.results.begin(), report.results.end(),
                                      [](const EntryResult &r) { return r.status == Status::NotRun; });
    // Not-ok results less the not-run ones; e.g. 10 results with 3 not ok and 1 not run give 2
    // failed and 10 - 2 - 1 = 7 accurate.
    const auto failed = std::count_if(report.results.begin(), report.results.end(),
                                      [](const EntryResult &r) { return !r.ok(); }) - notRun;
    out << fmt::format("\n{} results, {} checked and accurate, {} failed (error bound {:.0e}); arrays {}",
                       report.results.size(), report.results.size() - failed - notRun, failed,
                       report.settings.maxError, layoutName(report.settings.layout));
    if (notRun) out << fmt::format(", {} not run at offset {}", notRun, report.settings.offsetBytes);
    out << "\n";
    if (std::any_of(report.results.begin(), report.results.end(),
                    [](const EntryResult &r) { return r.weakened(); }))
        out << "(time-limited): the FFTW plan was cut short by the planning limit; such figures "
               "understate FFTW\n";
    out << emulationNote(report);
}

}  // namespace fftbench
