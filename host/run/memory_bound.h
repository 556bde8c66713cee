// The memory bound for large N: an entry whose every pass streams the whole
// vector through memory cannot be much faster than (passes + 1) plain copies
// of its two arrays (the +1 is the bit-reversal copy), so its time is set
// beside 1.3 x (passes + 1) x the time of one such copy measured in the run.
#pragma once

#include <cstdint>
#include <string>

#include "host/measure/run_settings.h"
#include "host/results/results.h"

namespace fftbench {

// Passes of a network of the radix named in the entry's name ("基数2",
// "基数4", or "radix 2", "radix-4", ...) over N points: ceil(log2 N /
// log2 radix). 0 when the name names no radix.
int passesFromName(const std::string &utf8Name, std::int32_t n);

// Minimum and median time of one plain copy of two arrays of N floats.
CopyTime measureCopy(std::int32_t n, const RunSettings &settings);

}  // namespace fftbench
