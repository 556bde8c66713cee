// A run request, what fftbench asks fftbench-runner to measure, as the
// runner's command line: written by fftbench and read by the runner from
// this one place, so that the two cannot disagree on an argument.
//   run PLUGIN SLOT N SEED MIN_TIME_S REPEAT THREADS [OFFSET [LAYOUT]]
// (OFFSET: bytes past a 64-byte boundary at which every array starts, 0;
//  LAYOUT: staggered or paged, host/measure/array_layout.h; staggered)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/measure/run_settings.h"

namespace fftbench::frames {

struct RunRequest {
    std::string plugin;
    std::uint32_t slot = 0;
    std::int32_t n = 0;
    RunSettings settings;  // seed, minTimeSeconds, repeat, threads, offsetBytes and layout travel
};

// The arguments, "run" first.
std::vector<std::string> runArguments(const RunRequest &request);

// The request from the arguments after "run"; throws std::runtime_error on a
// missing, malformed or out-of-range one.
RunRequest parseRunArguments(const std::vector<std::string> &arguments);

}  // namespace fftbench::frames
