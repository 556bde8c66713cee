// The radix-4 decimation-in-frequency network shared by the SSE and the
// pair-operation kernels: entry hints, the passes of quarter-span 1, 4, 16,
// ... and, when log2 n is odd, the final radix-2 pass. Past the first pass
// every kernel computes the same single-precision values lane by lane, so one
// source serves them all.
//
// Ingredients, all template arguments:
//  - a lane set (lanes.h: SseLanes<W>, PairLanes<W>): V, kFloats,
//    kHintFloats (floats per step of the schedule whose hints it places:
//    4 for SSE, one pair for the 3DNow! schedules), kSseNetwork, load,
//    store, add, sub, mul, broadcast;
//  - the hints of a cache control (CacheHints<C>, simd/cache_control.h;
//    NoPrefetch for none): at() and ahead();
//  - a leaf: the passes of the smallest quarter-spans, done on kSpan points
//    at a time (a first pass alone, or the first two or three passes kept in
//    registers); template <class Prefetch> static void run(count, base, re,
//    im, twRe, twIm) does them on points base .. base + count - 1.
//
// Order. Every butterfly reads what earlier passes wrote to its four points
// and nothing else, so only that order matters. Up to kDirectPoints points
// (two arrays that stay in the first-level cache) the passes run one after
// the other. Above, the network works depth first: a block of M points gets
// its four quarters finished first, each while it is still in a cache, and
// then its last pass. Each butterfly still gets the same inputs, the same
// twiddle triple and the same operations, and each line of a pass its hint
// from the step that names it first in memory order. Where a vector is 16
// floats (Registers::all), the vector passes go two at a time
// (pairedBlock): each lane's sixteen points of a block of the second pass
// are loaded once, go through both passes in registers, and are stored
// once, with the hints of both passes' steps; at 4096 points the last pass
// is left alone.
// (Running the last two passes of a block together, strip by strip, was
// slower: the sixteen pieces of a strip lie a power of two apart and fall
// into the same cache sets. The one-trip copy and first three passes of
// radix4_chunk_lanes_avx512.h do pay above 4096 points, at 8192, but not
// from 16384 on: there its sixty-four source rows lie 1 or 4 KiB apart and
// its sixteen chunks 4 or 16 KiB apart, each set of them in a few cache
// sets, and the sixteen chunks of a group belong to sixteen different
// blocks of 4096 points, so the order above cannot take them while they
// are in the first-level cache. Nor did
// blocks of 1024 or 16384 points instead of kDirectPoints help. Nor did
// ending each block above kDirectPoints with its last two passes paired,
// after sixteen blocks of a sixteenth (pairedBlock at quarter-spans 1024 to
// 16384): e2/e4/e6 took 1.05 to 1.19 times as long at 16384, 65536 and
// 2^18 points; the sixteen vectors of a lane then lie a multiple of 4 KiB
// apart, all in one set of the first-level cache, more than its ways.)
#pragma once

#include <cstdint>
#include <type_traits>

#include "dispatch/isa.h"
#include "kernels/lanes.h"
#include "kernels/peeled_head.h"
#include "kernels/prefetch_lines.h"
#include "simd/cache_control.h"

namespace soafft {
inline namespace SOAFFT_ISA_NS {
namespace radix4 {

// The four points of a butterfly (a0..a3 in, y0..y3 out), real and imaginary
// parts apart, one butterfly per lane.
template <class Lanes>
struct SplitQuad {
    typename Lanes::V re[4], im[4];
};

// W1, W2, W3 of each lane's block: c[m] + i*s[m] is W(m+1).
template <class Lanes>
struct TwiddleLanes {
    typename Lanes::V c[3], s[3];
};

// (dr + i*di)*(c + i*s) = (c*dr - s*di) + i*(s*dr + c*di): two rounded
// products, then one rounded difference or sum.
template <class Lanes, class V = typename Lanes::V>
[[gnu::always_inline]] inline void times(V c, V s, V dr, V di, V &re, V &im) {
    re = Lanes::sub(Lanes::mul(c, dr), Lanes::mul(s, di));
    im = Lanes::add(Lanes::mul(s, dr), Lanes::mul(c, di));
}

// The butterfly of the vector passes, every operation lane-wise, in place.
template <class Lanes>
[[gnu::always_inline]] inline void butterfly(SplitQuad<Lanes> &x, const TwiddleLanes<Lanes> &w) {
    using L = Lanes;
    using V = typename L::V;
    const V s01r = L::add(x.re[0], x.re[1]), d01r = L::sub(x.re[0], x.re[1]);
    const V s23r = L::add(x.re[2], x.re[3]), d23r = L::sub(x.re[2], x.re[3]);
    const V s01i = L::add(x.im[0], x.im[1]), d01i = L::sub(x.im[0], x.im[1]);
    const V s23i = L::add(x.im[2], x.im[3]), d23i = L::sub(x.im[2], x.im[3]);
    x.re[0] = L::add(s01r, s23r);
    x.im[0] = L::add(s01i, s23i);
    // y2 = W2 * (s01 - s23)
    times<L>(w.c[1], w.s[1], L::sub(s01r, s23r), L::sub(s01i, s23i), x.re[2], x.im[2]);
    // y1 = W1 * (d01 - i*d23)
    times<L>(w.c[0], w.s[0], L::add(d01r, d23i), L::sub(d01i, d23r), x.re[1], x.im[1]);
    // y3 = W3 * (d01 + i*d23)
    times<L>(w.c[2], w.s[2], L::sub(d01r, d23i), L::add(d01i, d23r), x.re[3], x.im[3]);
}

// The six components of one triple, each in every lane. The vector passes
// fill this once per block and take their operands from it.
template <class Lanes>
[[gnu::always_inline]] inline TwiddleLanes<Lanes> broadcastTriple(const float *twRe, const float *twIm) {
    TwiddleLanes<Lanes> w;
    for (unsigned m = 0; m < 3; ++m) {
        w.c[m] = Lanes::broadcast(twRe + m);
        w.s[m] = Lanes::broadcast(twIm + m);
    }
    return w;
}

// The hints of one step in one stream. A lane set covers kFloats /
// kHintFloats steps of its schedule; of their hints it issues those that
// name a line first (hintLines: each line a pass's steps name, once per
// pass). `continues`: the stream's previous step belongs to the same pass.
template <class Lanes, class Prefetch>
[[gnu::always_inline]] inline void hintStep(const float *stream, bool continues) {
    hintLines<Prefetch, Lanes::kHintFloats, Lanes::kFloats / Lanes::kHintFloats>(stream, continues);
}

// The butterfly in eight vector registers: the same operations on the same
// operands, ordered so that at most eight vectors are live. The real parts
// are reduced to s01 - s23, d01 and d23 (y0 stored) before the imaginary
// parts are taken, and each output is handed to out(part, q, y_q) as soon
// as it is computed. in(part, q) gives a_q's real (part 0) or imaginary
// (part 1) parts, from memory or from registers.
template <class Lanes, class In, class Out>
[[gnu::always_inline]] inline void butterflyOutInEight(In in, Out out,
                                                       const TwiddleLanes<Lanes> &w) {
    using Ln = Lanes;
    using V = typename Ln::V;
    // One part: y0 out, s01 - s23, d01 and d23 kept.
    const auto firstStage = [&](unsigned part, V &s01MinusS23, V &d01, V &d23) {
        const V a0 = in(part, 0), a1 = in(part, 1);
        const V s01 = Ln::add(a0, a1);
        d01 = Ln::sub(a0, a1);
        const V a2 = in(part, 2), a3 = in(part, 3);
        const V s23 = Ln::add(a2, a3);
        d23 = Ln::sub(a2, a3);
        out(part, 0, Ln::add(s01, s23));
        s01MinusS23 = Ln::sub(s01, s23);
    };
    V t2r, d01r, d23r, t2i, d01i, d23i, yr, yi;
    firstStage(0, t2r, d01r, d23r);
    firstStage(1, t2i, d01i, d23i);
    // y2 = W2 * (s01 - s23), y1 = W1 * (d01 - i*d23), y3 = W3 * (d01 + i*d23)
    times<Ln>(w.c[1], w.s[1], t2r, t2i, yr, yi);
    out(0, 2, yr);
    out(1, 2, yi);
    times<Ln>(w.c[0], w.s[0], Ln::add(d01r, d23i), Ln::sub(d01i, d23r), yr, yi);
    out(0, 1, yr);
    out(1, 1, yi);
    times<Ln>(w.c[2], w.s[2], Ln::sub(d01r, d23i), Ln::add(d01i, d23r), yr, yi);
    out(0, 3, yr);
    out(1, 3, yi);
}

// The same with y_q stored to re/im + qL.
template <class Lanes, class In>
[[gnu::always_inline]] inline void butterflyStoredInEight(In in, float *__restrict re,
                                                          float *__restrict im, std::uint32_t L,
                                                          const TwiddleLanes<Lanes> &w) {
    const auto out = [&](unsigned part, unsigned q, typename Lanes::V y) {
        Lanes::store((part == 0 ? re : im) + q * L, y);
    };
    butterflyOutInEight<Lanes>(in, out, w);
}

// The step below in eight vector registers: loads as the butterfly takes
// them, the twiddles where the block put them; the hints are the step's
// own, in its order, all before the loads.
template <class Lanes, class Prefetch>
[[gnu::always_inline]] inline void vectorStepInEight(float *__restrict re, float *__restrict im,
                                                     std::uint32_t L, const TwiddleLanes<Lanes> &w,
                                                     bool first) {
    for (unsigned q = 0; q < 4; ++q) hintStep<Lanes, Prefetch>(re + q * L, q != 0 || !first);
    for (unsigned q = 0; q < 4; ++q) hintStep<Lanes, Prefetch>(im + q * L, q != 0 || !first);
    const auto in = [&](unsigned part, unsigned q) {
        return Lanes::load((part == 0 ? re : im) + q * L);
    };
    butterflyStoredInEight<Lanes>(in, re, im, L, w);
}

// kFloats butterflies at once: a0..a3 at re/im + 0, L, 2L, 3L; each
// stream's hints just before its load. The quarters of a pass's blocks lie
// one after the other, so only the first step of the pass (`first`) starts
// a stream: every other stream continues the one before it in memory.
template <class Lanes, class Prefetch>
[[gnu::always_inline]] inline void vectorStep(float *__restrict re, float *__restrict im, std::uint32_t L,
                       const TwiddleLanes<Lanes> &w, bool first) {
    if constexpr (Lanes::kRegisters == Registers::eight)
        return vectorStepInEight<Lanes, Prefetch>(re, im, L, w, first);
    SplitQuad<Lanes> x;
    for (unsigned q = 0; q < 4; ++q) {
        hintStep<Lanes, Prefetch>(re + q * L, q != 0 || !first);
        x.re[q] = Lanes::load(re + q * L);
    }
    for (unsigned q = 0; q < 4; ++q) {
        hintStep<Lanes, Prefetch>(im + q * L, q != 0 || !first);
        x.im[q] = Lanes::load(im + q * L);
    }
    butterfly<Lanes>(x, w);
    for (unsigned q = 0; q < 4; ++q) {
        Lanes::store(re + q * L, x.re[q]);
        Lanes::store(im + q * L, x.im[q]);
    }
}

// Lane sets with masked moves (loadLanes, storeLanes): those may keep their
// moves on vector boundaries when the arrays are not.
template <class Lanes, class = void>
struct HasLaneMasks {
    static constexpr bool value = false;
};
template <class Lanes>
struct HasLaneMasks<Lanes, decltype(void(&Lanes::loadLanes))> {
    static constexpr bool value = true;
};

// How far past a vector boundary both arrays start, in floats (0 when they
// start on one, or when the two differ: then the moves go where the points
// are). Off a boundary, every vector that a pass moves would straddle two
// cache lines; the rotated steps below move whole vectors instead.
template <class Lanes>
inline std::uint32_t sharedLead(const float *re, const float *im) {
    if constexpr (!HasLaneMasks<Lanes>::value) {
        // (Wide lanes without masks peel instead: Network::kPeels.)
        return 0;
    } else {
        constexpr std::uintptr_t bytes = Lanes::kFloats * sizeof(float);
        const std::uintptr_t a = reinterpret_cast<std::uintptr_t>(re) % bytes;
        const std::uintptr_t b = reinterpret_cast<std::uintptr_t>(im) % bytes;
        return a == b && a % sizeof(float) == 0 ? static_cast<std::uint32_t>(a / sizeof(float))
                                                : 0;
    }
}

// The hints of the step that reads from re/im + 0, L, 2L, 3L, without its
// moves.
template <class Lanes, class Prefetch>
[[gnu::always_inline]] inline void stepHints(const float *re, const float *im, std::uint32_t L, bool first) {
    for (unsigned q = 0; q < 4; ++q) hintStep<Lanes, Prefetch>(re + q * L, q != 0 || !first);
    for (unsigned q = 0; q < 4; ++q) hintStep<Lanes, Prefetch>(im + q * L, q != 0 || !first);
}

// A step on the vectors at re/im + 0, L, 2L, 3L whose lanes in `lanes` lie
// in the block's first quarter (and so their partners in the other three):
// only those are read and written.
template <class Lanes>
[[gnu::always_inline]] inline void maskedVectorStep(float *__restrict re, float *__restrict im, std::uint32_t L,
                             const TwiddleLanes<Lanes> &w, typename Lanes::Mask lanes) {
    SplitQuad<Lanes> x;
    for (unsigned q = 0; q < 4; ++q) x.re[q] = Lanes::loadLanes(lanes, re + q * L);
    for (unsigned q = 0; q < 4; ++q) x.im[q] = Lanes::loadLanes(lanes, im + q * L);
    butterfly<Lanes>(x, w);
    for (unsigned q = 0; q < 4; ++q) {
        Lanes::storeLanes(re + q * L, lanes, x.re[q]);
        Lanes::storeLanes(im + q * L, lanes, x.im[q]);
    }
}

// The two masked steps of a rotated block (the quarters' heads, the tails)
// as one: the vectors on the five boundaries at re/im + qL, q = 0 .. 4, hold
// quarter q-1's tail in the lanes in `tail` and quarter q's head in the
// others. Lane l takes its four points from boundaries 0 .. 3 where it
// holds a head, from 1 .. 4 where it holds a tail, and both groups have the
// block's triple: one butterfly where the masked steps did two. Only the
// block's own lanes of boundaries 0 and 4 are read and written.
template <class Lanes>
[[gnu::always_inline]] inline void boundaryStep(float *__restrict re, float *__restrict im,
                                                std::uint32_t L, const TwiddleLanes<Lanes> &w,
                                                typename Lanes::Mask tail) {
    using V = typename Lanes::V;
    const auto head = static_cast<typename Lanes::Mask>(~tail);
    SplitQuad<Lanes> x;
    float *const parts[2] = {re, im};
    V *const xs[2] = {x.re, x.im};
    for (int part = 0; part < 2; ++part) {
        float *const p = parts[part];
        V b[5];
        b[0] = Lanes::loadLanes(head, p);
        for (unsigned q = 1; q < 4; ++q) b[q] = Lanes::load(p + q * L);
        b[4] = Lanes::loadLanes(tail, p + 4 * L);
        for (unsigned q = 0; q < 4; ++q) xs[part][q] = Lanes::blend(tail, b[q], b[q + 1]);
    }
    butterfly<Lanes>(x, w);
    for (int part = 0; part < 2; ++part) {
        float *const p = parts[part];
        const V *const y = xs[part];
        Lanes::storeLanes(p, head, y[0]);
        for (unsigned q = 1; q < 4; ++q) Lanes::store(p + q * L, Lanes::blend(tail, y[q], y[q - 1]));
        Lanes::storeLanes(p + 4 * L, tail, y[3]);
    }
}

// The hints of the final radix-2 pass on halves of h floats for code that
// does the pass in registers: the four streams' starts, then each step's
// (the order of Network::finalRadix2Pass, without its loads between).
template <class Lanes, class Prefetch>
[[gnu::always_inline]] inline void finalPassHints(const float *re, const float *im, std::uint32_t h) {
    const float *const streams[] = {re, re + h, im, im + h};
    for (const float *stream : streams) Prefetch::at(stream);
    const float *const parts[] = {re, im};
    for (std::uint32_t j = 0; j < h; j += Lanes::kFloats)
        for (const float *part : parts) {
            hintStep<Lanes, Prefetch>(part + j, j != 0);
            hintStep<Lanes, Prefetch>(part + j + h, true);
        }
}

// n a power of two: whether log2 n is even.
inline bool isPowerOfFour(std::uint32_t n) { return (n & 0x55555555u) != 0; }

// The radix-4 passes cover blocks of n points, or of n/2 when log2 n is odd
// (a final radix-2 pass joins the two); a leaf must fit in one.
inline std::uint32_t blockOfPasses(std::uint32_t n) { return isPowerOfFour(n) ? n : n / 2; }

// A first pass alone (quarter-span 1) as a leaf of four points.
// FirstPass::run<Prefetch>(count, re, im, twRe, twIm) does blocks 0 ..
// count/4 - 1 of the arrays and triples it is given.
template <class FirstPass>
struct FirstPassLeaf {
    static constexpr std::uint32_t kSpan = 4;
    template <class Prefetch>
    static void run(std::uint32_t count, std::uint32_t base, float *re, float *im,
                    const float *twRe, const float *twIm) {
        const std::uint32_t triple = base / 4;
        FirstPass::template run<Prefetch>(count, re + base, im + base, twRe + 3 * triple,
                                          twIm + 3 * triple, base != 0);
    }
};

template <class Leaf, class Lanes, class Prefetch>
class Network {
public:
    // Largest vector whose passes run one after the other: both arrays
    // together 32 KiB, within the first-level cache.
    static constexpr std::uint32_t kDirectPoints = 4096;
    // Half of the smallest vector whose final radix-2 pass moves whole
    // vectors when the arrays lie off a boundary (rotatedFinalRadix2Pass).
    static constexpr std::uint32_t kSmallestRotatedHalf = 256;
    static_assert(Lanes::kFloats <= Leaf::kSpan,
                  "a step must fit in one quarter of the first vector pass's blocks");

    Network(float *re, float *im, const float *twRe, const float *twIm)
        : re_(re), im_(im), twRe_(twRe), twIm_(twIm), lead_(sharedLead<Lanes>(re, im)) {}

    // n a power of two, n (or n/2 when log2 n is odd) at least Leaf::kSpan.
    void run(std::uint32_t n) {
        Prefetch::at(re_);
        Prefetch::at(im_);
        Prefetch::at(twRe_);
        Prefetch::at(twIm_);
        if (isPowerOfFour(n)) {
            below(n, 0);
        } else {
            below(n / 2, 0);
            below(n / 2, n / 2);
            finalRadix2Pass(n);
        }
    }

private:
    // The first vector of each quarter of block 0, once per pass.
    [[gnu::always_inline]] void passStartHints(std::uint32_t L) {
        for (std::uint32_t q = 0; q < 4; ++q) Prefetch::at(re_ + q * L);
        for (std::uint32_t q = 0; q < 4; ++q) Prefetch::at(im_ + q * L);
    }

    // Block t of the pass of quarter-span L, with triple t.
    void block(std::uint32_t L, std::uint32_t t) {
        const std::uint32_t start = 4 * L * t;
        std::uint32_t head = 0, end = L;
        if constexpr (kPeels) {
            head = static_cast<std::uint32_t>(peeledHead<Lanes::kFloats>(re_ + start, im_ + start, L));
            end = head + (L - head) / Lanes::kFloats * Lanes::kFloats;
        }
        const auto w = broadcastTriple<Lanes>(twRe_ + 3 * t, twIm_ + 3 * t);
        if constexpr (kPeels) {
            if (head > 0 || end < L) {
                const auto q = broadcastTriple<Quad>(twRe_ + 3 * t, twIm_ + 3 * t);
                for (std::uint32_t p = start; p < start + head; p += 4)
                    vectorStep<Quad, Prefetch>(re_ + p, im_ + p, L, q, p == 0);
                for (std::uint32_t p = start + end; p < start + L; p += 4)
                    vectorStep<Quad, Prefetch>(re_ + p, im_ + p, L, q, p == 0);
            }
        }
        if constexpr (HasLaneMasks<Lanes>::value && !kPeels) {
            if (lead_ != 0) return rotatedBlock(L, t, w);
        }
        for (std::uint32_t p = start + head; p < start + end; p += Lanes::kFloats)
            vectorStep<Lanes, Prefetch>(re_ + p, im_ + p, L, w, p == 0);
    }

    // The SSE network's arrays need only be 16-byte aligned, where a wide
    // move may span two cache lines. Lanes with masked moves rotate
    // (rotatedBlock); the others peel each block's head and tail
    // (peeled_head.h). (The pair networks' arrays need only float
    // alignment; they rotate or move where the points are.)
    static constexpr bool kPeels =
        Lanes::kSseNetwork && Lanes::kFloats > 4 && !HasLaneMasks<Lanes>::value;
    using Quad = FloatLanes<4, Alignment::aligned, 4, true>;

    // The same block when the arrays start lead_ floats past a vector
    // boundary: the steps move the vectors on the boundaries, so each
    // quarter takes L / kFloats + 1 of them, the first with the quarter's
    // head in its upper lanes, the last with its tail in the lower ones.
    // Every lane still meets the same three partners (L is a multiple of
    // kFloats) and the same triple. The hints are the unrotated steps'.
    void rotatedBlock(std::uint32_t L, std::uint32_t t, const TwiddleLanes<Lanes> &w) {
        constexpr std::uint32_t W = Lanes::kFloats;
        const std::uint32_t start = 4 * L * t;
        float *const re = re_ + start - lead_, *const im = im_ + start - lead_;
        const auto all = static_cast<typename Lanes::Mask>((1u << W) - 1);
        const auto tail = static_cast<typename Lanes::Mask>((1u << lead_) - 1);
        stepHints<Lanes, Prefetch>(re_ + start, im_ + start, L, start == 0);
        if constexpr (Lanes::kRegisters == Registers::all)
            boundaryStep<Lanes>(re, im, L, w, tail);
        else
            maskedVectorStep<Lanes>(re, im, L, w, static_cast<typename Lanes::Mask>(all & ~tail));
        for (std::uint32_t p = W; p < L; p += W) {
            stepHints<Lanes, Prefetch>(re_ + start + p, im_ + start + p, L, false);
            vectorStep<Lanes, NoPrefetch>(re + p, im + p, L, w, false);
        }
        if constexpr (Lanes::kRegisters != Registers::all)
            maskedVectorStep<Lanes>(re + L, im + L, L, w, tail);
    }

    // Two passes in one sweep (pairedBlock): where the sixteen points of
    // each lane and both parts, 32 vectors, are all the registers there are.
    static constexpr bool kPairsPasses = Lanes::kFloats == 16 && Lanes::kRegisters == Registers::all;

    // Block T of the passes of quarter-span L and 4L together (16L points
    // from 16LT on), vector by vector: the sixteen points j + Lk, k = 0 ..
    // 15, of each lane meet only each other in both passes. Each butterfly
    // of the first (points 4t .. 4t+3 of the sixteen, triple 4T + t) and of
    // the second (points q, q+4, q+8, q+12, triple T) gets the inputs,
    // triple and operations it gets a pass at a time; the sixteen are loaded
    // and stored once instead of twice. L a constant: sixteen offsets in
    // registers would leave too few for the addresses.
    // Off a vector boundary (lead_ != 0) the steps move the vectors on the
    // boundaries, as rotatedBlock does: the first takes the seventeen on
    // the sixteen quarters' edges, each quarter's head from one and its
    // tail from the next (pairedStep<true>).
    // Hints: a step stands for the steps at the same place in both passes
    // (in the first, the one in quarter k % 4 of block 4T + k / 4; in the
    // second, the one in quarter k / 4 of block T, (k % 4) L further on):
    // each of its sixteen vectors' streams, once for each pass, at the
    // unrotated steps' places as rotatedBlock. The two name the same lines
    // back to back.
    template <std::uint32_t L>
    void pairedBlock(std::uint32_t T) {
        using Mask = typename Lanes::Mask;
        // Pointers fixed before the loop, offsets from them constant: a
        // store through re or im could otherwise change the members, and
        // indices would each take a register.
        const float *const innerRe = twRe_ + 3 * 4 * T, *const innerIm = twIm_ + 3 * 4 * T;
        const float *const outerRe = twRe_ + 3 * T, *const outerIm = twIm_ + 3 * T;
        float *re = re_ + 16 * L * T - lead_, *im = im_ + 16 * L * T - lead_;
        float *const end = re + L;
        const float *hintRe = re_ + 16 * L * T, *hintIm = im_ + 16 * L * T;
        const auto tail = static_cast<Mask>((1u << lead_) - 1);
        if (lead_ != 0) {
            pairedHints<L>(hintRe, hintIm, T == 0);
            pairedStep<L, true>(re, im, innerRe, innerIm, outerRe, outerIm, tail);
            re += Lanes::kFloats;
            im += Lanes::kFloats;
            hintRe += Lanes::kFloats;
            hintIm += Lanes::kFloats;
        }
        for (; re != end; re += Lanes::kFloats, im += Lanes::kFloats) {
            pairedHints<L>(hintRe, hintIm, T == 0 && hintRe == re_);
            hintRe += Lanes::kFloats;
            hintIm += Lanes::kFloats;
            pairedStep<L, false>(re, im, innerRe, innerIm, outerRe, outerIm, tail);
        }
    }

    // The hints of pairedBlock's step at re/im: the sixteen vectors at
    // re/im + kL, once for the pass of quarter-span L and once for that of
    // 4L. `first`: the step is the first of both passes (only quarter 0's
    // stream starts there; every other continues the one before it).
    template <std::uint32_t L>
    [[gnu::always_inline]] static void pairedHints(const float *re, const float *im, bool first) {
        if constexpr (Prefetch::kHints) {
            for (const float *part : {re, im})
                for (std::uint32_t k = 0; k < 16; ++k)
                    for (int pass = 0; pass < 2; ++pass)
                        hintStep<Lanes, Prefetch>(part + k * L, k != 0 || !first);
        }
    }

    // One step of pairedBlock: the sixteen vectors at re/im + kL. Edge: the
    // vectors on the quarters' edges, quarter k's head in the lanes not in
    // `tail` of vector k and its tail in those of vector k + 1; only the
    // block's own lanes of vectors 0 and 16 are read and written.
    template <std::uint32_t L, bool Edge, class Mask>
    [[gnu::always_inline]] void pairedStep(float *__restrict re, float *__restrict im,
                                           const float *innerRe, const float *innerIm,
                                           const float *outerRe, const float *outerIm,
                                           Mask tail) {
        using V = typename Lanes::V;
        const auto head = static_cast<Mask>(~tail);
        const auto edge = [&](const float *p, std::uint32_t k) __attribute__((always_inline)) {
            return k == 0 ? Lanes::loadLanes(head, p) : k == 16 ? Lanes::loadLanes(tail, p + k * L)
                                                                : Lanes::load(p + k * L);
        };
        const auto in = [&](const float *p, std::uint32_t k) __attribute__((always_inline)) {
            if constexpr (Edge) return Lanes::blend(tail, edge(p, k), edge(p, k + 1));
            else return Lanes::load(p + k * L);
        };
        const auto out = [&](float *p, std::uint32_t k, V y) __attribute__((always_inline)) {
            if constexpr (Edge) {
                Lanes::storeLanes(p + k * L, head, y);
                Lanes::storeLanes(p + (k + 1) * L, tail, y);
            } else {
                Lanes::store(p + k * L, y);
            }
        };
        // Unrolled throughout, so that the sixteen stay in registers;
        // loaded as the first pass's butterflies take them and stored
        // as the second's leave them, so that fewer are live at once.
        V xr[16], xi[16];
        const auto quad = [&](std::uint32_t first, std::uint32_t stride, const float *wRe,
                              const float *wIm, bool load,
                              bool store) __attribute__((always_inline)) {
            SplitQuad<Lanes> x;
#pragma GCC unroll 4
            for (std::uint32_t q = 0; q < 4; ++q) {
                const std::uint32_t k = first + q * stride;
                x.re[q] = load ? in(re, k) : xr[k];
                x.im[q] = load ? in(im, k) : xi[k];
            }
            butterfly<Lanes>(x, broadcastTriple<Lanes>(wRe, wIm));
#pragma GCC unroll 4
            for (std::uint32_t q = 0; q < 4; ++q) {
                const std::uint32_t k = first + q * stride;
                if (store) {
                    out(re, k, x.re[q]);
                    out(im, k, x.im[q]);
                } else {
                    xr[k] = x.re[q];
                    xi[k] = x.im[q];
                }
            }
        };
#pragma GCC unroll 4
        for (std::uint32_t t = 0; t < 4; ++t)
            quad(4 * t, 1, innerRe + 3 * t, innerIm + 3 * t, true, false);
#pragma GCC unroll 4
        for (std::uint32_t q = 0; q < 4; ++q) quad(q, 4, outerRe, outerIm, false, true);
    }

    // The passes of quarter-span L and 4L on points b .. b + M - 1.
    void pairedPasses(std::uint32_t L, std::uint32_t M, std::uint32_t b) {
        for (std::uint32_t T = b / (16 * L); T < (b + M) / (16 * L); ++T) {
            if (L == 16) pairedBlock<16>(T);
            else if (L == 64) pairedBlock<64>(T);
            else pairedBlock<256>(T);
        }
    }

    // All passes with 4L <= M on points b .. b + M - 1; M a power of four.
    void below(std::uint32_t M, std::uint32_t b) {
        if (M <= kDirectPoints) {
            Leaf::template run<Prefetch>(M, b, re_, im_, twRe_, twIm_);
            for (std::uint32_t L = Leaf::kSpan; 4 * L <= M; L *= 4) {
                if constexpr (kPairsPasses) {
                    if (16 * L <= M) {
                        static_assert(16 * 256 >= kDirectPoints, "L at most 256 here");
                        if (b == 0) {
                            passStartHints(L);
                            passStartHints(4 * L);
                        }
                        pairedPasses(L, M, b);
                        L *= 4;
                        continue;
                    }
                }
                if (b == 0) passStartHints(L);
                for (std::uint32_t t = b / (4 * L); t < (b + M) / (4 * L); ++t) block(L, t);
            }
            return;
        }
        const std::uint32_t L = M / 4;
        for (std::uint32_t sub = 0; sub < 4; ++sub) below(L, b + sub * L);
        // The last pass on the block: quarter-span L, one block.
        if (b == 0) passStartHints(L);
        block(L, b / M);
    }

    // x[j], x[j + n/2] <- x[j] + x[j + n/2], x[j] - x[j + n/2]; real parts,
    // then imaginary parts.
    void finalRadix2Pass(std::uint32_t n) {
        using V = typename Lanes::V;
        const std::uint32_t h = n / 2;
        Prefetch::at(re_);
        Prefetch::at(re_ + h);
        Prefetch::at(im_);
        Prefetch::at(im_ + h);
        if constexpr (HasLaneMasks<Lanes>::value) {
            // Not on the smallest vectors: there the pass reads what the
            // leaf has only just stored, and a vector on a boundary joins
            // two stores, which the processor cannot forward to the load.
            if (lead_ != 0 && h >= kSmallestRotatedHalf) return rotatedFinalRadix2Pass(h);
        }
        for (std::uint32_t j = 0; j < h; j += Lanes::kFloats) {
            float *const parts[2] = {re_, im_};
            for (float *part : parts) {
                // The stream of the upper half continues that of the lower.
                hintStep<Lanes, Prefetch>(part + j, j != 0);
                const V a = Lanes::load(part + j);
                hintStep<Lanes, Prefetch>(part + j + h, true);
                const V b = Lanes::load(part + j + h);
                Lanes::store(part + j, Lanes::add(a, b));
                Lanes::store(part + j + h, Lanes::sub(a, b));
            }
        }
    }

    // The final pass's hints, those of its steps from j on.
    [[gnu::always_inline]] static void finalStepHints(float *part, std::uint32_t j, std::uint32_t h) {
        hintStep<Lanes, Prefetch>(part + j, j != 0);
        hintStep<Lanes, Prefetch>(part + j + h, true);
    }

    // The final pass with the arrays lead_ floats past a vector boundary:
    // whole vectors on the boundaries, h / kFloats + 1 per half, the first
    // and the last masked (as rotatedBlock).
    void rotatedFinalRadix2Pass(std::uint32_t h) {
        using V = typename Lanes::V;
        using Mask = typename Lanes::Mask;
        constexpr std::uint32_t W = Lanes::kFloats;
        const auto all = static_cast<Mask>((1u << W) - 1);
        const auto tail = static_cast<Mask>((1u << lead_) - 1);
        float *const parts[2] = {re_, im_};
        for (std::uint32_t j = 0; j <= h; j += W) {
            for (float *part : parts) {
                if (j < h) finalStepHints(part, j, h);
                float *const lo = part - lead_ + j, *const hi = lo + h;
                if (j == 0 || j == h) {
                    const Mask lanes = j == 0 ? static_cast<Mask>(all & ~tail) : tail;
                    const V a = Lanes::loadLanes(lanes, lo), b = Lanes::loadLanes(lanes, hi);
                    Lanes::storeLanes(lo, lanes, Lanes::add(a, b));
                    Lanes::storeLanes(hi, lanes, Lanes::sub(a, b));
                } else {
                    const V a = Lanes::load(lo), b = Lanes::load(hi);
                    Lanes::store(lo, Lanes::add(a, b));
                    Lanes::store(hi, Lanes::sub(a, b));
                }
            }
        }
    }

    float *re_, *im_;
    const float *twRe_, *twIm_;
    std::uint32_t lead_;  // sharedLead
};

}  // namespace radix4

// The whole network on dst (bit-reversed input, natural-order output) with
// the table of n/4 twiddle triples; n a power of two, at least 16, and
// n or n/2 at least the leaf's span.
template <class Leaf, class Lanes, class Prefetch>
void difRadix4Leaf(std::uint32_t n, float *dstRe, float *dstIm, const float *twRe,
                   const float *twIm) {
    radix4::Network<Leaf, Lanes, Prefetch>(dstRe, dstIm, twRe, twIm).run(n);
}

// The network with a first pass of its own followed by the vector passes.
template <class FirstPass, class Lanes, class Prefetch>
void difRadix4(std::uint32_t n, float *dstRe, float *dstIm, const float *twRe,
               const float *twIm) {
    difRadix4Leaf<radix4::FirstPassLeaf<FirstPass>, Lanes, Prefetch>(n, dstRe, dstIm, twRe, twIm);
}

}  // namespace SOAFFT_ISA_NS
}  // namespace soafft
