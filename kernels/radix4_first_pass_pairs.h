// The first-pass butterflies (quarter-span 1) of the 3DNow! and extended
// 3DNow! networks.
//
// A 3DNow! step takes one block (points 4t .. 4t+3) as pairs <r0, r1>,
// <r2, r3>, <i0, i1>, <i2, i3> and works across the two floats of a pair:
// pfacc and pfpnacc add or subtract a pair's lower and upper float, pswapd
// and the unpack moves exchange floats between pairs. Here a whole pack of
// blocks is done at once, one block per lane, with the pairs unpacked: r0 of
// every block in one vector, r1 in another, and so on. Each float of a 3DNow!
// register then has a vector of its own, a pair operation is one lane-wise
// operation per float it produces, and the permutations of pfacc, pfpnacc,
// pswapd and the joins are only the choice of operand vectors. Every lane
// performs exactly the single-precision operations of one 3DNow! step, with
// the same operands, the same negations and the same grouping; the comments
// give each pair operation that a line stands for.
//
// The two networks differ only here:
//  - Butterfly3DN: pfacc with the sign-mask copy (p + (-q) for p - q),
//    upperSignMask for -d23r and -zi;
//  - Butterfly3DNE: pfpnacc and pswapd, taking r3 - r2 where the other takes
//    r2 - r3 (so a zero output may differ in sign, nothing else).
#pragma once

#include "dispatch/isa.h"
#include "kernels/radix4_passes.h"

namespace soafft {
inline namespace SOAFFT_ISA_NS {
namespace radix4 {

// <y2, y3> = <u, v> * <W2, W3>, side by side in both networks:
// pfsub(pfmul(<ur, vr>, <c2, c3>), pfmul(<ui, vi>, <s2, s3>)) and
// pfadd(pfmul(<ui, vi>, <c2, c3>), pfmul(<ur, vr>, <s2, s3>)).
template <class L, class V = typename L::V>
[[gnu::always_inline]] inline void pairY2Y3(V ur, V vr, V ui, V vi, const TwiddleLanes<L> &w, SplitQuad<L> &y) {
    y.re[2] = L::sub(L::mul(ur, w.c[1]), L::mul(ui, w.s[1]));
    y.re[3] = L::sub(L::mul(vr, w.c[2]), L::mul(vi, w.s[2]));
    y.im[2] = L::add(L::mul(ui, w.c[1]), L::mul(ur, w.s[1]));
    y.im[3] = L::add(L::mul(vi, w.c[2]), L::mul(vr, w.s[2]));
}

struct Butterfly3DN {
    // x: a0..a3 of each lane's block in, y0..y3 out; w: the block's triple.
    template <class L>
    [[gnu::always_inline]] static void run(SplitQuad<L> &x, const TwiddleLanes<L> &w) {
        using V = typename L::V;
        // pfacc(<p, q>, <p, q> ^ upperSignMask) = <p + q, p + (-q)>
        const V s01r = L::add(x.re[0], x.re[1]), d01r = L::add(x.re[0], L::neg(x.re[1]));
        const V s23r = L::add(x.re[2], x.re[3]), d23r = L::add(x.re[2], L::neg(x.re[3]));
        const V s01i = L::add(x.im[0], x.im[1]), d01i = L::add(x.im[0], L::neg(x.im[1]));
        const V s23i = L::add(x.im[2], x.im[3]), d23i = L::add(x.im[2], L::neg(x.im[3]));
        // G = <s23r, d23i>, H = <s23i, -d23r> (upperSignMask)
        const V minusD23r = L::neg(d23r);
        // <s01r, d01r> - G = <ur, vr>, <s01r, d01r> + G = <y0r, zr>
        const V ur = L::sub(s01r, s23r), vr = L::sub(d01r, d23i);
        const V y0r = L::add(s01r, s23r), zr = L::add(d01r, d23i);
        // <s01i, d01i> - H = <ui, vi>, <s01i, d01i> + H = <y0i, zi>
        const V ui = L::sub(s01i, s23i), vi = L::sub(d01i, minusD23r);
        const V y0i = L::add(s01i, s23i), zi = L::add(d01i, minusD23r);
        // y1 = pfacc(pfmul(<zr, -zi>, <c1, s1>), pfmul(<zi, zr>, <c1, s1>))
        x.re[1] = L::add(L::mul(zr, w.c[0]), L::mul(L::neg(zi), w.s[0]));
        x.im[1] = L::add(L::mul(zi, w.c[0]), L::mul(zr, w.s[0]));
        x.re[0] = y0r;
        x.im[0] = y0i;
        pairY2Y3<L>(ur, vr, ui, vi, w, x);
    }
};

struct Butterfly3DNE {
    template <class L>
    [[gnu::always_inline]] static void run(SplitQuad<L> &x, const TwiddleLanes<L> &w) {
        using V = typename L::V;
        // pfpnacc(<r0, r1>, <r0, r1>) = <d01r, s01r>, the same for <i0, i1>
        const V d01r = L::sub(x.re[0], x.re[1]), s01r = L::add(x.re[0], x.re[1]);
        const V d01i = L::sub(x.im[0], x.im[1]), s01i = L::add(x.im[0], x.im[1]);
        // G = pfpnacc(<i2, i3>, <r2, r3>) = <d23i, s23r>
        const V d23i = L::sub(x.im[2], x.im[3]), s23r = L::add(x.re[2], x.re[3]);
        // H = pfpnacc(pswapd(<r2, r3>), <i2, i3>) = <r3 - r2, s23i>
        const V d32r = L::sub(x.re[3], x.re[2]), s23i = L::add(x.im[2], x.im[3]);
        // <d01r, s01r> - G = <vr, ur>, <d01r, s01r> + G = <zr, y0r>
        const V vr = L::sub(d01r, d23i), ur = L::sub(s01r, s23r);
        const V zr = L::add(d01r, d23i), y0r = L::add(s01r, s23r);
        // <d01i, s01i> - H = <vi, ui>, <d01i, s01i> + H = <zi, y0i>
        const V vi = L::sub(d01i, d32r), ui = L::sub(s01i, s23i);
        const V zi = L::add(d01i, d32r), y0i = L::add(s01i, s23i);
        // y1 = pfpnacc(pfmul(<zr, zi>, <c1, s1>), pfmul(pswapd(<zr, zi>), <c1, s1>))
        x.re[1] = L::sub(L::mul(zr, w.c[0]), L::mul(zi, w.s[0]));
        x.im[1] = L::add(L::mul(zi, w.c[0]), L::mul(zr, w.s[0]));
        x.re[0] = y0r;
        x.im[0] = y0i;
        // pswapd of the differences gives <ur, vr> and <ui, vi>
        pairY2Y3<L>(ur, vr, ui, vi, w, x);
    }
};

}  // namespace radix4
}  // namespace SOAFFT_ISA_NS
}  // namespace soafft
