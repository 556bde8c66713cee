// The pair networks' smallest leaf, in 16-byte registers: one block of the
// pass of quarter-span 4 (16 points) at a time, with the first pass on its
// four blocks and then the pass of quarter-span 4, both in registers.
//
// The four quarters are loaded as they lie (lane j of vector q is point
// 4q + j), transposed so that lane q of vector j is point j of first-pass
// block q (Butterfly3DN/3DNE work block by block in the lanes, see
// radix4_first_pass_pairs.h), and transposed back, which is exactly the
// layout of the quarter-span-4 butterfly: a0..a3 in vectors 0..3, point j of
// each quarter in lane j.
//
// With cache control each chunk stands for the hinted steps of both passes:
// per first-pass block the four streams of a 3DNow! first-pass step, and per
// pair of the chunk the two of the quarter-span-4 pass. Of their hints it
// issues those that name a line first (prefetch_lines.h); the chunks follow
// each other in memory, so only chunk 0 starts the streams.
#pragma once

#include <cstdint>

#include "dispatch/isa.h"
#include "kernels/lanes.h"
#include "kernels/prefetch_lines.h"
#include "kernels/radix4_first_pass_pairs.h"
#include "kernels/radix4_passes.h"

namespace soafft {
inline namespace SOAFFT_ISA_NS {
namespace radix4 {

// The first pass on the blocks of quarter-span 4 in x, one per 16-byte
// group (vector q holding quarter q of each), with triples `first` (lane j
// of a group: first-pass block j of that group's block): the quarters
// transposed within the groups to one first-pass block per lane, the
// butterflies, and back.
template <class Butterfly, class L>
[[gnu::always_inline]] inline void firstPassInGroups(SplitQuad<L> &x, const TwiddleLanes<L> &first) {
    transposeInGroups<L::kFloats>(x.re);
    transposeInGroups<L::kFloats>(x.im);
    Butterfly::template run<L>(x, first);
    transposeInGroups<L::kFloats>(x.re);
    transposeInGroups<L::kFloats>(x.im);
}

template <class Butterfly, Registers R = Registers::all>
struct PairLeaf16 {
    static constexpr std::uint32_t kSpan = 16;
    using L = PairLanes<4>;

    template <class Prefetch>
    static void run(std::uint32_t count, std::uint32_t base, float *re, float *im,
                    const float *twRe, const float *twIm) {
        if (base == 0) startHints<Prefetch>(re, im);
        for (std::uint32_t c = base / kSpan; c < (base + count) / kSpan; ++c)
            chunk<Prefetch>(re + kSpan * c, im + kSpan * c, twRe, twIm, c);
    }

    // The hints before chunk 0: the first vector of each quarter of the
    // first block of quarter-span 4.
    template <class Prefetch>
    [[gnu::always_inline]] static void startHints(const float *re, const float *im) {
        for (std::uint32_t q = 0; q < 4; ++q) Prefetch::at(re + 4 * q);
        for (std::uint32_t q = 0; q < 4; ++q) Prefetch::at(im + 4 * q);
    }

    // Chunk c's (at re/im): its first-pass blocks 4c .. 4c+3 with triples
    // 4c .. 4c+3, then its block of quarter-span 4.
    template <class Prefetch>
    [[gnu::always_inline]] static void chunkHints(const float *re, const float *im, const float *twRe,
                                                  const float *twIm, std::uint32_t c) {
        const bool continues = c != 0;
        hintLines<Prefetch, 4, 4>(re, continues);
        hintLines<Prefetch, 4, 4>(im, continues);
        hintLines<Prefetch, 3, 4>(twRe + 12 * c, continues);
        hintLines<Prefetch, 3, 4>(twIm + 12 * c, continues);
        hintLines<Prefetch, 2, kSpan / 2>(re, continues);
        hintLines<Prefetch, 2, kSpan / 2>(im, continues);
    }

    // Chunk c's passes on its quarters x (lane j of vector q: point 4q + j),
    // its results stored at re/im.
    [[gnu::always_inline]] static void passes(SplitQuad<L> &x, float *re, float *im, const float *twRe,
                                              const float *twIm, std::uint32_t c) {
        // First-pass blocks 4c .. 4c+3 use triples 4c .. 4c+3; the block of
        // quarter-span 4 uses triple c.
        const float *firstRe = twRe + 12 * c, *firstIm = twIm + 12 * c;
        TwiddleLanes<L> first;
        gatherTriples4(firstRe, first.c);
        gatherTriples4(firstIm, first.s);
        firstPassInGroups<Butterfly>(x, first);
        const TwiddleLanes<L> w = broadcastTriple<L>(twRe + 3 * c, twIm + 3 * c);
        if constexpr (R == Registers::eight) {
            // Each output stored as soon as it is computed.
            const auto in = [&](unsigned part, unsigned q) { return part == 0 ? x.re[q] : x.im[q]; };
            butterflyStoredInEight<L>(in, re, im, 4, w);
        } else {
            butterfly<L>(x, w);
            for (unsigned q = 0; q < 4; ++q) L::store(re + 4 * q, x.re[q]), L::store(im + 4 * q, x.im[q]);
        }
    }

private:
    template <class Prefetch>
    static void chunk(float *re, float *im, const float *twRe, const float *twIm,
                      std::uint32_t c) {
        chunkHints<Prefetch>(re, im, twRe, twIm, c);
        SplitQuad<L> x;
        for (unsigned q = 0; q < 4; ++q) x.re[q] = L::load(re + 4 * q), x.im[q] = L::load(im + 4 * q);
        passes(x, re, im, twRe, twIm, c);
    }
};

}  // namespace radix4
}  // namespace SOAFFT_ISA_NS
}  // namespace soafft
