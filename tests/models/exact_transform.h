// Forward DFT in long double, as the yardstick for the accuracy of the
// single-precision networks: X[k] = sum_j x[j]·W^(jk), W = e^(-2πi/n).
// The powers of W come straight from the sine and cosine of their own angle
// (no recurrence; models/exact_sincos.h, not the x87 fsin and fcos), so the
// reference error stays near 1e-18, far below the 1e-7 scale that is being
// measured. Each function computes with the x87
// precision control at 64 bits (LongDoublePrecision), also in the 32-bit
// test programs, which otherwise run at 53 bits.
#pragma once

#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

#include "models/bit_reverse.h"
#include "models/exact_sincos.h"
#include "support/aligned_vector.h"
#include "support/x87_state.h"

namespace soafft::model {

using test::FloatVector;

using ExactComplex = std::complex<long double>;

// W^k for k = 0 .. n-1.
inline std::vector<ExactComplex> exactPowersOfW(std::uint32_t n) {
    const test::LongDoublePrecision precision;
    std::vector<ExactComplex> w(n);
    for (std::uint32_t k = 0; k < n; ++k) {
        const SinCos v = sinCosOfTurns(k, n);
        w[k] = {v.cos, -v.sin};
    }
    return w;
}

// Straight O(n^2) sum; any n.
inline std::vector<ExactComplex> exactDft(const FloatVector &re, const FloatVector &im) {
    const test::LongDoublePrecision precision;
    const auto n = static_cast<std::uint32_t>(re.size());
    const auto w = exactPowersOfW(n);
    std::vector<ExactComplex> out(n);
    for (std::uint32_t k = 0; k < n; ++k) {
        ExactComplex sum = 0;
        for (std::uint32_t j = 0; j < n; ++j)
            sum += ExactComplex(re[j], im[j]) * w[static_cast<std::uint64_t>(j) * k % n];
        out[k] = sum;
    }
    return out;
}

// Radix-2 decimation in time, O(n log n); n a power of two.
inline std::vector<ExactComplex> exactFft(const FloatVector &re, const FloatVector &im) {
    const test::LongDoublePrecision precision;
    const auto n = static_cast<std::uint32_t>(re.size());
    const unsigned bits = log2Exact(n);
    const auto w = exactPowersOfW(n);
    std::vector<ExactComplex> x(n);
    for (std::uint32_t j = 0; j < n; ++j) x[reverseBits(j, bits)] = {re[j], im[j]};
    for (std::uint32_t half = 1; half < n; half *= 2) {
        const std::uint32_t stride = n / (2 * half);
        for (std::uint32_t start = 0; start < n; start += 2 * half) {
            for (std::uint32_t j = 0; j < half; ++j) {
                const ExactComplex a = x[start + j], b = x[start + j + half] * w[j * stride];
                x[start + j] = a + b;
                x[start + j + half] = a - b;
            }
        }
    }
    return x;
}

}  // namespace soafft::model
