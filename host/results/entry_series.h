// The results of a run regrouped per entry (plug-in and slot), in order of
// first appearance, for the outputs that draw one line or row per entry.
#pragma once

#include <string>
#include <vector>

#include "host/results/results.h"

namespace fftbench {

struct EntrySeries {
    std::string label;  // "plugin #slot name"
    std::vector<const EntryResult *> points;  // by size
};

std::vector<EntrySeries> seriesOf(const RunReport &report);

// The sizes of the run, ascending.
std::vector<std::int32_t> sizesOf(const RunReport &report);

}  // namespace fftbench
