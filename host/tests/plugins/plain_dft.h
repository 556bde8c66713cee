// The forward DFT in double, rounded to float: what the test plug-ins
// compute where they keep the contract, so that fftbench's check passes.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>

inline void plainDft(int32_t n, const float *srcRe, const float *srcIm, float *dstRe, float *dstIm) {
    for (int32_t k = 0; k < n; ++k) {
        double re = 0, im = 0;
        for (int32_t j = 0; j < n; ++j) {
            const double angle = -2.0 * std::numbers::pi * static_cast<double>((std::int64_t{j} * k) % n) / n;
            re += srcRe[j] * std::cos(angle) - srcIm[j] * std::sin(angle);
            im += srcRe[j] * std::sin(angle) + srcIm[j] * std::cos(angle);
        }
        dstRe[k] = static_cast<float>(re);
        dstIm[k] = static_cast<float>(im);
    }
}
