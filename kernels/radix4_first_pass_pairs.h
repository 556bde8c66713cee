// First passes (quarter-span 1) of the pair-operation radix-4 networks. Each
// pair of a pack carries one block (points 4t .. 4t+3, triple t), so a step
// does Pairs::kPairs blocks with exactly the pair operations of one 3DNow!
// step each.
//
// The two networks share the loads, the hints, y2/y3 and the stores, and
// differ in how they form the sums, the differences and y1:
//  - FirstPass3DN: pfacc with the sign-mask copy and upperSignMask;
//  - FirstPass3DNE: pfpnacc and pswapd, taking r3 - r2 where the other takes
//    r2 - r3 (so a zero output may differ in sign, nothing else).
#pragma once

#include <cstdint>

namespace soafft {
namespace radix4 {

// Inputs of one step: <r0, r1>, <r2, r3>, <i0, i1>, <i2, i3> of each block.
template <class Pairs>
struct FirstPassInputs {
    typename Pairs::V r01, r23, i01, i23;
};

// What a variant hands back: <ur, vr>, <ui, vi> (for y2 and y3) and the
// finished <y0r, y1r>, <y0i, y1i>.
template <class Pairs>
struct FirstPassOutputs {
    typename Pairs::V uvr, uvi, y01r, y01i;
};

template <class Pairs, class Variant>
struct FirstPassPairs {
    template <class Prefetch>
    static void run(std::uint32_t n, float *__restrict re, float *__restrict im,
                    const float *__restrict twRe, const float *__restrict twIm) {
        using V = typename Pairs::V;
        constexpr unsigned k = Pairs::kPairs;
        for (std::uint32_t t = 0; t < n / 4; t += k) {
            float *r = re + 4 * t, *i = im + 4 * t;
            const float *c = twRe + 3 * t, *s = twIm + 3 * t;
            FirstPassInputs<Pairs> in;
            for (unsigned m = 0; m < k; ++m) Prefetch::ahead(r + 4 * m);
            Pairs::loadQuads(r, in.r01, in.r23);
            for (unsigned m = 0; m < k; ++m) Prefetch::ahead(i + 4 * m);
            Pairs::loadQuads(i, in.i01, in.i23);
            for (unsigned m = 0; m < k; ++m) Prefetch::ahead(c + 3 * m);
            for (unsigned m = 0; m < k; ++m) Prefetch::ahead(s + 3 * m);
            const V cs1 = Pairs::pairOfFloats(c, s, 3);  // <c1, s1>

            const FirstPassOutputs<Pairs> out = Variant::template butterfly<Pairs>(in, cs1);

            // <y2, y3> = <u, v> * <W2, W3>, side by side.
            const V c23 = Pairs::loadPairs(c + 1, 3), s23 = Pairs::loadPairs(s + 1, 3);
            const V y23r = Pairs::pfsub(Pairs::pfmul(out.uvr, c23), Pairs::pfmul(out.uvi, s23));
            const V y23i = Pairs::pfadd(Pairs::pfmul(out.uvi, c23), Pairs::pfmul(out.uvr, s23));
            Pairs::storeQuads(r, out.y01r, y23r);
            Pairs::storeQuads(i, out.y01i, y23i);
        }
    }
};

struct Butterfly3DN {
    template <class Pairs>
    static FirstPassOutputs<Pairs> butterfly(const FirstPassInputs<Pairs> &in,
                                             typename Pairs::V cs1) {
        using P = Pairs;
        using V = typename P::V;
        // <p, q> with <p, -q> through pfacc: <p + q, p - q>.
        const auto sumDiff = [](V pq) { return P::pfacc(pq, P::xorUpperSign(pq)); };
        const V sd01r = sumDiff(in.r01), sd23r = sumDiff(in.r23);
        const V sd01i = sumDiff(in.i01), sd23i = sumDiff(in.i23);
        const V g = P::joinLowerUpper(sd23r, sd23i);                   // <s23r, d23i>
        const V h = P::xorUpperSign(P::joinLowerUpper(sd23i, sd23r));  // <s23i, -d23r>
        const V uvr = P::pfsub(sd01r, g), y0zr = P::pfadd(sd01r, g);   // <ur, vr>, <y0r, zr>
        const V uvi = P::pfsub(sd01i, h), y0zi = P::pfadd(sd01i, h);   // <ui, vi>, <y0i, zi>
        // y1: <zr, -zi> and <zi, zr> times <c1, s1>, accumulated.
        const V z = P::joinUppers(y0zr, y0zi);  // <zr, zi>
        const V y1 = P::pfacc(P::pfmul(P::xorUpperSign(z), cs1), P::pfmul(P::pswapd(z), cs1));
        return {uvr, uvi, P::joinLowers(y0zr, y1), P::joinLowerUpper(y0zi, y1)};
    }
};

struct Butterfly3DNE {
    template <class Pairs>
    static FirstPassOutputs<Pairs> butterfly(const FirstPassInputs<Pairs> &in,
                                             typename Pairs::V cs1) {
        using P = Pairs;
        using V = typename P::V;
        const V ds01r = P::pfpnacc(in.r01, in.r01);                   // <d01r, s01r>
        const V ds01i = P::pfpnacc(in.i01, in.i01);                   // <d01i, s01i>
        const V g = P::pfpnacc(in.i23, in.r23);                       // <i2 - i3, r2 + r3>
        const V h = P::pfpnacc(P::pswapd(in.r23), in.i23);            // <r3 - r2, i2 + i3>
        const V vur = P::pfsub(ds01r, g), zy0r = P::pfadd(ds01r, g);  // <vr, ur>, <zr, y0r>
        const V vui = P::pfsub(ds01i, h), zy0i = P::pfadd(ds01i, h);  // <vi, ui>, <zi, y0i>
        // y1: <zr, zi> and <zi, zr> times <c1, s1>, then pfpnacc.
        const V z = P::joinLowers(zy0r, zy0i);
        const V y1 = P::pfpnacc(P::pfmul(z, cs1), P::pfmul(P::pswapd(z), cs1));
        return {P::pswapd(vur), P::pswapd(vui), P::joinUpperLower(zy0r, y1),
                P::joinUppers(zy0i, y1)};
    }
};

}  // namespace radix4

template <class Pairs>
using FirstPass3DN = radix4::FirstPassPairs<Pairs, radix4::Butterfly3DN>;
template <class Pairs>
using FirstPass3DNE = radix4::FirstPassPairs<Pairs, radix4::Butterfly3DNE>;

}  // namespace soafft
