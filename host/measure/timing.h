// Timing of repeated calls: choose a repetition count so that one call lasts
// long enough for the clock, then keep the minimum and median of several.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace fftbench {

struct TimeStats {
    double min = 0, median = 0;  // in the unit of the samples
};

// Seconds one call of `body` takes.
double timeOnce(const std::function<void()> &body);

// Minimum and median of the samples.
TimeStats summarize(std::vector<double> samples);

// The smallest `loops` (doubling or scaling up from 1, at most 2^30) for which
// one call of `timedCall(loops)` lasts at least `minSeconds`. `timedCall`
// returns the seconds that call took; `afterStep` runs after each trial.
std::int32_t calibrateLoops(const std::function<double(std::int32_t)> &timedCall,
                            double minSeconds, const std::function<void()> &afterStep);

}  // namespace fftbench
