// The radix-4 networks' leaf in 64-byte registers (AVX-512 build only): one
// block of the pass of quarter-span 16 (64 points, four registers per array)
// at a time, through the first pass and the passes of quarter-span 4 and 16,
// all in registers.
//
// Point 16k + 4g + j of the chunk starts in lane 4g + j of vector k (g: the
// 16-byte group). Each pass wants a different index as the vector number:
//  - first pass, j: a transposition inside each group gives vector j, lane
//    4g + k, which is first-pass block 4k + g (the lanes' blocks are
//    permuted, so their triples are gathered in the same order);
//  - quarter-span 4, g: a transposition of the groups (gatherQuarters)
//    gives vector g, lane 4j + k (k is the block of quarter-span 4, j the
//    point in its quarter);
//  - quarter-span 16, k: a transposition inside each group gives vector k,
//    lane 4j + g, all of quarter k in some order, which is all the
//    lane-wise butterfly needs; one permutation per vector then restores
//    lane 4g + j for the store.
// Each lane performs the butterflies of its own blocks with their own
// triples, exactly as the 16-byte code does (radix4_pair_leaf16.h).
#pragma once

#include <cstdint>

#include "dispatch/isa.h"
#include "kernels/lanes.h"
#include "kernels/prefetch_lines.h"
#include "kernels/radix4_first_pass_pairs.h"
#include "kernels/radix4_passes.h"
#include "simd/avx512.h"

namespace soafft {
inline namespace SOAFFT_ISA_NS {
namespace radix4 {

// Lane l of a chunk's vector in the last pass's order goes back to lane
// leaf64StoreLane(l) for the store (Leaf64Avx512 below).
constexpr int leaf64StoreLane(int l) { return 4 * (l % 4) + l / 4; }

// For each lead (1 .. 15; row 0 unused), the lane numbers toChunk and
// fromChunk of Leaf64Avx512::Constants, which describes them.
struct Leaf64RotationIndices {
    alignas(64) std::int32_t toChunk[16][16];
    alignas(64) std::int32_t fromChunk[16][16];
};
constexpr Leaf64RotationIndices leaf64RotationIndices() {
    Leaf64RotationIndices t{};
    for (int lead = 1; lead < 16; ++lead)
        for (int l = 0; l < 16; ++l) {
            t.toChunk[lead][l] = l + lead;
            t.fromChunk[lead][l] = leaf64StoreLane((l - lead) & 15) + (l >= lead ? 16 : 0);
        }
    return t;
}
inline constexpr Leaf64RotationIndices kLeaf64RotationIndices = leaf64RotationIndices();

// The hints of K chunks from chunk c on, by the network whose steps they
// stand for: each line that a pass's steps name, once (four streams per
// first-pass block, two per step in the other passes; prefetch_lines.h).
// StepFloats: how far a step of the network's own advances in a stream past
// the first pass (one pair for the pair networks, four floats for SSE).
// Chunks follow each other in memory, so only chunk 0 starts the streams.
template <unsigned StepFloats>
struct ChunkLineHints {
    template <class Prefetch, unsigned K>
    [[gnu::always_inline]] static void firstPass(const float *re, const float *im, const float *twRe,
                                                 const float *twIm, std::uint32_t c) {
        const bool continues = c != 0;
        hintLines<Prefetch, 4, 16 * K>(re + 64 * c, continues);
        hintLines<Prefetch, 4, 16 * K>(im + 64 * c, continues);
        hintLines<Prefetch, 3, 16 * K>(twRe + 48 * c, continues);
        hintLines<Prefetch, 3, 16 * K>(twIm + 48 * c, continues);
    }
    template <class Prefetch, unsigned K>
    [[gnu::always_inline]] static void vectorPass(const float *re, const float *im, std::uint32_t c) {
        hintLines<Prefetch, StepFloats, 64 * K / StepFloats>(re + 64 * c, c != 0);
        hintLines<Prefetch, StepFloats, 64 * K / StepFloats>(im + 64 * c, c != 0);
    }
};
using PairChunkHints = ChunkLineHints<2>;
using SseChunkHints = ChunkLineHints<4>;

// Butterfly: the first pass's (radix4_first_pass_pairs.h, or
// ButterflyWidened for the SSE networks' packed-double pass); ChunkHints:
// PairChunkHints or SseChunkHints; R: the registers it is scheduled for.
template <class Butterfly, class ChunkHints, Registers R = Registers::all>
struct Leaf64Avx512 {
    static constexpr std::uint32_t kSpan = 64;
    static constexpr std::uint32_t kSmallestRotatedCount = 256;
    using L = PairLanes<16>;
    using V = L::V;
    using Mask = L::Mask;
    using Index = L::Index;

    template <class Prefetch>
    static void run(std::uint32_t count, std::uint32_t base, float *re, float *im,
                    const float *twRe, const float *twIm) {
        if (base == 0) startHints<Prefetch>(re, im);
        // Off a 64-byte boundary the chunks move whole vectors, except in
        // the smallest vectors: their next pass reads what was only just
        // stored, and a load that joins two stores is not forwarded.
        const std::uint32_t lead = count >= kSmallestRotatedCount ? sharedLead<L>(re, im) : 0;
        const Constants k(lead);
        if (lead == 0)
            chunkRange<Prefetch, false>(count, base, re, im, twRe, twIm, k);
        else
            chunkRange<Prefetch, true>(count, base, re, im, twRe, twIm, k);
    }

private:
    // Before chunk 0: the start of quarter-spans 4 and 16 (their passes'
    // first vector of each quarter of block 0).
    template <class Prefetch>
    [[gnu::always_inline]] static void startHints(const float *re, const float *im) {
        for (std::uint32_t L4 : {4u, 16u}) {
            for (std::uint32_t q = 0; q < 4; ++q) Prefetch::at(re + q * L4);
            for (std::uint32_t q = 0; q < 4; ++q) Prefetch::at(im + q * L4);
        }
    }

    // Lane 4g + k of the first pass is block 4k + g: component m of its
    // triple is float 12k + 3g + m of the chunk's 48.
    static constexpr int firstPassSource(int lane, int m) {
        return 12 * (lane % 4) + 3 * (lane / 4) + m;
    }
    static constexpr LaneIndices firstPassIndices(int m) {
        LaneIndices a{};
        for (int l = 0; l < 16; ++l) a[l] = firstPassSource(l, m);
        return a;
    }
    static constexpr Mask firstPassFromThird(int m) {
        int mask = 0;
        for (int l = 0; l < 16; ++l) mask |= (firstPassSource(l, m) >= 32) << l;
        return static_cast<Mask>(mask);
    }
    // Lane 4j + k of quarter-span 4 is block k: float 3k + m of 12.
    static constexpr LaneIndices quarterSpan4Indices(int m) {
        LaneIndices a{};
        for (int l = 0; l < 16; ++l) a[l] = 3 * (l % 4) + m;
        return a;
    }
    // Back from lane 4j + g to lane 4g + j.
    static constexpr LaneIndices storeOrder() {
        LaneIndices a{};
        for (int l = 0; l < 16; ++l) a[l] = leaf64StoreLane(l);
        return a;
    }

    struct Constants {
        Index first[3], quarter4[3], store;
        // Arrays `lead` floats past a 64-byte boundary (1 .. 15; 0: on one):
        // a chunk spans five vectors on boundaries, v[0] .. v[4], from
        // lead floats before it. Lanes of the edge vectors that lie
        // outside the chunk (`head`: lanes from lead on of v[0]; `tail`:
        // lanes below lead of v[4]) are neither read nor written.
        //  - toChunk: vector q of the chunk from v[q] (first operand) and
        //    v[q + 1], lane l = float l + lead of the two;
        //  - fromChunk: v[q] from vectors q - 1 and q of the chunk, each in
        //    store order, lanes below lead from the first.
        Index toChunk, fromChunk;
        Mask head, tail;
        explicit Constants(std::uint32_t lead) {
            for (int m = 0; m < 3; ++m) {
                first[m] = L::indices(firstPassIndices(m));
                quarter4[m] = L::indices(quarterSpan4Indices(m));
            }
            store = L::indices(storeOrder());
            if (lead == 0) return;
            tail = static_cast<Mask>((1u << lead) - 1);
            head = static_cast<Mask>(~tail);
            toChunk = L::loadIndices(kLeaf64RotationIndices.toChunk[lead]);
            fromChunk = L::loadIndices(kLeaf64RotationIndices.fromChunk[lead]);
        }
    };

    // Two chunks at a time in 32 registers. In eight, one chunk's eight
    // vectors already fill them: a second one would only spill both.
    static constexpr unsigned kChunksAtOnce = R == Registers::all ? 2 : 1;

    template <class Prefetch, bool Rotated>
    static void chunkRange(std::uint32_t count, std::uint32_t base, float *re, float *im,
                           const float *twRe, const float *twIm, const Constants &k) {
        const std::uint32_t end = (base + count) / kSpan;
        std::uint32_t c = base / kSpan;
        constexpr unsigned K = kChunksAtOnce;
        for (; c + K <= end; c += K) chunks<Prefetch, K, Rotated>(re, im, twRe, twIm, c, k);
        if (c < end) chunks<Prefetch, 1, Rotated>(re, im, twRe, twIm, c, k);
    }

    // The chunk's 64 floats at p, vector q in x[q]; with Rotated, p lies
    // k.lead floats past a 64-byte boundary and only whole vectors on
    // boundaries are read.
    template <bool Rotated>
    static void loadChunk(const float *p, const Constants &k, V (&x)[4]) {
        if constexpr (!Rotated) {
            for (unsigned q = 0; q < 4; ++q) x[q] = L::load(p + 16 * q);
        } else {
            const float *v = p - (reinterpret_cast<std::uintptr_t>(p) % 64) / sizeof(float);
            V lower = L::loadLanes(k.head, v);
            for (unsigned q = 0; q < 4; ++q) {
                const V upper = q < 3 ? L::load(v + 16 * (q + 1)) : L::loadLanes(k.tail, v + 64);
                x[q] = L::permute2(lower, k.toChunk, upper);
                lower = upper;
            }
        }
    }

    // The inverse, each vector put back in store order on the way.
    template <bool Rotated>
    static void storeChunk(float *p, const Constants &k, const V (&x)[4]) {
        if constexpr (!Rotated) {
            for (unsigned q = 0; q < 4; ++q) L::store(p + 16 * q, L::permute(k.store, x[q]));
        } else {
            float *v = p - (reinterpret_cast<std::uintptr_t>(p) % 64) / sizeof(float);
            L::storeLanes(v, k.head, L::permute2(x[0], k.fromChunk, x[0]));
            for (unsigned q = 1; q < 4; ++q)
                L::store(v + 16 * q, L::permute2(x[q - 1], k.fromChunk, x[q]));
            L::storeLanes(v + 64, k.tail, L::permute2(x[3], k.fromChunk, x[3]));
        }
    }

    // Triples 16c .. 16c+15 (48 floats at p) in the first pass's lane order.
    static void firstPassTwiddles(const float *p, const Constants &k, V (&out)[3]) {
        const V a = L::loadUnaligned(p), b = L::loadUnaligned(p + 16), c = L::loadUnaligned(p + 32);
        out[0] = L::permuteMasked(L::permute2(a, k.first[0], b), firstPassFromThird(0), k.first[0], c);
        out[1] = L::permuteMasked(L::permute2(a, k.first[1], b), firstPassFromThird(1), k.first[1], c);
        out[2] = L::permuteMasked(L::permute2(a, k.first[2], b), firstPassFromThird(2), k.first[2], c);
    }

    // Triples 4c .. 4c+3 (12 floats at p) in the lane order of quarter-span 4.
    static void quarterSpan4Twiddles(const float *p, const Constants &k, V (&out)[3]) {
        const V t = L::loadLanes(0x0FFF, p);
        for (int m = 0; m < 3; ++m) out[m] = L::permute(k.quarter4[m], t);
    }

    // Chunks c .. c + K - 1, their steps interleaved stage by stage, so the
    // processor has independent work beside each chunk's long chain.
    template <class Prefetch, unsigned K, bool Rotated>
    static void chunks(float *re, float *im, const float *twRe, const float *twIm,
                       std::uint32_t c, const Constants &k) {
        // Each pass is preceded by the hints of the steps it stands for.
        ChunkHints::template firstPass<Prefetch, K>(re, im, twRe, twIm, c);

        SplitQuad<L> x[K];
        TwiddleLanes<L> w[K];
        for (unsigned i = 0; i < K; ++i) {
            loadChunk<Rotated>(re + kSpan * (c + i), k, x[i].re);
            loadChunk<Rotated>(im + kSpan * (c + i), k, x[i].im);
        }
        firstTwoPasses<Prefetch, K>(x, w, re, im, twRe, twIm, c, k);
        if constexpr (R == Registers::eight && !Rotated && K == 1) {
            // Each vector of the last pass put back in store order and
            // stored as soon as it is computed.
            float *const parts[2] = {re + kSpan * c, im + kSpan * c};
            const auto in = [&](unsigned part, unsigned q) { return part == 0 ? x[0].re[q] : x[0].im[q]; };
            const auto out = [&](unsigned part, unsigned q, V y) {
                L::store(parts[part] + 16 * q, L::permute(k.store, y));
            };
            butterflyOutInEight<L>(in, out, w[0]);
            return;
        }
        for (unsigned i = 0; i < K; ++i) butterfly<L>(x[i], w[i]);

        for (unsigned i = 0; i < K; ++i) {
            storeChunk<Rotated>(re + kSpan * (c + i), k, x[i].re);
            storeChunk<Rotated>(im + kSpan * (c + i), k, x[i].im);
        }
    }

    // The first pass and quarter-span 4 on chunks c .. c + K - 1 in x
    // (vector q: the chunk's points 16q .. 16q+15), with the hints of the
    // second; after them x is in the layout of quarter-span 16 and w holds
    // its triples.
    template <class Prefetch, unsigned K>
    [[gnu::always_inline]] static void firstTwoPasses(SplitQuad<L> (&x)[K], TwiddleLanes<L> (&w)[K],
                                                      const float *re, const float *im,
                                                      const float *twRe, const float *twIm,
                                                      std::uint32_t c, const Constants &k) {
        for (unsigned i = 0; i < K; ++i) {
            transposeInGroups<16>(x[i].re);
            transposeInGroups<16>(x[i].im);
            firstPassTwiddles(twRe + 48 * (c + i), k, w[i].c);
            firstPassTwiddles(twIm + 48 * (c + i), k, w[i].s);
        }
        // (Unrolled: the packed-double butterfly is long enough that the
        // compiler would otherwise loop over the chunks through memory.)
#pragma GCC unroll 2
        for (unsigned i = 0; i < K; ++i) Butterfly::template run<L>(x[i], w[i]);

        ChunkHints::template vectorPass<Prefetch, K>(re, im, c);
        for (unsigned i = 0; i < K; ++i) {
            gatherQuarters<16>(x[i].re);
            gatherQuarters<16>(x[i].im);
            quarterSpan4Twiddles(twRe + 12 * (c + i), k, w[i].c);
            quarterSpan4Twiddles(twIm + 12 * (c + i), k, w[i].s);
        }
        for (unsigned i = 0; i < K; ++i) butterfly<L>(x[i], w[i]);

        ChunkHints::template vectorPass<Prefetch, K>(re, im, c);
        for (unsigned i = 0; i < K; ++i) {
            transposeInGroups<16>(x[i].re);
            transposeInGroups<16>(x[i].im);
            w[i] = broadcastTriple<L>(twRe + 3 * (c + i), twIm + 3 * (c + i));
        }
    }

public:
    // The whole network at 64 or 128 points (K = 1 or 2 chunks) with the
    // bit-reversal copy before it, `loops` times: the source goes through
    // the copy's permutations (Copy: RegisterCopy of 4K registers) straight
    // into the chunks' registers, and at 128 points the final radix-2 pass
    // joins the two chunks' outputs in registers before they are stored.
    // Each lane meets the operands, triples and operations it meets in the
    // copy, the leaf and the final pass apart. With hints (the pair
    // networks' cache-control twins) it issues the copy's and the
    // network's, each where its work is done.
    template <class Copy, unsigned K, class Prefetch>
    static void repeatWhole(const float *srcRe, const float *srcIm, float *re, float *im,
                            const float *twRe, const float *twIm, std::int32_t loops) {
        static_assert(K == 1 || K == 2);
        const Constants k(0);
        for (std::int32_t r = 0; r < loops; ++r) {
            SplitQuad<L> x[K];
            TwiddleLanes<L> w[K];
            // The copy's: each source stream's start, then its vectors.
            const float *const copyStreams[] = {srcRe, srcIm, srcRe + 32 * K, srcIm + 32 * K};
            for (const float *stream : copyStreams) Prefetch::at(stream);
            Copy::template permuted<Prefetch>(srcRe, [&](std::uint32_t q, V v) { x[q / 4].re[q % 4] = v; });
            Copy::template permuted<Prefetch>(srcIm, [&](std::uint32_t q, V v) { x[q / 4].im[q % 4] = v; });
            const float *const entryStreams[] = {re, im, twRe, twIm};
            for (const float *stream : entryStreams) Prefetch::at(stream);
            startHints<Prefetch>(re, im);
            ChunkHints::template firstPass<Prefetch, K>(re, im, twRe, twIm, 0);
            firstTwoPasses<Prefetch, K>(x, w, re, im, twRe, twIm, 0, k);
            for (unsigned i = 0; i < K; ++i) butterfly<L>(x[i], w[i]);
            if constexpr (K == 1) {
                storeChunk<false>(re, k, x[0].re);
                storeChunk<false>(im, k, x[0].im);
            } else {
                finalPassHints<L, Prefetch>(re, im, 64);
                // x[j] and x[j + 64]: vector j / 16 of chunks 0 and 1.
                for (unsigned q = 0; q < 4; ++q) {
                    const V a = L::permute(k.store, x[0].re[q]), b = L::permute(k.store, x[1].re[q]);
                    L::store(re + 16 * q, L::add(a, b));
                    L::store(re + 64 + 16 * q, L::sub(a, b));
                }
                for (unsigned q = 0; q < 4; ++q) {
                    const V a = L::permute(k.store, x[0].im[q]), b = L::permute(k.store, x[1].im[q]);
                    L::store(im + 16 * q, L::add(a, b));
                    L::store(im + 64 + 16 * q, L::sub(a, b));
                }
            }
        }
    }
};

template <class Butterfly, Registers R = Registers::all>
using PairLeaf64Avx512 = Leaf64Avx512<Butterfly, PairChunkHints, R>;

}  // namespace radix4
}  // namespace SOAFFT_ISA_NS
}  // namespace soafft
