// Plain models of the two twiddle tables, written straight from their
// formulas (index bit reversal by loop, not by the incremental carry of the
// library). Sines and cosines in long double at the full 64-bit precision
// (LongDoublePrecision, models/exact_sincos.h), rounded once to single.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "models/bit_reverse.h"
#include "models/exact_sincos.h"
#include "support/aligned_vector.h"
#include "support/x87_state.h"

namespace soafft::model {

using test::FloatVector;

struct SplitTable {
    FloatVector re, im;
};

// The caller's natural-order radix-2 fill for positions n/2 .. n-1:
// W^k = cos(2 pi k/n) - i sin(2 pi k/n), rounded to single.
inline void fillRadix2Upper(std::uint32_t n, float *twRe, float *twIm) {
    const test::LongDoublePrecision precision;
    for (std::uint32_t k = 0; k < n / 2; ++k) {
        const SinCos v = sinCosOfTurns(k, n);
        twRe[n / 2 + k] = static_cast<float>(v.cos);
        twIm[n / 2 + k] = static_cast<float>(-v.sin);
    }
}

// Lower half of the radix-2 table: T[i] = upper[rev_(L-1)(i)].
inline SplitTable radix2Lower(std::uint32_t n, const float *twRe, const float *twIm) {
    const unsigned bits = log2Exact(n) - 1;
    SplitTable t{FloatVector(n / 2), FloatVector(n / 2)};
    for (std::uint32_t i = 0; i < n / 2; ++i) {
        t.re[i] = twRe[n / 2 + reverseBits(i, bits)];
        t.im[i] = twIm[n / 2 + reverseBits(i, bits)];
    }
    return t;
}

// Radix-4 table: triple t holds cos/sin of e*s, 2(e*s), 3(e*s), with
// e = rev_(L-2)(t) and s = -6.283184f / n.
inline SplitTable radix4Table(std::uint32_t n) {
    const unsigned bits = log2Exact(n) - 2;
    const test::LongDoublePrecision precision;
    const float step = -6.283184f / static_cast<float>(n);
    SplitTable t{FloatVector(3 * n / 4), FloatVector(3 * n / 4)};
    for (std::uint32_t q = 0; q < n / 4; ++q) {
        const long double theta =
            static_cast<long double>(reverseBits(q, bits)) * static_cast<long double>(step);
        for (int m = 0; m < 3; ++m) {
            const SinCos v = sinCosOf(theta * (m + 1));
            t.re[3 * q + m] = static_cast<float>(v.cos);
            t.im[3 * q + m] = static_cast<float>(v.sin);
        }
    }
    return t;
}

}  // namespace soafft::model
