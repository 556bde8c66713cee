// Choosing among several plans of one transform by their speed: FFTW's
// patient planning times candidates while it plans, and on a busy or noisy
// machine two plannings of the same problem can end with plans whose speeds
// differ by half. So the peer may plan more than once and keep the plan that
// runs fastest on the caller's arrays.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace fftwpeer {

struct PlanTimes {
    std::vector<double> medians;  // per plan, of the rounds' times
    std::size_t fastest = 0;      // the plan with the lowest median
};

// Times `count` plans in turn, `rounds` times over (so that each round sees
// every plan under the same conditions), with `timeOne(i)` returning one
// time of plan i; the median of each plan's rounds decides, so that one
// lucky round does not. The first of equal medians wins.
PlanTimes timeInTurn(std::size_t count, int rounds, const std::function<double(std::size_t)> &timeOne);

}  // namespace fftwpeer
