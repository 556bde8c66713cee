/*
 * Checks a single-precision result against FFTW run in double precision on the same input,
 * reducing the comparison to a relative max error and a relative RMS error. Planning and
 * destroying plans hold one process-wide mutex, while executing a plan runs unlocked. worseError
 * merges errors from several results so that a NaN from any of them wins.
 */
#include "host/executor/reference.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace fftbench {

// A function-local static, so the one mutex is created on first use and shared by every caller in
// the process.
std::mutex &fftwPlannerLock() {
    static std::mutex lock;
    return lock;
}

ResultError resultError(std::size_t n, const float *srcRe, const float *srcIm, const float *dstRe,
                        const float *dstIm) {
    std::vector<double> inRe(srcRe, srcRe + n), inIm(srcIm, srcIm + n), outRe(n), outIm(n);
    // One dimension of n points with unit stride in and out; the howmany rank of 0 with nullptr
    // asks for a single transform.
    fftw_iodim dim{static_cast<int>(n), 1, 1};
    fftw_plan plan;
    {
        const std::lock_guard<std::mutex> planning(fftwPlannerLock());
        // FFTW_ESTIMATE plans without trial transforms, so the copied input is not overwritten
        // before execution.
        plan = fftw_plan_guru_split_dft(1, &dim, 0, nullptr, inRe.data(), inIm.data(), outRe.data(),
                                        outIm.data(), FFTW_ESTIMATE);
    }
    fftw_execute(plan);
    {
        const std::lock_guard<std::mutex> planning(fftwPlannerLock());
        fftw_destroy_plan(plan);
    }

    double maxDiff = 0, maxRef = 0, sumDiff = 0, sumRef = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const double dr = static_cast<double>(dstRe[k]) - outRe[k];
        const double di = static_cast<double>(dstIm[k]) - outIm[k];
        const double diff = std::hypot(dr, di);
        // A NaN anywhere makes both errors NaN at once, and the loop stops there.
        if (std::isnan(diff)) {
            const double nan = std::numeric_limits<double>::quiet_NaN();
            return {nan, nan};
        }
        maxDiff = std::max(maxDiff, diff);
        maxRef = std::max(maxRef, std::hypot(outRe[k], outIm[k]));
        sumDiff += dr * dr + di * di;
        sumRef += outRe[k] * outRe[k] + outIm[k] * outIm[k];
    }
    // Each error is relative to the reference's largest magnitude or total energy; an all-zero
    // reference falls back to the absolute figure, e.g. maxDiff 0.5 with maxRef 0 gives 0.5 rather
    // than a division by zero.
    return {maxRef > 0 ? maxDiff / maxRef : maxDiff,
            sumRef > 0 ? std::sqrt(sumDiff / sumRef) : std::sqrt(sumDiff)};
}

double worseError(double a, double b) {
    // std::max(a, b) returns a when b is NaN, so NaN is tested first to make it win from either
    // side.
    if (std::isnan(a) || std::isnan(b)) return std::numeric_limits<double>::quiet_NaN();
    return std::max(a, b);
}

}  // namespace fftbench
