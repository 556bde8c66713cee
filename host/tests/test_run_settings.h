// Run settings for the host's own tests: runs that need each cell checked and
// given its verdict, not a figure worth the time of a real measurement.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "host/measure/run_settings.h"

namespace fftbench {

// Each cell timed by one call of no set length: the run's course and its
// report are under test, not the figures.
inline RunSettings onceEach(std::vector<std::int32_t> sizes) {
    RunSettings s;
    s.sizes = std::move(sizes);
    s.minTimeSeconds = 0;
    s.repeat = 1;
    return s;
}

// Two short timed calls a cell, so that what a plug-in does after its first
// call shows, each given at most timeoutSeconds.
inline RunSettings quickSettings(double timeoutSeconds) {
    RunSettings s;
    s.minTimeSeconds = 0.0005;
    s.repeat = 2;
    s.timeoutSeconds = timeoutSeconds;
    return s;
}

}  // namespace fftbench
