// The radix-4 table of the 32-bit build, from the x87 fsin and fcos.
//
// The x87 instructions exist in 64-bit mode too, so this header also compiles
// for x86-64, where the tests check it against the same model.
#pragma once

#include <cstdint>

#include "plugin/twiddles.h"

namespace soafft::x87 {

// long double is an x87 register: these are the instructions themselves,
// evaluated in extended precision whatever the precision control says.
inline long double sine(long double a) {
    __asm__("fsin" : "+t"(a));
    return a;
}

inline long double cosine(long double a) {
    __asm__("fcos" : "+t"(a));
    return a;
}

// Triple t: cos and sin of theta, 2 theta and 3 theta with theta = e * (K/n)
// and e the bit reversal of t. n is a power of two, so K/n is exact in single
// precision; e * K/n (at most 50 significant bits), its double and its triple
// are exact in an x87 register at 53 or 64 bits. Each value is rounded to
// single once, when stored.
inline void buildRadix4Twiddles(std::uint32_t n, float *twRe, float *twIm) {
    const std::uint32_t triples = n / 4;
    if (triples == 0) return;
    const float step = kRadix4AngleConstant / static_cast<float>(n);
    const std::uint32_t top = n / 8;  // highest bit of the reversed index
    std::uint32_t e = 0;
    for (std::uint32_t t = 0; t < triples; ++t) {
        const long double theta = static_cast<long double>(e) * step;
        const long double angles[3] = {theta, theta + theta, theta * 3};
        for (int m = 0; m < 3; ++m) {
            twRe[3 * t + m] = static_cast<float>(cosine(angles[m]));
            twIm[3 * t + m] = static_cast<float>(sine(angles[m]));
        }
        // Next bit-reversed index: add one at the top bit, carrying downwards.
        std::uint32_t c = top;
        e ^= c;
        while (c > e) {
            c >>= 1;
            e ^= c;
        }
    }
}

}  // namespace soafft::x87
