// Plain scalar model of the radix-2 network: one float operation at a time,
// pair by pair, in the grouping of each butterfly form. It works in place on
// the data in bit-reversed order and reads the bit-reversed (lower-half)
// table T[0 .. n/2-1].
#pragma once

#include <cstdint>
#include <vector>

#include "support/aligned_vector.h"

namespace soafft::model {

using test::FloatVector;

struct Point {
    float re, im;
};

// The five butterfly forms. Each returns the new value of point b; point a
// always becomes a + b. Every named value is one float operation, rounded.
inline Point generalForm(Point a, Point b, Point w) {
    const float dr = a.re - b.re, di = a.im - b.im;
    const float pr1 = dr * w.re, pr2 = di * w.im, pi1 = dr * w.im, pi2 = di * w.re;
    return {pr1 - pr2, pi1 + pi2};
}

inline Point unitForm(Point a, Point b) { return {a.re - b.re, a.im - b.im}; }

inline Point minusIForm(Point a, Point b) { return {a.im - b.im, b.re - a.re}; }

inline Point eighthForm(Point a, Point b, float c) {
    const float dr = a.re - b.re, di = a.im - b.im;
    const float s = dr + di, t = di - dr;
    return {s * c, t * c};
}

inline Point threeEighthsForm(Point a, Point b, float c) {
    const float u = b.re - a.re, v = b.im - a.im;
    const float s = u - v, t = u + v;
    return {s * c, t * c};
}

// Passes of span 1, 2, 4, ..., n/2; block q of every pass uses T[q]. Spans 1
// and 2 use the general form everywhere; from span 4 on blocks 0 .. 3 use the
// unit, minus-i, eighth and three-eighths forms (c = twRe[2]), the rest the
// general form.
inline void radix2Network(FloatVector &re, FloatVector &im, const float *twRe, const float *twIm) {
    const auto n = static_cast<std::uint32_t>(re.size());
    for (std::uint32_t span = 1; span < n; span *= 2) {
        for (std::uint32_t q = 0; q < n / (2 * span); ++q) {
            for (std::uint32_t j = 0; j < span; ++j) {
                const std::uint32_t ia = 2 * span * q + j, ib = ia + span;
                const Point a{re[ia], im[ia]}, b{re[ib], im[ib]};
                Point out;
                if (span < 4 || q >= 4) out = generalForm(a, b, {twRe[q], twIm[q]});
                else if (q == 0) out = unitForm(a, b);
                else if (q == 1) out = minusIForm(a, b);
                else if (q == 2) out = eighthForm(a, b, twRe[2]);
                else out = threeEighthsForm(a, b, twRe[2]);
                re[ia] = a.re + b.re;
                im[ia] = a.im + b.im;
                re[ib] = out.re;
                im[ib] = out.im;
            }
        }
    }
}

}  // namespace soafft::model
