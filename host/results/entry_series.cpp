/*
 * Regroups a run's results into one series per label and lists the distinct sizes the run used.
 */
#include "host/results/entry_series.h"

#include <algorithm>
#include <fmt/format.h>

namespace fftbench {

std::vector<EntrySeries> seriesOf(const RunReport &report) {
    std::vector<EntrySeries> series;
    for (const EntryResult &r : report.results) {
        const std::string label = fmt::format("{} #{} {}", r.plugin, r.slot, r.entry);
        // A linear search keeps the series in order of first appearance. The points follow the
        // order of report.results and point into it, so they stay valid only while the report is
        // alive and unchanged.
        auto found = std::find_if(series.begin(), series.end(),
                                  [&](const EntrySeries &s) { return s.label == label; });
        if (found == series.end()) {
            series.push_back({label, {}});
            found = series.end() - 1;
        }
        found->points.push_back(&r);
    }
    return series;
}

std::vector<std::int32_t> sizesOf(const RunReport &report) {
    std::vector<std::int32_t> sizes;
    for (const EntryResult &r : report.results) sizes.push_back(r.n);
    std::sort(sizes.begin(), sizes.end());
    // Sorting and then removing duplicates leaves each size once; an empty report gives no sizes.
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    return sizes;
}

}  // namespace fftbench
