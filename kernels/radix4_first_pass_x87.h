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

namespace soafft {
inline namespace SOAFFT_ISA_NS {

struct Radix4FirstPassX87 {
    template <class Prefetch>
    static void run(std::uint32_t n, float *__restrict re, float *__restrict im,
                    const float *__restrict twRe, const float *__restrict twIm) {
        for (std::uint32_t t = 0; t < n / 4; ++t)
            butterfly<Prefetch>(re + 4 * t, im + 4 * t, twRe + 3 * t, twIm + 3 * t);
    }

private:
    using X = long double;  // an x87 register

    struct Complex {
        X re, im;
    };

    // W * d = (c*d.re - s*d.im) + i*(s*d.re + c*d.im).
    static Complex times(X c, X s, Complex d) { return {c * d.re - s * d.im, s * d.re + c * d.im}; }

    // Points 0 .. 3 of re/im with the triple at c, s.
    template <class Prefetch>
    static void butterfly(float *re, float *im, const float *c, const float *s) {
        Prefetch::ahead(re);
        const X r0 = re[0], r1 = re[1], r2 = re[2], r3 = re[3];
        Prefetch::ahead(im);
        const X i0 = im[0], i1 = im[1], i2 = im[2], i3 = im[3];

        const Complex u{r0 + r1, i0 + i1}, v{r0 - r1, i0 - i1};
        const Complex w{r2 + r3, i2 + i3}, z{r2 - r3, i2 - i3};
        const Complex y0{u.re + w.re, u.im + w.im};
        Prefetch::ahead(c);
        Prefetch::ahead(s);
        // y1 = W1 * (v - i*z), y2 = W2 * (u - w), y3 = W3 * (v + i*z)
        const Complex y1 = times(c[0], s[0], {v.re + z.im, v.im - z.re});
        const Complex y2 = times(c[1], s[1], {u.re - w.re, u.im - w.im});
        const Complex y3 = times(c[2], s[2], {v.re - z.im, v.im + z.re});

        re[0] = static_cast<float>(y0.re), im[0] = static_cast<float>(y0.im);
        re[1] = static_cast<float>(y1.re), im[1] = static_cast<float>(y1.im);
        re[2] = static_cast<float>(y2.re), im[2] = static_cast<float>(y2.im);
        re[3] = static_cast<float>(y3.re), im[3] = static_cast<float>(y3.im);
    }
};

}  // namespace SOAFFT_ISA_NS
}  // namespace soafft
