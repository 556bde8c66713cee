// The radix-4 networks at 32 points, whole in 32-byte registers. The two
// 16-point halves go side by side, half c in 16-byte group c of every
// vector, through the first pass and the pass of quarter-span 4 exactly as
// the 16-point leaves take one half through them; the final radix-2 pass
// then joins the two groups in the same registers. Every lane meets the
// operands, triples and operations it meets in the leaves and the
// network's final pass, so the results are theirs to the bit; the halves'
// stores and reloads in between, and their calls, are what it saves.
//  - PairNetwork32: the pair networks' first pass in float lanes
//    (PairLeaf16); with cache control it issues what the network issues at
//    32 points (entry hints, PairLeaf16's start and chunk hints, the final
//    pass's in the network's lanes NetworkLanes).
//  - SseNetwork32: the SSE network's packed-double first pass on all eight
//    blocks (Radix4FirstPassPackedDouble's butterfly and roundings), its
//    blocks then joined in float lanes; the plain network only (its
//    cache-control twin keeps the leaves and their hints).
#pragma once

#include <cstdint>

#include "dispatch/isa.h"
#include "kernels/lanes.h"
#include "kernels/radix4_pair_leaf16.h"
#include "kernels/radix4_passes.h"

namespace soafft {
inline namespace SOAFFT_ISA_NS {
namespace radix4 {

inline constexpr std::uint32_t kWholePoints = 32;

// The pass of quarter-span 4 and the final radix-2 pass on x: vector q
// holds quarter q of half c's block of quarter-span 4 in group c (triple
// c); the transform stored to re/im. L: 8-float lanes.
template <class L>
[[gnu::always_inline]] inline void quarterSpan4AndFinal(SplitQuad<L> &x, float *re, float *im,
                                                        const float *twRe, const float *twIm) {
    using V = typename L::V;
    TwiddleLanes<L> w;
    for (unsigned m = 0; m < 3; ++m) {
        w.c[m] = L::template perGroup<3>(twRe + m);
        w.s[m] = L::template perGroup<3>(twIm + m);
    }
    butterfly<L>(x, w);
    // x[j] and x[j + 16] are lane j % 4 of vector j / 4, groups 0 and 1.
    float *const parts[2] = {re, im};
    const V *const ys[2] = {x.re, x.im};
    for (int part = 0; part < 2; ++part)
        for (unsigned k = 0; k < 2; ++k) {
            V lower, upper;  // points 8k .. 8k+7 and 16 + 8k .. 16 + 8k+7
            L::unzipGroups(ys[part][2 * k], ys[part][2 * k + 1], lower, upper);
            L::store(parts[part] + 8 * k, L::add(lower, upper));
            L::store(parts[part] + 16 + 8 * k, L::sub(lower, upper));
        }
}

template <class Butterfly, class NetworkLanes>
struct PairNetwork32 {
    using L = PairLanes<8, NetworkLanes::kRegisters>;
    using V = typename L::V;
    using Leaf = PairLeaf16<Butterfly>;

    template <class Prefetch>
    static void run(float *re, float *im, const float *twRe, const float *twIm) {
        Prefetch::at(re);
        Prefetch::at(im);
        Prefetch::at(twRe);
        Prefetch::at(twIm);
        Leaf::template startHints<Prefetch>(re, im);
        Leaf::template chunkHints<Prefetch>(re, im, twRe, twIm, 0);
        Leaf::template chunkHints<Prefetch>(re + 16, im + 16, twRe, twIm, 1);

        // Vector q: quarter q of half 0, then of half 1.
        SplitQuad<L> x;
        for (unsigned q = 0; q < 4; ++q) x.re[q] = L::load(re + 8 * q), x.im[q] = L::load(im + 8 * q);
        gatherQuarters<8>(x.re);
        gatherQuarters<8>(x.im);
        TwiddleLanes<L> w;
        firstPassTriples(twRe, w.c);
        firstPassTriples(twIm, w.s);
        firstPassInGroups<Butterfly>(x, w);

        finalPassHints<NetworkLanes, Prefetch>(re, im, 16);
        quarterSpan4AndFinal<L>(x, re, im, twRe, twIm);
    }

private:
    // Component m of the triples of first-pass blocks 0 .. 7, block 4c + j
    // in lane j of group c (triples 4c .. 4c+3: 12 floats from 12c).
    static void firstPassTriples(const float *tw, V (&out)[3]) {
        FloatVec<4>::V half0[3], half1[3];
        gatherTriples4(tw, half0);
        gatherTriples4(tw + 12, half1);
        for (int m = 0; m < 3; ++m) out[m] = L::fromGroups(half0[m], half1[m]);
    }
};

// DL: the profile's double lanes (B blocks each); R: its registers.
template <class DL, Registers R>
struct SseNetwork32 {
    using L = SseLanes<8, R>;
    static constexpr std::uint32_t kBlocks = DL::kBlocks;
    static_assert(8 % kBlocks == 0, "the eight first-pass blocks in whole steps");

    static void run(float *re, float *im, const float *twRe, const float *twIm) {
        using Q = FloatVec<4>;  // one block of four points
        // The first pass, kBlocks blocks a step: block b, points 4b ..
        // 4b+3, with triple b.
        typename DL::Block blocks[2][8];
        float *const parts[2] = {re, im};
        for (std::uint32_t t = 0; t < 8; t += kBlocks) {
            SplitQuad<DL> x;
            TwiddleLanes<DL> w;
            typename DL::Block in[kBlocks];
            for (int part = 0; part < 2; ++part) {
                for (std::uint32_t b = 0; b < kBlocks; ++b) in[b] = Q::loadAligned(parts[part] + 4 * (t + b));
                DL::toLanes(in, part == 0 ? x.re : x.im);
            }
            DL::twiddles(twRe + 3 * t, w.c);
            DL::twiddles(twIm + 3 * t, w.s);
            butterfly<DL>(x, w);
            for (int part = 0; part < 2; ++part) {
                DL::toBlocks(part == 0 ? x.re : x.im, in);
                for (std::uint32_t b = 0; b < kBlocks; ++b) blocks[part][t + b] = in[b];
            }
        }
        // Quarter q of half c's block of quarter-span 4 is first-pass block
        // 4c + q.
        SplitQuad<L> x;
        for (unsigned q = 0; q < 4; ++q) {
            x.re[q] = L::fromGroups(blocks[0][q], blocks[0][4 + q]);
            x.im[q] = L::fromGroups(blocks[1][q], blocks[1][4 + q]);
        }
        quarterSpan4AndFinal<L>(x, re, im, twRe, twIm);
    }
};

}  // namespace radix4
}  // namespace SOAFFT_ISA_NS
}  // namespace soafft
