// First pass (quarter-span 1) of the SSE radix-4 network in x87 arithmetic,
// for the 32-bit build: one butterfly per step, every intermediate in an x87
// register (long double), each of the eight outputs rounded to single once,
// when stored. The intermediates have the precision that the x87 control
// word selects; the pass neither reads nor changes it. At the 53 bits that
// the DLL's start-up sets, the outputs equal those of the packed-double pass
// of the x86-64 build.
//
// The x87 instructions exist in 64-bit mode too, so this header also compiles
// for x86-64, where the tests run it at 53 bits against the same model.
#pragma once

#include <cstdint>

#include "dispatch/isa.h"
#include "kernels/radix4_passes.h"

namespace soafft {
inline namespace SOAFFT_ISA_NS {

// One x87 register per lane: long double, its operations the x87 fadd,
// fsub and fmul at the precision the control word selects.
struct X87Lanes {
    using V = long double;
    static V add(V a, V b) { return a + b; }
    static V sub(V a, V b) { return a - b; }
    static V mul(V a, V b) { return a * b; }
};

struct Radix4FirstPassX87 {
    template <class Prefetch>
    static void run(std::uint32_t n, float *__restrict re, float *__restrict im,
                    const float *__restrict twRe, const float *__restrict twIm,
                    bool continues = false) {
        for (std::uint32_t t = 0; t < n / 4; ++t)
            butterfly<Prefetch>(re + 4 * t, im + 4 * t, twRe + 3 * t, twIm + 3 * t,
                                t != 0 || continues);
    }

private:
    // Points 0 .. 3 of re/im with the triple at c, s: the vector passes'
    // butterfly (radix4::butterfly) on x87 registers. Each stream's hint
    // where it names a line first (`continues`: not the pass's first block).
    template <class Prefetch>
    static void butterfly(float *re, float *im, const float *c, const float *s, bool continues) {
        radix4::SplitQuad<X87Lanes> x;
        hintLines<Prefetch, 4, 1>(re, continues);
        for (int q = 0; q < 4; ++q) x.re[q] = re[q];
        hintLines<Prefetch, 4, 1>(im, continues);
        for (int q = 0; q < 4; ++q) x.im[q] = im[q];
        hintLines<Prefetch, 3, 1>(c, continues);
        hintLines<Prefetch, 3, 1>(s, continues);
        radix4::TwiddleLanes<X87Lanes> w;
        for (int m = 0; m < 3; ++m) w.c[m] = c[m], w.s[m] = s[m];
        radix4::butterfly<X87Lanes>(x, w);
        for (int q = 0; q < 4; ++q) {
            re[q] = static_cast<float>(x.re[q]);
            im[q] = static_cast<float>(x.im[q]);
        }
    }
};

}  // namespace SOAFFT_ISA_NS
}  // namespace soafft
