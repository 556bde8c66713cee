// Radix-2 decimation-in-frequency network in single precision, in vectors
// of W floats (the profile's lanes, plugin/profiles/<isa>.h: 4, 8 or 16).
//
// The data arrive in bit-reversed order and leave in natural order. Pass s
// (span S = 2^s) cuts the arrays into blocks of 2S positions; every pair
// (a, a + S) of block q gets  x[a] + x[b]  and  (x[a] − x[b])·T[q], where
// T[q] = W^rev(q) is entry q of the bit-reversed table (lower half only).
// Spans 1 and 2 have partners inside one vector and rearrange lanes; from
// span 4 on a block's twiddle is constant, and the first four blocks have
// twiddles 1, −i, c(1 − i), c(−1 − i) that need fewer products.
//
// Schedule: the passes run in pairs over the same data while it is held in
// registers. Spans 1 and 2 both work on groups of eight positions, so each
// group goes through both before the next is loaded. From span 4 on, passes
// S and 2S share blocks of 4S positions: four vectors S apart go through
// pass S (two blocks) and then pass 2S (one block) before they are stored.
// Vectors larger than the first-level cache are also worked on in segments
// (see kInnerPoints below). Every butterfly sees exactly the values it would
// see pass by pass and does the same operations, so the result does not
// depend on the schedule; only the traffic through memory shrinks.
//
// Width: every operation is lane-wise, so a vector of W floats does W/4
// four-lane steps at once as long as each lane meets the operands it would
// meet in four lanes. Spans 1 and 2 take W/4 groups of eight positions, one
// per 16-byte group of the register. From span W on, the four-lane loops
// simply step by W. Span 4 (with 8) has partners a quarter block apart:
// its general blocks go W/4 at a time, moved so that each register holds
// one quarter of every block and each 16-byte group one block's twiddle;
// its first four blocks, with their own forms, stay four lanes wide.
//
// With the eight vector registers of 32-bit mode the pair of passes does not
// fit: in the general-twiddle loop the compiler stores two values to the
// stack and reloads four per step, and reads the six broadcast twiddles from
// there. One pass at a time would instead load and store every vector twice,
// eight loads and eight stores more per step, so both modes keep the pairs.
//
// Included by plugin/radix2_of_isa.cpp alone, which instantiates it for its
// set's profile: the helpers keep the internal linkage of one unit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dispatch/inline_internal_calls.h"
#include "kernels/lanes.h"
#include "kernels/networks.h"
#include "kernels/peeled_head.h"
#include "kernels/radix2_forms.h"

namespace soafft {
inline namespace SOAFFT_ISA_NS {
namespace {

using namespace radix2;

// Spans 1 and 2 on W/4 groups of eight positions p0 .. p7 at re/im (2W
// positions). Span 1: pairs (p0, p1), (p2, p3), (p4, p5), (p6, p7) with
// T[4t + k]: split into even and odd lanes, butterfly, interleave back.
// Span 2: pairs (p0, p2), (p1, p3) with T[2t] and (p4, p6), (p5, p7) with
// T[2t + 1], a = (p0, p1, p4, p5), b = (p2, p3, p6, p7). Group g of each
// vector holds group of eight g; with W = 4 the moves across groups vanish.
template <unsigned W>
inline void spansOneAndTwoGroups(float *re, float *im, const float *twRe1, const float *twIm1,
                                 const float *twRe2, const float *twIm2) {
    using F = FloatVec<W>;
    using V = typename F::V;
    using C = Complex<F>;
    V re0, re1, im0, im1;  // positions p0 .. p3 and p4 .. p7 of each group of eight
    F::unzipGroups(F::loadUnaligned(re), F::loadUnaligned(re + W), re0, re1);
    F::unzipGroups(F::loadUnaligned(im), F::loadUnaligned(im + W), im0, im1);
    const C even{F::evens(re0, re1), F::evens(im0, im1)};
    const C odd{F::odds(re0, re1), F::odds(im0, im1)};
    const C w1{F::loadUnaligned(twRe1), F::loadUnaligned(twIm1)};
    const C sum1 = add(even, odd);
    const C prod1 = mulComplex(sub(even, odd), w1);
    // Positions p0 .. p3 and p4 .. p7 after span 1.
    const C lo{F::unpackLo(sum1.re, prod1.re), F::unpackLo(sum1.im, prod1.im)};
    const C hi{F::unpackHi(sum1.re, prod1.re), F::unpackHi(sum1.im, prod1.im)};

    const C a{F::joinLo(lo.re, hi.re), F::joinLo(lo.im, hi.im)};
    const C b{F::joinHi(lo.re, hi.re), F::joinHi(lo.im, hi.im)};
    const C w2{F::loadEachTwice(twRe2), F::loadEachTwice(twIm2)};
    const C sum2 = add(a, b);
    const C prod2 = mulComplex(sub(a, b), w2);
    // (p0, p1, p2, p3) and (p4, p5, p6, p7) again.
    V out[4];
    F::zipGroups(F::joinLo(sum2.re, prod2.re), F::joinHi(sum2.re, prod2.re), out[0], out[1]);
    F::zipGroups(F::joinLo(sum2.im, prod2.im), F::joinHi(sum2.im, prod2.im), out[2], out[3]);
    F::storeUnaligned(re, out[0]);
    F::storeUnaligned(re + W, out[1]);
    F::storeUnaligned(im, out[2]);
    F::storeUnaligned(im + W, out[3]);
}

// Spans 1 and 2 on positions [first, first + count), count a multiple of 8:
// 2W positions at a time, what is left over eight at a time.
template <unsigned W>
void spansOneAndTwo(float *__restrict re, float *__restrict im, const float *twRe,
                    const float *twIm, std::size_t first, std::size_t count) {
    std::size_t p = first;
    if constexpr (W > 4) {
        for (; p + 2 * W <= first + count; p += 2 * W)
            spansOneAndTwoGroups<W>(re + p, im + p, twRe + p / 2, twIm + p / 2, twRe + p / 4,
                                    twIm + p / 4);
    }
    for (; p < first + count; p += 8)
        spansOneAndTwoGroups<4>(re + p, im + p, twRe + p / 2, twIm + p / 2, twRe + p / 4,
                                twIm + p / 4);
}

template <class F>
inline Complex<F> load(const float *re, const float *im) {
    return {F::loadUnaligned(re), F::loadUnaligned(im)};
}
template <class F>
inline void store(float *re, float *im, Complex<F> v) {
    F::storeUnaligned(re, v.re);
    F::storeUnaligned(im, v.im);
}

// Offsets [from, to) within each quarter of a block.
struct Range {
    std::size_t from, to;
};

// Passes S and 2S on one block of 4S positions starting at re/im: pass S
// has two blocks there (forms `first` and `second`), pass 2S one (`outer`).
// Each iteration takes the four vectors at j, j + S, j + 2S, j + 3S, for j
// in `part` (a multiple of the vectors' width).
template <class F, typename First, typename Second, typename Outer>
inline void spanPairBlock(float *__restrict re, float *__restrict im, std::size_t span,
                          Range part, First first, Second second, Outer outer) {
    constexpr std::size_t kFloats = sizeof(typename F::V) / sizeof(float);
    for (std::size_t j = part.from; j < part.to; j += kFloats) {
        float *r = re + j, *i = im + j;
        const Complex<F> x0 = load<F>(r, i), x1 = load<F>(r + span, i + span);
        const Complex<F> x2 = load<F>(r + 2 * span, i + 2 * span);
        const Complex<F> x3 = load<F>(r + 3 * span, i + 3 * span);
        const Complex<F> y0 = add(x0, x1), y1 = first(x0, x1);
        const Complex<F> y2 = add(x2, x3), y3 = second(x2, x3);
        store(r, i, add(y0, y2));
        store(r + 2 * span, i + 2 * span, outer(y0, y2));
        store(r + span, i + span, add(y1, y3));
        store(r + 3 * span, i + 3 * span, outer(y1, y3));
    }
}

// Passes 4 and 8 on the W/4 blocks B .. B + W/4 - 1 of 16 positions, all
// with general twiddles (B >= 4). The four vectors at re/im are moved so
// that vector q holds positions 4q .. 4q + 3 of every block, group g from
// block B + g, and the twiddles of block B + g go to group g: T[2(B + g)]
// and T[2(B + g) + 1] for pass 4, T[B + g] for pass 8.
template <unsigned W>
inline void spansFourAndEightGeneral(float *__restrict re, float *__restrict im,
                                     const float *twRe, const float *twIm, std::size_t B) {
    using F = FloatVec<W>;
    using C = Complex<F>;
    typename F::V r[4], i[4];
    for (unsigned q = 0; q < 4; ++q) r[q] = F::loadUnaligned(re + q * W);
    for (unsigned q = 0; q < 4; ++q) i[q] = F::loadUnaligned(im + q * W);
    gatherQuarters<W>(r);
    gatherQuarters<W>(i);
    const GeneralForm<F> first{{F::template perGroup<2>(twRe + 2 * B),
                                F::template perGroup<2>(twIm + 2 * B)}};
    const GeneralForm<F> second{{F::template perGroup<2>(twRe + 2 * B + 1),
                                 F::template perGroup<2>(twIm + 2 * B + 1)}};
    const GeneralForm<F> outer{{F::template perGroup<1>(twRe + B),
                                F::template perGroup<1>(twIm + B)}};
    const C x0{r[0], i[0]}, x1{r[1], i[1]}, x2{r[2], i[2]}, x3{r[3], i[3]};
    const C y0 = add(x0, x1), y1 = first(x0, x1);
    const C y2 = add(x2, x3), y3 = second(x2, x3);
    const C z0 = add(y0, y2), z2 = outer(y0, y2), z1 = add(y1, y3), z3 = outer(y1, y3);
    typename F::V zr[4] = {z0.re, z1.re, z2.re, z3.re}, zi[4] = {z0.im, z1.im, z2.im, z3.im};
    scatterQuarters<W>(zr);
    scatterQuarters<W>(zi);
    for (unsigned q = 0; q < 4; ++q) F::storeUnaligned(re + q * W, zr[q]);
    for (unsigned q = 0; q < 4; ++q) F::storeUnaligned(im + q * W, zi[q]);
}

// Passes S and 2S on blocks B = first .. last - 1 of 4S positions, on F
// vectors, offsets `part` of each quarter. Block B holds blocks 2B and 2B + 1
// of pass S and block B of pass 2S, so the forms follow from B: blocks
// 0 .. 3 of either pass have their own forms.
template <class F>
void spanPairOf(float *re, float *im, const float *twRe, const float *twIm, std::size_t span,
                std::size_t first, std::size_t last, Range part) {
    const std::size_t stride = 4 * span;
    const auto c = F::broadcast(twRe + 2);
    const auto general = [&](std::size_t q) { return generalForm<F>(twRe, twIm, q); };
    std::size_t b = first;
    for (; b < last && b < 4; ++b) {
        float *r = re + b * stride, *i = im + b * stride;
        if (b == 0)
            spanPairBlock<F>(r, i, span, part, UnitForm<F>{}, MinusIForm<F>{}, UnitForm<F>{});
        else if (b == 1)
            spanPairBlock<F>(r, i, span, part, EighthForm<F>{c}, ThreeEighthsForm<F>{c},
                             MinusIForm<F>{});
        else if (b == 2)
            spanPairBlock<F>(r, i, span, part, general(4), general(5), EighthForm<F>{c});
        else
            spanPairBlock<F>(r, i, span, part, general(6), general(7), ThreeEighthsForm<F>{c});
    }
    for (; b < last; ++b)
        spanPairBlock<F>(re + b * stride, im + b * stride, span, part, general(2 * b),
                         general(2 * b + 1), general(b));
}

// A pass's head taken four floats at a time, its body W at a time and its
// tail four at a time again (peeled_head.h).
template <unsigned W>
struct Parts {
    Range head, body, tail;
};

template <unsigned W>
inline Parts<W> partsOf(const float *re, const float *im, std::size_t span) {
    const std::size_t head = peeledHead<W>(re, im, span);
    const std::size_t end = head + (span - head) / W * W;
    return {{0, head}, {head, end}, {end, span}};
}

// Passes S and 2S on W-float vectors where S allows. Span 4 has partners
// closer than a wide vector: its first four blocks (special forms) go four
// floats at a time, the general ones W/4 blocks at a time with the groups
// rearranged.
template <unsigned W>
void spanPair(float *re, float *im, const float *twRe, const float *twIm, std::size_t span,
              std::size_t first, std::size_t last) {
    using Quad = FloatVec<4>;
    if (span >= W) {
        const Parts<W> parts = partsOf<W>(re, im, span);
        if (parts.head.to > 0) spanPairOf<Quad>(re, im, twRe, twIm, span, first, last, parts.head);
        spanPairOf<FloatVec<W>>(re, im, twRe, twIm, span, first, last, parts.body);
        if (parts.tail.from < span)
            spanPairOf<Quad>(re, im, twRe, twIm, span, first, last, parts.tail);
        return;
    }
    const Range whole{0, span};
    std::size_t b = first;
    if constexpr (W > 4) {
        if (span == 4) {
            const std::size_t special = last < 4 ? last : 4;
            if (b < special) spanPairOf<Quad>(re, im, twRe, twIm, span, b, special, whole);
            if (b < special) b = special;
            for (; b + W / 4 <= last; b += W / 4)
                spansFourAndEightGeneral<W>(re + 16 * b, im + 16 * b, twRe, twIm, b);
        }
    }
    if (b < last) spanPairOf<Quad>(re, im, twRe, twIm, span, b, last, whole);
}

// Butterflies of one block q of a pass with span S, in one form.
template <class F, typename Form>
inline void singleBlock(float *__restrict re, float *__restrict im, std::size_t span,
                        Range part, Form form) {
    constexpr std::size_t kFloats = sizeof(typename F::V) / sizeof(float);
    for (std::size_t a = part.from; a < part.to; a += kFloats) {
        const Complex<F> x = load<F>(re + a, im + a), y = load<F>(re + a + span, im + a + span);
        store(re + a, im + a, add(x, y));
        store(re + a + span, im + a + span, form(x, y));
    }
}

// Pass S alone on blocks q = first .. last - 1 (in practice only the last
// pass is ever left over, and it has the single block 0).
template <class F>
void singlePassOf(float *re, float *im, const float *twRe, const float *twIm, std::size_t span,
                  std::size_t first, std::size_t last, Range part) {
    const std::size_t stride = 2 * span;
    const auto c = F::broadcast(twRe + 2);
    for (std::size_t q = first; q < last; ++q) {
        float *r = re + q * stride, *i = im + q * stride;
        if (q == 0) singleBlock<F>(r, i, span, part, UnitForm<F>{});
        else if (q == 1) singleBlock<F>(r, i, span, part, MinusIForm<F>{});
        else if (q == 2) singleBlock<F>(r, i, span, part, EighthForm<F>{c});
        else if (q == 3) singleBlock<F>(r, i, span, part, ThreeEighthsForm<F>{c});
        else singleBlock<F>(r, i, span, part, generalForm<F>(twRe, twIm, q));
    }
}

template <unsigned W>
void singlePass(float *re, float *im, const float *twRe, const float *twIm, std::size_t span,
                std::size_t first, std::size_t last) {
    using Quad = FloatVec<4>;
    if (span < W) {
        singlePassOf<Quad>(re, im, twRe, twIm, span, first, last, {0, span});
        return;
    }
    const Parts<W> parts = partsOf<W>(re, im, span);
    if (parts.head.to > 0) singlePassOf<Quad>(re, im, twRe, twIm, span, first, last, parts.head);
    singlePassOf<FloatVec<W>>(re, im, twRe, twIm, span, first, last, parts.body);
    if (parts.tail.from < span)
        singlePassOf<Quad>(re, im, twRe, twIm, span, first, last, parts.tail);
}

// The passes with spans lo, 2lo, ..., hi/2 on positions [first, first +
// count), count a multiple of hi, so that every block they touch lies inside.
// Block numbers stay those of the whole vector.
template <unsigned W>
void runPasses(float *re, float *im, const float *twRe, const float *twIm, std::size_t first,
               std::size_t count, std::size_t lo, std::size_t hi) {
    std::size_t span = lo;
    if (span == 1) {
        spansOneAndTwo<W>(re, im, twRe, twIm, first, count);
        span = 4;
    }
    for (; 4 * span <= hi; span *= 4)
        spanPair<W>(re, im, twRe, twIm, span, first / (4 * span), (first + count) / (4 * span));
    if (span < hi)
        singlePass<W>(re, im, twRe, twIm, span, first / (2 * span), (first + count) / (2 * span));
}

// Cache blocking for vectors larger than the first-level cache. The passes
// with spans below kInnerPoints only combine points inside one aligned
// segment of kInnerPoints positions, so each such segment goes through all
// of them while it stays in the first-level cache; likewise segments of
// kOuterPoints for the next passes in the second-level cache. Only the
// passes with the largest spans sweep the whole vector. Both sizes are
// powers of four, so the passes of each level pair up. (Finishing every
// segment above kInnerPoints depth first by quarters instead, its two
// largest spans right after its four quarters, took the same time: 1.005
// times at 65536 points, within the noise from 16384 to 2^18.)
constexpr std::size_t kInnerPoints = std::size_t{1} << 12;  // 32 KiB of data
constexpr std::size_t kOuterPoints = std::size_t{1} << 16;  // 512 KiB of data

}  // namespace

// The passes from span `first` on (1, or a power of two up to kInnerPoints
// whose smaller spans are done). In the 64-bit Windows DLL every pass is
// inlined here (dispatch/inline_internal_calls.h).
template <unsigned W>
SOAFFT_INLINE_INTERNAL_CALLS void difRadix2From(std::uint32_t n, std::uint32_t first, float *dstRe,
                                                float *dstIm, const float *twRe,
                                                const float *twIm) {
    const std::size_t size = n;
    if (size <= kInnerPoints) {
        runPasses<W>(dstRe, dstIm, twRe, twIm, 0, size, first, size);
        return;
    }
    const std::size_t outer = size < kOuterPoints ? size : kOuterPoints;
    for (std::size_t segment = 0; segment < size; segment += outer) {
        for (std::size_t inner = segment; inner < segment + outer; inner += kInnerPoints)
            runPasses<W>(dstRe, dstIm, twRe, twIm, inner, kInnerPoints, first, kInnerPoints);
        runPasses<W>(dstRe, dstIm, twRe, twIm, segment, outer, kInnerPoints, outer);
    }
    if (outer < size) runPasses<W>(dstRe, dstIm, twRe, twIm, 0, size, kOuterPoints, size);
}

template <unsigned W>
SOAFFT_INLINE_INTERNAL_CALLS void difRadix2_SSE(std::uint32_t n, float *dstRe, float *dstIm,
                                                const float *twRe, const float *twIm) {
    difRadix2From<W>(n, 1, dstRe, dstIm, twRe, twIm);
}

}  // namespace SOAFFT_ISA_NS
}  // namespace soafft
