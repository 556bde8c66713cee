/*
 * Measures elapsed time with the steady clock, reduces samples to their minimum and median, and
 * grows a repetition count until one timed call reaches a target duration.
 */
#include "host/measure/timing.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace fftbench {

double timeOnce(const std::function<void()> &body) {
    const auto start = std::chrono::steady_clock::now();
    body();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TimeStats summarize(std::vector<double> samples) {
    if (samples.empty()) return {};
    std::sort(samples.begin(), samples.end());
    const std::size_t m = samples.size();
    // For an even count the median is the mean of the two middle samples: {3, 1, 4, 2} sorts to
    // {1, 2, 3, 4} and gives 2.5.
    const double median = m % 2 ? samples[m / 2] : 0.5 * (samples[m / 2 - 1] + samples[m / 2]);
    return {samples.front(), median};
}

std::int32_t calibrateLoops(const std::function<double(std::int32_t)> &timedCall,
                            double minSeconds, const std::function<void()> &afterStep) {
    constexpr std::int64_t kMaxLoops = std::int64_t{1} << 30;
    std::int64_t loops = 1;
    for (;;) {
        const double seconds = timedCall(static_cast<std::int32_t>(loops));
        afterStep();
        if (seconds >= minSeconds || loops >= kMaxLoops) break;
        // Aim a little past the target from the rate seen so far, but grow
        // at most 100-fold per step, since tiny times are mostly clock noise.
        const double perLoop = std::max(seconds, 1e-9) / static_cast<double>(loops);
        const auto wanted = static_cast<std::int64_t>(std::ceil(1.1 * minSeconds / perLoop));
        // Each step at least doubles the count and at most multiplies it by 100. For example, 1
        // loop taking 1e-7 s toward 0.01 s wants 110000 loops, which is clamped to 100.
        loops = std::clamp<std::int64_t>(wanted, loops * 2, loops * 100);
        loops = std::min(loops, kMaxLoops);
    }
    return static_cast<std::int32_t>(loops);
}

}  // namespace fftbench
