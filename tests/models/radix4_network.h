// Plain scalar model of the radix-4 networks, one butterfly at a time, pass
// after pass, each operation in the order and grouping that the networks
// use. Only the first pass differs between the networks:
//  - Double: the SSE network's x87 pass at 53 bits: the butterfly in double on
//    the float inputs and twiddles, each output rounded to single once;
//  - Float: the 3DNow! pass: every operation rounded to single;
//  - FloatR3MinusR2: the extended 3DNow! pass: as Float, but with d32r = r3 - r2
//    taken in place of d23r, so vi = d01i - d32r and zi = d01i + d32r.
// The vector passes (quarter-span 4, 16, ...) and the final radix-2 pass are
// the same single-precision butterflies for all of them.
#pragma once

#include <cstdint>
#include <vector>

#include "models/bit_reverse.h"
#include "models/twiddles.h"

namespace soafft::model {

enum class Radix4FirstPass { Double, Float, FloatR3MinusR2 };

template <class T>
struct Radix4Complex {
    T re, im;
};

// (p.re + i p.im)(c + i s) = (p.re c - p.im s) + i (p.im c + p.re s).
template <class T>
Radix4Complex<T> radix4Times(Radix4Complex<T> p, T c, T s) {
    const T reC = p.re * c, imS = p.im * s, imC = p.im * c, reS = p.re * s;
    return {reC - imS, imC + reS};
}

// One radix-4 butterfly in arithmetic type T on a[0..3] with the triple
// (w[0], w[1], w[2]) = (W1, W2, W3); returns y0, y1, y2, y3.
template <class T>
void radix4Butterfly(const Radix4Complex<T> (&a)[4], const Radix4Complex<T> (&w)[3], bool r3MinusR2,
                     Radix4Complex<T> (&y)[4]) {
    const Radix4Complex<T> s01{a[0].re + a[1].re, a[0].im + a[1].im};
    const Radix4Complex<T> d01{a[0].re - a[1].re, a[0].im - a[1].im};
    const Radix4Complex<T> s23{a[2].re + a[3].re, a[2].im + a[3].im};
    const Radix4Complex<T> d23{a[2].re - a[3].re, a[2].im - a[3].im};
    y[0] = {s01.re + s23.re, s01.im + s23.im};
    const Radix4Complex<T> u{s01.re - s23.re, s01.im - s23.im};
    // z = d01 - i*d23, v = d01 + i*d23
    Radix4Complex<T> z{d01.re + d23.im, d01.im - d23.re};
    Radix4Complex<T> v{d01.re - d23.im, d01.im + d23.re};
    if (r3MinusR2) {
        const T d32r = a[3].re - a[2].re;
        z.im = d01.im + d32r;
        v.im = d01.im - d32r;
    }
    y[1] = radix4Times(z, w[0].re, w[0].im);
    y[2] = radix4Times(u, w[1].re, w[1].im);
    y[3] = radix4Times(v, w[2].re, w[2].im);
}

// The butterfly of points base, base+L, base+2L, base+3L with triple t,
// computed in T and rounded to float when written back.
template <class T>
void radix4ButterflyAt(FloatVector &re, FloatVector &im, const SplitTable &tw,
                       std::uint32_t base, std::uint32_t L, std::uint32_t t, bool r3MinusR2) {
    Radix4Complex<T> a[4], w[3], y[4];
    for (std::uint32_t m = 0; m < 4; ++m) a[m] = {T(re[base + m * L]), T(im[base + m * L])};
    for (std::uint32_t m = 0; m < 3; ++m) w[m] = {T(tw.re[3 * t + m]), T(tw.im[3 * t + m])};
    radix4Butterfly(a, w, r3MinusR2, y);
    for (std::uint32_t m = 0; m < 4; ++m) {
        re[base + m * L] = static_cast<float>(y[m].re);
        im[base + m * L] = static_cast<float>(y[m].im);
    }
}

// Quarter-span 1: block t = points 4t .. 4t+3 with triple t.
inline void radix4FirstPassModel(Radix4FirstPass kind, FloatVector &re,
                                 FloatVector &im, const SplitTable &tw) {
    const auto n = static_cast<std::uint32_t>(re.size());
    for (std::uint32_t t = 0; t < n / 4; ++t) {
        if (kind == Radix4FirstPass::Double)
            radix4ButterflyAt<double>(re, im, tw, 4 * t, 1, t, false);
        else
            radix4ButterflyAt<float>(re, im, tw, 4 * t, 1, t,
                                     kind == Radix4FirstPass::FloatR3MinusR2);
    }
}

// The passes after the first: quarter-span L = 4, 16, ... while 4L <= n
// (block b of 4L points with triple b), then the radix-2 pass over the two
// halves when log2 n is odd.
inline void radix4LaterPassesModel(FloatVector &re, FloatVector &im, const SplitTable &tw) {
    const auto n = static_cast<std::uint32_t>(re.size());
    for (std::uint32_t L = 4; 4 * L <= n; L *= 4)
        for (std::uint32_t b = 0; b < n / (4 * L); ++b)
            for (std::uint32_t j = 4 * L * b; j < 4 * L * b + L; ++j)
                radix4ButterflyAt<float>(re, im, tw, j, L, b, false);
    if (log2Exact(n) % 2 == 1) {
        for (std::uint32_t j = 0; j < n / 2; ++j) {
            const float ar = re[j], br = re[j + n / 2], ai = im[j], bi = im[j + n / 2];
            re[j] = ar + br;
            re[j + n / 2] = ar - br;
            im[j] = ai + bi;
            im[j + n / 2] = ai - bi;
        }
    }
}

// The network on a vector in bit-reversed order, in place.
inline void radix4NetworkModel(Radix4FirstPass kind, FloatVector &re, FloatVector &im,
                               const SplitTable &tw) {
    radix4FirstPassModel(kind, re, im, tw);
    radix4LaterPassesModel(re, im, tw);
}

// A whole radix-4 entry: table, bit-reversal copy of the source, network.
struct SplitVector {
    FloatVector re, im;
};

inline SplitVector radix4EntryModel(Radix4FirstPass kind, const FloatVector &srcRe,
                                    const FloatVector &srcIm) {
    const auto n = static_cast<std::uint32_t>(srcRe.size());
    SplitVector x{bitReversed(srcRe), bitReversed(srcIm)};
    radix4NetworkModel(kind, x.re, x.im, radix4Table(n));
    return x;
}

}  // namespace soafft::model
