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

// The table from fsin and fcos of the exact angles.
inline void buildRadix4Twiddles(std::uint32_t n, float *twRe, float *twIm) {
    fillRadix4Twiddles(n, twRe, twIm, cosine, sine);
}

}  // namespace soafft::x87
