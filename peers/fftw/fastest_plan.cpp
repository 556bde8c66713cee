/*
 * Times each candidate plan over interleaved rounds and picks the one whose median time is lowest.
 */
#include "peers/fftw/fastest_plan.h"

#include <algorithm>

namespace fftwpeer {

PlanTimes timeInTurn(std::size_t count, int rounds, const std::function<double(std::size_t)> &timeOne) {
    std::vector<std::vector<double>> samples(count);
    // At least one round, so every plan has a median even when rounds is zero or negative.
    for (int r = 0; r < std::max(1, rounds); ++r)
        for (std::size_t i = 0; i < count; ++i) samples[i].push_back(timeOne(i));
    PlanTimes times;
    for (std::vector<double> &s : samples) {
        std::sort(s.begin(), s.end());
        const std::size_t half = s.size() / 2;
        // An even count averages the middle two: times 1, 2, 3, 9 give 2.5.
        times.medians.push_back(s.size() % 2 ? s[half] : (s[half - 1] + s[half]) / 2);
    }
    // Strict less-than keeps the earliest of equal medians.
    for (std::size_t i = 1; i < count; ++i)
        if (times.medians[i] < times.medians[times.fastest]) times.fastest = i;
    return times;
}

}  // namespace fftwpeer
