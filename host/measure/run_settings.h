// What one run of fftbench asks of every measurement: sizes, times, threads,
// checks. Plain data, shared by fftbench and fftbench-runner.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/measure/array_layout.h"

namespace fftbench {

// A bad option or argument: reported on one line, exit status 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct RunSettings {
    std::vector<std::int32_t> sizes;       // powers of two from 16 on
    double minTimeSeconds = 0.020;         // one timed runEntry call lasts at least this
    int repeat = 5;                        // timed calls per entry and size
    int threads = 1;                       // concurrent callers, arrays of their own each
    double timeoutSeconds = 60.0;          // longest wait for one call
    double planTimeLimitSeconds = 300.0;   // peers' planning limit (0: none)
    double maxError = 1e-4;                // largest accepted max|X - Xref| / max|Xref|
    std::uint32_t seed = 1;                // of the random input
    std::int32_t boundFrom = 1 << 18;      // report the memory bound from this N on
    std::string reference = "FFTW_PATIENT";  // entry whose speed the ratios divide by
    std::int32_t offsetBytes = 0;          // every array starts this far past a 64-byte boundary
    ArrayLayout layout = ArrayLayout::Staggered;  // where the arrays lie relative to each other
    // fftbench's own, not the runner's:
    int rounds = 1;                        // times every entry of a size is timed, in turn with the others
    int planJobs = 1;                      // plannings ahead of timing at once (below 2: none ahead)
    // FFTW_PATIENT plannings ahead of each size from repeatedPlanningFrom to
    // repeatedPlanningTo, one after another, the fastest plan kept.
    int plannings = 3;
    std::int32_t repeatedPlanningFrom = 16384, repeatedPlanningTo = 65536;
    int cpu = -1;                          // the CPU every timed run is kept on (-1: not pinned)
};

}  // namespace fftbench
