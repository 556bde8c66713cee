// The plain radix-2 entry's bit-reversal copy and its network's passes
// inside a chunk in one trip, with one chunk per lane (AVX-512 build, x86-64
// backends, 16 to 8192 points; at 8192 the transposed table on the heap; at
// 16 points a lane permute and the spans, runWhole16).
//
// With n = 2^B points cut into R = n/P chunks of P points (P = 2 at 32
// points, 4 at 64, 8 at 128, 16 at 256, 32 at 512, 64 from 1024 up, so
// that there are at least sixteen),
// point i of chunk C (destination P C + i) is source point rev(i) R +
// rev(C), the first reversal over the bits of P, the second over those of
// R. So for the sixteen chunks C(l) = rev(16h + l), l = 0 .. 15 (group h),
// point i of all of them is the sixteen source floats from rev(i) R + 16h
// on, lane l of chunk C(l): one load, no lane moved. Every butterfly of
// the passes with spans 1 .. P/2 lies inside a chunk, so those passes work
// across vectors, lane by lane. Only the chunks' way out moves lanes:
// 16 x 16 transpositions put each chunk's points back in its P places.
//
// A butterfly of span S in block q gets the network's form for q
// (radix2_forms.h): the product by the table's T[q] for spans 1 and 2 and
// for q >= 4, a form of its own for q < 4 from span 4 on. In a chunk the
// blocks of span S are q = (P / 2S) C + j, so lane l needs T[(P / 2S) C(l)
// + j]: the runner transposes those once per call (Table), as it reorders
// the table once, and every repetition reads them from there. Blocks q < 4
// lie in chunks 0 .. 3 only; the groups that hold one of them compute the
// product for every lane and put the own form's result in that chunk's
// lane. Each lane performs exactly the operations of the network on the
// same operands, so the destination gets the same bits; the network's own
// passes (difRadix2From) do the spans from P on.
#pragma once

#include <cstdint>
#include <memory>
#include <new>

#include "dispatch/isa.h"
#include "kernels/networks.h"
#include "kernels/radix2_forms.h"
#include "kernels/radix4_chunk_lanes_avx512.h"
#include "reorder/bit_reversed_index.h"
#include "simd/avx512.h"
#include "simd/vec.h"

namespace soafft {
inline namespace SOAFFT_ISA_NS {
namespace radix2 {

struct ChunkLanes {
    using F = FloatVec<16>;
    using V = F::V;
    using C = Complex<F>;
    // Up to 8192 points: there the trip took 0.79 of the copy and network
    // apart (AMD EPYC Zen 5).
    static constexpr std::uint32_t kSmallest = 16, kLargest = 8192;
    // Up to here every span runs in registers (runWhole16 .. runWhole128,
    // runWhole).
    static constexpr std::uint32_t kWholeTo = 256;
    static bool fits(std::uint32_t n) { return n >= kSmallest && n <= kLargest; }

    // The lanes' twiddles of a group: per array, for each span S = 1 ..
    // P/2 the P/2S vectors of blocks j = 0 .. P/2S - 1 (from vector P - P/S
    // on), P - 1 in all (floats, moved as unaligned vectors: see
    // radix4::ChunkLanes::Table). Beside them the lane of each of chunks 0
    // .. 3 in the group, whether it holds any, and its chunks C(l).
    struct GroupTable {
        alignas(64) float v[2][63 * 16];
        F::Mask chunkLane[4];  // one bit, or none
        bool special;
        std::uint32_t chunk[16];
    };
    // Where point i of the chunks starts in the source, and the groups: on
    // the stack up to 4096 points (four), on the heap above.
    struct Table {
        std::uint32_t row[64];
        GroupTable *group;
    };
    static constexpr std::uint32_t kStackGroups = 4096 / 1024;

    // Copy and network `loops` times where n fits; false, having done
    // nothing, where it does not or where its table finds no memory (the
    // caller then copies and runs the network apart).
    static bool repeat(std::uint32_t n, const float *srcRe, const float *srcIm, float *dstRe,
                       float *dstIm, const float *twRe, const float *twIm, std::int32_t loops) {
        if (!fits(n)) return false;
        if (n == 16) {
            for (std::int32_t i = 0; i < loops; ++i) runWhole16(srcRe, srcIm, dstRe, dstIm, twRe, twIm);
            return true;
        }
        if (n == 32) return repeatOf<2>(n, srcRe, srcIm, dstRe, dstIm, twRe, twIm, loops);
        if (n == 64) return repeatOf<4>(n, srcRe, srcIm, dstRe, dstIm, twRe, twIm, loops);
        if (n == 128) return repeatOf<8>(n, srcRe, srcIm, dstRe, dstIm, twRe, twIm, loops);
        if (n == 256) return repeatOf<16>(n, srcRe, srcIm, dstRe, dstIm, twRe, twIm, loops);
        if (n == 512) return repeatOf<32>(n, srcRe, srcIm, dstRe, dstIm, twRe, twIm, loops);
        return repeatOf<64>(n, srcRe, srcIm, dstRe, dstIm, twRe, twIm, loops);
    }

private:
    template <std::uint32_t P>
    static bool repeatOf(std::uint32_t n, const float *srcRe, const float *srcIm, float *dstRe,
                         float *dstIm, const float *twRe, const float *twIm, std::int32_t loops) {
        GroupTable onStack[kStackGroups];
        std::unique_ptr<GroupTable[]> onHeap;
        Table table{{}, onStack};
        if (n / P / 16 > kStackGroups) {
            onHeap.reset(new (std::nothrow) GroupTable[n / P / 16]);
            if (!onHeap) return false;
            table.group = onHeap.get();
        }
        transposeTable<P>(n, twRe, twIm, table);
        for (std::int32_t i = 0; i < loops; ++i) {
            if constexpr (P == 2) {
                runWhole32(srcRe, srcIm, dstRe, dstIm, twRe, twIm, table);
            } else if constexpr (P == 4) {
                runWhole64(srcRe, srcIm, dstRe, dstIm, twRe, twIm, table);
            } else if constexpr (P == 8) {
                runWhole128(srcRe, srcIm, dstRe, dstIm, twRe, twIm, table);
            } else if constexpr (P == 16) {
                runWhole(srcRe, srcIm, dstRe, dstIm, twRe, twIm, table);
            } else {
                run<P>(n, srcRe, srcIm, dstRe, dstIm, twRe, table);
                if constexpr (P == 64) laterSpans(n, dstRe, dstIm, twRe, twIm);
                else difRadix2From<16>(n, P, dstRe, dstIm, twRe, twIm);
            }
        }
        return true;
    }

    // At 256 points the whole vector is 32 registers: after the chunks'
    // passes and their transposition, vector c holds points 16c .. 16c+15,
    // and the spans 16 .. 128 pair whole vectors (c, c + S/16) in block q =
    // c / (2S/16), each with the network's form for q (the product by T[q]
    // in every lane from q = 4 on), before anything is stored.
    static void runWhole(const float *srcRe, const float *srcIm, float *dstRe, float *dstIm,
                         const float *twRe, const float *twIm, const Table &table) {
        constexpr std::uint32_t P = 16;
        Points points;
        const Group g = onlyGroup(table, twRe);
        // The one group holds chunks 0 .. 3.
        group<P, true>(table.row, 0, srcRe, srcIm, points, g);
        C x[16];
        V r[2][16];
#pragma GCC unroll 2
        for (int part = 0; part < 2; ++part) {
#pragma GCC unroll 16
            for (int l = 0; l < 16; ++l) r[part][l] = F::loadUnaligned(points.at(part, l));
            radix4::transposeSixteen<F>(r[part]);
        }
        // Lane l is chunk rev4(l) (Geometry::chunksOf).
#pragma GCC unroll 16
        for (std::uint32_t l = 0; l < 16; ++l) x[reverseBits(l, 4)] = {r[0][l], r[1][l]};
        wholeVectorSpans(x, twRe, twIm, g.c);
        storeVectors(x, dstRe, dstIm);
    }

    // At 128 points, sixteen 8-point chunks: their spans 1 .. 4 in the
    // source's eight vectors, as the group does them, then both parts'
    // rows transposed at once: vector l holds lane l's chunk rev4(l), real
    // parts in its lower half and imaginary ones in its upper half. Chunk
    // 2c + 1 lies in lane l + 8 when 2c lies in lane l, and span 8 pairs
    // them in block q = c: chunks 2c and 2c + 2 side by side against 2c + 1
    // and 2c + 3, with T[c] and T[c + 1] in the two halves (the own forms of
    // blocks 0 .. 3 in the halves that need them), give the new points 16c
    // .. 16c + 15 and 16c + 16 .. 16c + 31 as two whole vectors. The spans
    // 16 .. 64 then pair whole vectors as at 256 points.
    static void runWhole128(const float *srcRe, const float *srcIm, float *dstRe, float *dstIm,
                            const float *twRe, const float *twIm, const Table &table) {
        constexpr std::uint32_t P = 8;
        constexpr F::Mask kUpper = 0xFF00;
        C x[P];
        const Group g = chunkSpans(x, srcRe, srcIm, table, twRe);
        V r[16];
#pragma GCC unroll 8
        for (std::uint32_t m = 0; m < P; ++m) {
            r[m] = x[m].re;
            r[P + m] = x[m].im;
        }
        radix4::transposeSixteen<F>(r);
        C y[8];
#pragma GCC unroll 4
        for (std::uint32_t c = 0; c < 8; c += 2) {
            const V even = r[reverseBits(2 * c, 4)], next = r[reverseBits(2 * c + 2, 4)];
            const C a{F::lowHalves(even, next), F::highHalves(even, next)};
            const V odd = r[reverseBits(2 * c + 1, 4)], nextOdd = r[reverseBits(2 * c + 3, 4)];
            const C b{F::lowHalves(odd, nextOdd), F::highHalves(odd, nextOdd)};
            const C sum = add(a, b);
            C low;
            if (c == 0) {
                low = blendForm(kUpper, UnitForm<F>{}(a, b), MinusIForm<F>{}(a, b));
            } else if (c == 2) {
                low = blendForm(kUpper, EighthForm<F>{g.c}(a, b), ThreeEighthsForm<F>{g.c}(a, b));
            } else {
                const C w{F::lowHalves(F::broadcast(twRe + c), F::broadcast(twRe + c + 1)),
                          F::lowHalves(F::broadcast(twIm + c), F::broadcast(twIm + c + 1))};
                low = GeneralForm<F>{w}(a, b);
            }
            y[c] = {F::lowHalves(sum.re, low.re), F::lowHalves(sum.im, low.im)};
            y[c + 1] = {F::highHalves(sum.re, low.re), F::highHalves(sum.im, low.im)};
        }
        wholeVectorSpans(y, twRe, twIm, g.c);
        storeVectors(y, dstRe, dstIm);
    }

    // At 16 points the copy is a lane permute: position p holds source point
    // rev4(p). Each span's eight butterflies take lanes 0 .. 7 of a vector of
    // a positions and one of b positions (lanes 8 .. 15 unused): spans 1 and
    // 2 with the product by T[q], span 4 with the own forms of blocks 0 and
    // 1, span 8 with that of block 0; between the spans two-vector permutes
    // regroup the results for the next span.
    static void runWhole16(const float *srcRe, const float *srcIm, float *dstRe, float *dstIm,
                           const float *twRe, const float *twIm) {
        const C x{F::loadUnaligned(srcRe), F::loadUnaligned(srcIm)};
        // Span 1: positions 2k against 2k + 1, block k.
        C a = permuteLanes(x, {{0, 4, 2, 6, 1, 5, 3, 7}}, x);
        C b = permuteLanes(x, {{8, 12, 10, 14, 9, 13, 11, 15}}, x);
        constexpr F::Mask kEight = 0x00FF;
        C s = add(a, b);
        C l = GeneralForm<F>{{F::loadLanes(kEight, twRe), F::loadLanes(kEight, twIm)}}(a, b);
        // Span 2: positions 0, 1, 4, 5, .. against 2, 3, 6, 7, .., block p / 4.
        a = permuteLanes(s, {{0, 16, 2, 18, 4, 20, 6, 22}}, l);
        b = permuteLanes(s, {{1, 17, 3, 19, 5, 21, 7, 23}}, l);
        s = add(a, b);
        l = GeneralForm<F>{{F::loadEachTwice(twRe), F::loadEachTwice(twIm)}}(a, b);
        // Span 4: positions 0 .. 3 and 8 .. 11 against 4 .. 7 and 12 .. 15,
        // blocks 0 and 1.
        a = permuteLanes(s, {{0, 1, 16, 17, 4, 5, 20, 21}}, l);
        b = permuteLanes(s, {{2, 3, 18, 19, 6, 7, 22, 23}}, l);
        s = add(a, b);
        l = blendForm(0x00F0, UnitForm<F>{}(a, b), MinusIForm<F>{}(a, b));
        // Span 8: positions 0 .. 7 against 8 .. 15, block 0.
        a = permuteLanes(s, {{0, 1, 2, 3, 16, 17, 18, 19}}, l);
        b = permuteLanes(s, {{4, 5, 6, 7, 20, 21, 22, 23}}, l);
        const C y = permuteLanes(add(a, b), {{0, 1, 2, 3, 4, 5, 6, 7, 16, 17, 18, 19, 20, 21, 22, 23}},
                                 UnitForm<F>{}(a, b));
        F::storeUnaligned(dstRe, y.re);
        F::storeUnaligned(dstIm, y.im);
    }

    // At 32 points, sixteen 2-point chunks: span 1 in the source's two
    // vectors (point 0 and point 1 of every chunk), then each chunk's four
    // floats, real parts first, in one 16-byte group: chunks 4g and 4g + 2
    // side by side in group g against 4g + 1 and 4g + 3 for span 2 (blocks
    // 2g and 2g + 1, T[2g] and T[2g + 1]); the results' halves give 4g and
    // 4g + 1 against 4g + 2 and 4g + 3 for span 4 (block g, its own form);
    // their groups unzipped, chunks C against C + 4 for span 8 (block C /
    // 8), and unzipped again, points 0 .. 15 against 16 .. 31 for span 16.
    static void runWhole32(const float *srcRe, const float *srcIm, float *dstRe, float *dstIm,
                           const float *twRe, const float *twIm, const Table &table) {
        constexpr std::uint32_t P = 2;
        C x[P];
        const Group g = chunkSpans(x, srcRe, srcIm, table, twRe);
        // Chunk C lies in lane rev4(C) of x[0] (point 0) and x[1] (point 1).
        const C a = permuteLanes(x[0], chunkPairLanes(0), x[1]);
        const C b = permuteLanes(x[0], chunkPairLanes(1), x[1]);
        const C s2 = add(a, b);
        const C l2 = GeneralForm<F>{{F::loadEachTwice(twRe), F::loadEachTwice(twIm)}}(a, b);
        const C a4{F::joinLo(s2.re, l2.re), F::joinLo(s2.im, l2.im)};
        const C b4{F::joinHi(s2.re, l2.re), F::joinHi(s2.im, l2.im)};
        const C s4 = add(a4, b4);
        const C l4 = ownFormsByGroup(a4, b4, g.c);
        // Groups: chunks 0, 1 | 8, 9 | 2, 3 | 10, 11 against 4 more.
        C a8, b8;
        F::unzipGroups(s4.re, l4.re, a8.re, b8.re);
        F::unzipGroups(s4.im, l4.im, a8.im, b8.im);
        const C s8 = add(a8, b8);
        const C l8 = blendForm(0xF0F0, UnitForm<F>{}(a8, b8), MinusIForm<F>{}(a8, b8));
        C lo, hi;
        F::unzipGroups(s8.re, l8.re, lo.re, hi.re);
        F::unzipGroups(s8.im, l8.im, lo.im, hi.im);
        const C y[2] = {add(lo, hi), UnitForm<F>{}(lo, hi)};
        storeVectors(y, dstRe, dstIm);
    }
    // For runWhole32 and runWhole64: lanes 2t and 2t + 1 from lane rev4(2t
    // + s) of two vectors (s = 0 or 1), the second's lanes numbered from 16:
    // in group g chunks 4g + s and 4g + 2 + s.
    static constexpr LaneIndices chunkPairLanes(std::uint32_t s) {
        LaneIndices lanes{};
        for (int t = 0; t < 8; ++t) {
            const int lane = static_cast<int>(reverseBits(2 * static_cast<std::uint32_t>(t) + s, 4));
            lanes[2 * t] = lane;
            lanes[2 * t + 1] = 16 + lane;
        }
        return lanes;
    }

    // For runWhole64: in group j the pairs 4h + j of two vectors of pairs.
    static constexpr LaneIndices pairsInGroups(std::uint32_t h) {
        LaneIndices lanes{};
        for (std::uint32_t j = 0; j < 4; ++j)
            for (std::uint32_t k = 0; k < 2; ++k) {
                const int lane = static_cast<int>(2 * (4 * h + j) + k);
                lanes[static_cast<int>(4 * j + k)] = lane;
                lanes[static_cast<int>(4 * j + 2 + k)] = 16 + lane;
            }
        return lanes;
    }

    // At 64 points, sixteen 4-point chunks: spans 1 and 2 in the source's
    // four vectors, then each chunk's four points gathered into one 16-byte
    // group by lane permutes. Spans 4 and 8 work on one chunk a group: the
    // even chunks of a half (0, 2, 4, 6 or 8 .. 14) against the odd ones
    // (blocks 0 .. 3 with their own forms, or 4 .. 7 with T[4 + g] in group
    // g), then chunks 4c and 4c + 1 against 4c + 2 and 4c + 3 (block c). The
    // spans 16 and 32 then pair whole vectors.
    static void runWhole64(const float *srcRe, const float *srcIm, float *dstRe, float *dstIm,
                           const float *twRe, const float *twIm, const Table &table) {
        constexpr std::uint32_t P = 4;
        C x[P];
        const Group g = chunkSpans(x, srcRe, srcIm, table, twRe);
        // Chunk C lies in lane rev4(C) of x[0] .. x[3] (points 0 .. 3):
        // points 2k and 2k + 1 of the even (s = 0) or odd chunks side by
        // side (chunkPairLanes), then chunks first .. first + 6 by twos, one
        // a group.
        C pointPairs[2][2];
#pragma GCC unroll 2
        for (std::uint32_t s = 0; s < 2; ++s)
#pragma GCC unroll 2
            for (std::uint32_t k = 0; k < 2; ++k)
                pointPairs[s][k] = permuteLanes(x[2 * k], chunkPairLanes(s), x[2 * k + 1]);
        const auto chunks = [&](std::uint32_t first) __attribute__((always_inline)) {
            const std::uint32_t s = first % 2;
            return permuteLanes(pointPairs[s][0], pairsInGroups(first / 8), pointPairs[s][1]);
        };
        const C w{F::template perGroup<1>(twRe + 4), F::template perGroup<1>(twIm + 4)};
        C y[4];
#pragma GCC unroll 2
        for (std::uint32_t half = 0; half < 2; ++half) {
            const C a = chunks(8 * half), b = chunks(8 * half + 1);
            const C even = add(a, b);
            C odd;
            if (half == 0)
                odd = ownFormsByGroup(a, b, g.c);
            else
                odd = GeneralForm<F>{w}(a, b);
            // Groups: chunks 8h + 0, 4, 1, 5 against 2, 6, 3, 7 (blocks 2h, 2h + 1).
            C a8, b8;
            F::unzipGroups(even.re, odd.re, a8.re, b8.re);
            F::unzipGroups(even.im, odd.im, a8.im, b8.im);
            const C sum = add(a8, b8);
            const C low = half == 0 ? blendForm(0xF0F0, UnitForm<F>{}(a8, b8), MinusIForm<F>{}(a8, b8))
                                    : blendForm(0xF0F0, EighthForm<F>{g.c}(a8, b8),
                                                ThreeEighthsForm<F>{g.c}(a8, b8));
            F::unzipGroups(sum.re, low.re, y[2 * half].re, y[2 * half + 1].re);
            F::unzipGroups(sum.im, low.im, y[2 * half].im, y[2 * half + 1].im);
        }
        wholeVectorSpans(y, twRe, twIm, g.c);
        storeVectors(y, dstRe, dstIm);
    }
    // form in the lanes set in `lanes`, low in the others.
    [[gnu::always_inline]] static C blendForm(F::Mask lanes, C low, C form) {
        return {F::blend(lanes, low.re, form.re), F::blend(lanes, low.im, form.im)};
    }
    // The own forms of blocks 0 .. 3, block g's in 16-byte group g.
    [[gnu::always_inline]] static C ownFormsByGroup(C a, C b, V c) {
        C low = UnitForm<F>{}(a, b);
        low = blendForm(0x00F0, low, MinusIForm<F>{}(a, b));
        low = blendForm(0x0F00, low, EighthForm<F>{c}(a, b));
        return blendForm(0xF000, low, ThreeEighthsForm<F>{c}(a, b));
    }
    // Lane l of both parts from lane lanes[l] of a (0 .. 15) or b (16 .. 31).
    [[gnu::always_inline]] static C permuteLanes(C a, const LaneIndices &lanes, C b) {
        const F::Index i = F::indices(lanes);
        return {F::permute2(a.re, i, b.re), F::permute2(a.im, i, b.im)};
    }
    // The whole-vector paths' source rows and their results, vector c at
    // 16c.
    template <std::uint32_t M>
    [[gnu::always_inline]] static void loadRows(C (&x)[M], const float *srcRe, const float *srcIm,
                                                const std::uint32_t (&row)[64]) {
#pragma GCC unroll 8
        for (std::uint32_t m = 0; m < M; ++m)
            x[m] = {F::loadUnaligned(srcRe + row[m]), F::loadUnaligned(srcIm + row[m])};
    }
    template <std::uint32_t M>
    [[gnu::always_inline]] static void storeVectors(const C (&y)[M], float *dstRe, float *dstIm) {
#pragma GCC unroll 16
        for (std::uint32_t c = 0; c < M; ++c) {
            F::storeUnaligned(dstRe + 16 * c, y[c].re);
            F::storeUnaligned(dstIm + 16 * c, y[c].im);
        }
    }

    // The spans that pair whole vectors of sixteen points: vectors m and m
    // + k in block q = m / 2k, with the network's form for q.
    template <std::uint32_t M>
    [[gnu::always_inline]] static void wholeVectorSpans(C (&x)[M], const float *twRe, const float *twIm, V c) {
#pragma GCC unroll 4
        for (std::uint32_t k = 1; k < M; k *= 2)
#pragma GCC unroll 16
            for (std::uint32_t m = 0; m < M; ++m)
                if ((m & k) == 0) {
                    const std::uint32_t q = m / (2 * k);
                    const C a = x[m], b = x[m + k];
                    x[m] = add(a, b);
                    switch (q) {
                        case 0: x[m + k] = UnitForm<F>{}(a, b); break;
                        case 1: x[m + k] = MinusIForm<F>{}(a, b); break;
                        case 2: x[m + k] = EighthForm<F>{c}(a, b); break;
                        case 3: x[m + k] = ThreeEighthsForm<F>{c}(a, b); break;
                        default: x[m + k] = generalForm<F>(twRe, twIm, q)(a, b);
                    }
                }
    }

    // The spans from 64 on, K at a time in registers: four passes in one
    // sweep at 1024 points, three and two at 2048, three and three at 4096,
    // four and three at 8192 (the network's own schedule takes them two at
    // a time).
    static void laterSpans(std::uint32_t n, float *re, float *im, const float *twRe,
                           const float *twIm) {
        if (n == 1024) return spansInRegisters<4>(n, 64, re, im, twRe, twIm);
        if (n == 8192) {
            spansInRegisters<4>(n, 64, re, im, twRe, twIm);
            return spansInRegisters<3>(n, 1024, re, im, twRe, twIm);
        }
        spansInRegisters<3>(n, 64, re, im, twRe, twIm);
        if (n == 2048) spansInRegisters<2>(n, 512, re, im, twRe, twIm);
        else spansInRegisters<3>(n, 512, re, im, twRe, twIm);
    }

    // The passes with spans S, 2S, .. 2^(K-1) S on n points: each lane's
    // 2^K points j + mS, m < 2^K, of block B (2^K S points) meet only
    // each other there. Pass k's butterfly (m, m + 2^k) lies in block q =
    // 2^(K-k-1) B + m / 2^(k+1), the same in every lane, and gets the
    // network's form for q; from B = 4 on every q is 4 or more.
    template <std::uint32_t K>
    static void spansInRegisters(std::uint32_t n, std::uint32_t S, float *re, float *im,
                                 const float *twRe, const float *twIm) {
        const V c = F::broadcast(twRe + 2);
        for (std::uint32_t B = 0; B < (n >> K) / S; ++B) {
            if (B < 4) blockInRegisters<K, true>(B, S, re, im, twRe, twIm, c);
            else blockInRegisters<K, false>(B, S, re, im, twRe, twIm, c);
        }
    }
    template <std::uint32_t K, bool Special>
    static void blockInRegisters(std::uint32_t B, std::uint32_t S, float *re, float *im,
                                 const float *twRe, const float *twIm, V c) {
        constexpr std::uint32_t M = 1u << K;
        for (std::uint32_t j = 0; j < S; j += 16) {
            float *const r = re + M * S * B + j, *const i = im + M * S * B + j;
            C x[M];
#pragma GCC unroll 16
            for (std::uint32_t m = 0; m < M; ++m)
                x[m] = {F::loadUnaligned(r + m * S), F::loadUnaligned(i + m * S)};
#pragma GCC unroll 4
            for (std::uint32_t k = 0; k < K; ++k)
#pragma GCC unroll 16
                for (std::uint32_t m = 0; m < M; ++m)
                    if ((m & (1u << k)) == 0) {
                        const std::uint32_t q = (B << (K - k - 1)) + (m >> (k + 1));
                        const C a = x[m], b = x[m + (1u << k)];
                        x[m] = add(a, b);
                        C &low = x[m + (1u << k)];
                        if (!Special || q >= 4) low = generalForm<F>(twRe, twIm, q)(a, b);
                        else if (q == 0) low = UnitForm<F>{}(a, b);
                        else if (q == 1) low = MinusIForm<F>{}(a, b);
                        else if (q == 2) low = EighthForm<F>{c}(a, b);
                        else low = ThreeEighthsForm<F>{c}(a, b);
                    }
#pragma GCC unroll 16
            for (std::uint32_t m = 0; m < M; ++m) {
                F::storeUnaligned(r + m * S, x[m].re);
                F::storeUnaligned(i + m * S, x[m].im);
            }
        }
    }

    // The chunks of group h (see the top).
    struct Geometry {
        std::uint32_t chunks, groups, chunkBits;
        Geometry(std::uint32_t n, std::uint32_t P) : chunks(n / P), groups(n / P / 16), chunkBits(log2Of(n / P)) {}
        void chunksOf(std::uint32_t h, std::uint32_t (&chunk)[16]) const {
            for (std::uint32_t l = 0; l < 16; ++l) chunk[l] = reverseBits(16 * h + l, chunkBits);
        }
    };

    // First vector of span S's blocks in a group's P - 1.
    template <std::uint32_t P>
    static constexpr std::uint32_t offsetOf(std::uint32_t span) { return P - P / span; }

    template <std::uint32_t P>
    static void transposeTable(std::uint32_t n, const float *twRe, const float *twIm, Table &table) {
        const Geometry g(n, P);
        const float *const tw[2] = {twRe, twIm};
        for (std::uint32_t i = 0; i < P; ++i) table.row[i] = reverseBits(i, log2Of(P)) * g.chunks;
        for (std::uint32_t h = 0; h < g.groups; ++h) {
            GroupTable &group = table.group[h];
            std::uint32_t(&chunk)[16] = group.chunk;
            g.chunksOf(h, chunk);
            group.special = false;
            for (std::uint32_t c = 0; c < 4; ++c) group.chunkLane[c] = 0;
            for (std::uint32_t l = 0; l < 16; ++l)
                if (chunk[l] < 4) {
                    group.chunkLane[chunk[l]] = static_cast<F::Mask>(1u << l);
                    group.special = true;
                }
            for (int part = 0; part < 2; ++part) {
                float *out = group.v[part];
                for (std::uint32_t span = 1; span < P; span *= 2) {
                    const std::uint32_t blocks = P / (2 * span);
                    for (std::uint32_t first = 0; first < blocks; first += 16)
                        transposeRows(tw[part], chunk, blocks, first,
                                      out + 16 * (offsetOf<P>(span) + first),
                                      blocks - first < 16 ? blocks - first : 16);
                }
            }
        }
    }

    // Sixteen rows (chunk l's floats from stride * C(l) + first on, `keep`
    // of them: nothing past the table's n/2 is read), transposed; the first
    // `keep` columns to out, a vector each.
    static void transposeRows(const float *tw, const std::uint32_t (&chunk)[16], std::uint32_t stride,
                              std::uint32_t first, float *out, std::uint32_t keep) {
        const F::Mask lanes = static_cast<F::Mask>((1u << keep) - 1u);
        V r[16];
        for (int l = 0; l < 16; ++l) r[l] = F::loadLanes(lanes, tw + stride * chunk[l] + first);
        radix4::transposeSixteen<F>(r);
        for (std::uint32_t c = 0; c < keep; ++c) F::storeUnaligned(out + 16 * c, r[c]);
    }

    // One group's twiddles and the lanes of chunks 0 .. 3.
    struct Group {
        const float *tw[2];
        const F::Mask *chunkLane;
        V c;  // T[2]'s real part, the factor of the eighth forms
    };
    // The group of the sizes that have one (up to 256 points).
    static Group onlyGroup(const Table &table, const float *twRe) {
        return {{table.group[0].v[0], table.group[0].v[1]}, table.group[0].chunkLane, F::broadcast(twRe + 2)};
    }
    // The start of runWhole32 .. runWhole128: the source rows (point m of
    // every chunk from row[m] on) and the spans inside the chunks; the one
    // group's twiddles returned.
    template <std::uint32_t P>
    [[gnu::always_inline]] static Group chunkSpans(C (&x)[P], const float *srcRe, const float *srcIm,
                                                   const Table &table, const float *twRe) {
        const Group g = onlyGroup(table, twRe);
        loadRows(x, srcRe, srcIm, table.row);
        passes<P, true, 1>(x, 0, g);
        return g;
    }

    // Butterfly of span S, block j of each lane's chunk, on a and b. In a
    // group that holds one of chunks 0 .. 3 (Special), the forms they may
    // need are put in their lanes (in none, where the chunk is in another
    // group); span and j are constants once the loops are unrolled, so
    // which forms those are is known without a branch.
    template <std::uint32_t P, bool Special>
    [[gnu::always_inline]] static void butterfly(C &a, C &b, std::uint32_t span, std::uint32_t j, const Group &g) {
        const std::uint32_t at = 16 * (offsetOf<P>(span) + j);
        const C w{F::loadUnaligned(g.tw[0] + at), F::loadUnaligned(g.tw[1] + at)};
        const C sum = add(a, b);
        C low = GeneralForm<F>{w}(a, b);
        if constexpr (Special) {
#pragma GCC unroll 4
            for (std::uint32_t chunk = 0; chunk < 4; ++chunk) {
                const std::uint32_t q = P / (2 * span) * chunk + j;
                if (span < 4 || q >= 4) continue;
                const C form = ownForm(q, g.c, a, b);
                const F::Mask lane = g.chunkLane[chunk];
                low = {F::blend(lane, low.re, form.re), F::blend(lane, low.im, form.im)};
            }
        }
        a = sum;
        b = low;
    }
    [[gnu::always_inline]] static C ownForm(std::uint32_t q, V c, C a, C b) {
        switch (q) {
            case 0: return UnitForm<F>{}(a, b);
            case 1: return MinusIForm<F>{}(a, b);
            case 2: return EighthForm<F>{c}(a, b);
            default: return ThreeEighthsForm<F>{c}(a, b);
        }
    }

    // The passes with spans D, 2D, .. (M/2) D on points base + m D, m < M.
    // With D = 8 and base < 8 every block number is (8m) / 2S, a constant
    // (with D = 1, base is one once the caller's loop is unrolled).
    template <std::uint32_t P, bool Special, std::uint32_t D, std::uint32_t M>
    [[gnu::always_inline]] static void passes(C (&x)[M], std::uint32_t base, const Group &g) {
        constexpr bool kConstant = D == 8;
#pragma GCC unroll 4
        for (std::uint32_t k = 1; k < M; k *= 2)
#pragma GCC unroll 8
            for (std::uint32_t m = 0; m < M; ++m)
                if ((m & k) == 0) {
                    const std::uint32_t span = k * D;
                    const std::uint32_t j = kConstant ? m * D / (2 * span) : (base + m * D) / (2 * span);
                    butterfly<P, Special>(x[m], x[m + k], span, j, g);
                }
    }

    // Point i of a group's chunks, real (part 0) and imaginary: one vector
    // each, as floats.
    struct Points {
        alignas(64) float v[2][64 * 16];
        float *at(int part, std::uint32_t i) { return v[part] + 16 * i; }
    };

    template <std::uint32_t M>
    [[gnu::always_inline]] static void load(C (&x)[M], Points &points, std::uint32_t first,
                                            std::uint32_t stride) {
#pragma GCC unroll 8
        for (std::uint32_t m = 0; m < M; ++m)
            x[m] = {F::loadUnaligned(points.at(0, first + m * stride)),
                    F::loadUnaligned(points.at(1, first + m * stride))};
    }
    template <std::uint32_t M>
    [[gnu::always_inline]] static void store(const C (&x)[M], Points &points, std::uint32_t first,
                                             std::uint32_t stride) {
#pragma GCC unroll 8
        for (std::uint32_t m = 0; m < M; ++m) {
            F::storeUnaligned(points.at(0, first + m * stride), x[m].re);
            F::storeUnaligned(points.at(1, first + m * stride), x[m].im);
        }
    }

    // Spans 1, 2 and 4 on eight points of the chunks at a time, straight
    // from the source; then the spans 8 .. P/2 on the P/8 points j, j + 8,
    // .. of the chunks at a time.
    template <std::uint32_t P, bool Special>
    static void group(const std::uint32_t (&row)[64], std::uint32_t h, const float *srcRe,
                      const float *srcIm, Points &points, const Group &g) {
#pragma GCC unroll 8
        for (std::uint32_t base = 0; base < P; base += 8) {
            C x[8];
#pragma GCC unroll 8
            for (std::uint32_t m = 0; m < 8; ++m)
                x[m] = {F::loadUnaligned(srcRe + row[base + m] + 16 * h),
                        F::loadUnaligned(srcIm + row[base + m] + 16 * h)};
            passes<P, Special, 1>(x, base, g);
            store(x, points, base, 1);
        }
        for (std::uint32_t j = 0; j < 8; ++j) {
            C x[P / 8];
            load(x, points, j, 8);
            passes<P, Special, 8>(x, j, g);
            store(x, points, j, 8);
        }
    }

    // The copy of src into dst in bit-reversed order and the passes with
    // spans 1 .. P/2; n fits.
    template <std::uint32_t P>
    static void run(std::uint32_t n, const float *srcRe, const float *srcIm, float *dstRe,
                    float *dstIm, const float *twRe, const Table &table) {
        float *const dst[2] = {dstRe, dstIm};
        const std::uint32_t(&row)[64] = table.row;
        Points points;
        for (std::uint32_t h = 0; h < n / P / 16; ++h) {
            const GroupTable &lanes = table.group[h];
            const std::uint32_t(&chunk)[16] = lanes.chunk;
            const Group g{{lanes.v[0], lanes.v[1]}, lanes.chunkLane, F::broadcast(twRe + 2)};
            if (lanes.special) group<P, true>(row, h, srcRe, srcIm, points, g);
            else group<P, false>(row, h, srcRe, srcIm, points, g);
            // Out: rows 16s .. 16s+15 transposed are points 16s .. 16s+15
            // of each chunk.
            for (int part = 0; part < 2; ++part)
                for (std::uint32_t s = 0; s < P / 16; ++s) {
                    V r[16];
                    for (int l = 0; l < 16; ++l) r[l] = F::loadUnaligned(points.at(part, 16 * s + l));
                    radix4::transposeSixteen<F>(r);
                    for (int l = 0; l < 16; ++l) F::storeUnaligned(dst[part] + P * chunk[l] + 16 * s, r[l]);
                }
        }
    }
};

// With the group's points (8 KB) the groups on the stack stay within the
// stack that soafft.h promises.
static_assert(sizeof(ChunkLanes::GroupTable) * ChunkLanes::kStackGroups <= 40 * 1024);

}  // namespace radix2
}  // namespace SOAFFT_ISA_NS
}  // namespace soafft
