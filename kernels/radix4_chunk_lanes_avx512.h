// The plain radix-4 entries' bit-reversal copy and their networks' first
// passes in one trip, with one chunk per lane (AVX-512 build, x86-64
// backends): three passes on 64-point chunks from 1024 to 8192 points, two
// on 16-point chunks at 256 and 512 and then the others in registers too
// (described below for 64; runWhole for 16).
//
// With n = 2^B points and R = n/64 chunks, point i of chunk C (destination
// 64C + i) is source point rev6(i) R + rev_{B-6}(C). So for the sixteen
// chunks C(l) = rev_{B-6}(16h + l), l = 0 .. 15 (group h), point i of
// all of them is the sixteen source floats from rev6(i) R + 16h on, lane l
// of chunk C(l): one load, no lane moved. Every butterfly of the first pass
// (points 4t .. 4t+3 of a chunk), of quarter-span 4 and of 16 then works
// across vectors, lane by lane, each lane with its own chunk's triple
// (16C + t, 4C + t, C). Only the chunks' way out moves lanes: 16 x 16
// transpositions put each chunk's points back in its 64 places.
//
// The lanes' triples are the table's, transposed the same way: the runner
// does that once per call (Table), as it builds the table once, and every
// repetition reads them from there. Up to 4096 points the transposed table
// (four groups, 32 KB) is on the stack, at 8192 on the heap (64 KB); where
// that finds no memory, the entry copies and runs its network apart. Each
// lane performs exactly the operations of the network on the same
// operands; only the moves and their order differ, so the destination gets
// the same bits.
//
// The copy moves here what the separate copy moves and writes the same
// destination; the vector passes that follow are the network's own
// (difRadix4Leaf with a leaf that finds its passes done).
//
// The pair networks' cache-control twins take the same trips with a Prefetch
// policy other than NoPrefetch: the trip then names every line that the
// cache-control copy and network apart name, as often as they name it (see
// TripHints), each hint beside the work that stands for its step. Only
// hints are added; no value changes.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>

#include "dispatch/isa.h"
#include "kernels/lanes.h"
#include "kernels/radix4_first_pass_double.h"
#include "kernels/radix4_pair_leaf16.h"
#include "kernels/radix4_pair_leaf64_avx512.h"
#include "kernels/radix4_passes.h"
#include "reorder/bit_reversed_index.h"
#include "reorder/register_copy_avx512.h"
#include "simd/avx512.h"
#include "simd/cache_control.h"
#include "simd/vec.h"

namespace soafft {
inline namespace SOAFFT_ISA_NS {
namespace radix4 {

// Rows r[0 .. 15] become columns: lane l of r[c] is lane c of row l.
template <class F>
[[gnu::always_inline]] inline void transposeSixteen(typename F::V (&r)[16]) {
    using V = typename F::V;
    V t[16], u[16];
    for (int k = 0; k < 8; ++k) {
        t[2 * k] = F::unpackLo(r[2 * k], r[2 * k + 1]);
        t[2 * k + 1] = F::unpackHi(r[2 * k], r[2 * k + 1]);
    }
    // u[4k + j], group g: rows 4k .. 4k+3 of column 4g + j.
    for (int k = 0; k < 4; ++k) {
        u[4 * k + 0] = F::joinLo(t[4 * k], t[4 * k + 2]);
        u[4 * k + 1] = F::joinHi(t[4 * k], t[4 * k + 2]);
        u[4 * k + 2] = F::joinLo(t[4 * k + 1], t[4 * k + 3]);
        u[4 * k + 3] = F::joinHi(t[4 * k + 1], t[4 * k + 3]);
    }
    for (int j = 0; j < 4; ++j) {
        V evenLow, oddLow, evenHigh, oddHigh;
        F::unzipGroups(u[j], u[4 + j], evenLow, oddLow);
        F::unzipGroups(u[8 + j], u[12 + j], evenHigh, oddHigh);
        F::unzipGroups(evenLow, evenHigh, r[j], r[8 + j]);
        F::unzipGroups(oddLow, oddHigh, r[4 + j], r[12 + j]);
    }
}

// The hints of the copy and the pair network apart, for the trips: the
// copy's (reorder/) one at the start of each of its four source streams
// (both arrays' halves) and one per 16-float source row it reads, the
// control's distance ahead; the network's entry hints and those of its
// passes, each line a pass's steps name once (PairChunkHints, hintStep),
// the 64-point leaf's start hints and, where the trip does the passes after
// it too (256 and 512 points), theirs.
template <class Lanes, class Prefetch>
struct TripHints {
    static constexpr bool kAny = Prefetch::kHints;
    // The SSE twin's copy streams its stores: it keeps its copy and
    // network apart.
    static_assert(!kAny || !Lanes::kSseNetwork, "the pair networks' hints only");

    // Once per call: the copy's stream starts and the network's leaf's start
    // hints (quarter-spans 4 and 16 of block 0).
    [[gnu::always_inline]] static void start(std::uint32_t n, const float *srcRe, const float *srcIm, const float *dstRe,
                      const float *dstIm) {
        if constexpr (kAny) {
            const float *const streams[] = {srcRe, srcIm, srcRe + n / 2, srcIm + n / 2};
            for (const float *stream : streams) Prefetch::at(stream);
            for (std::uint32_t L = 4; L <= 16; L *= 4) {
                for (std::uint32_t q = 0; q < 4; ++q) Prefetch::at(dstRe + q * L);
                for (std::uint32_t q = 0; q < 4; ++q) Prefetch::at(dstIm + q * L);
            }
        }
    }
    // The network's entry hints, where the trip does all its passes.
    [[gnu::always_inline]] static void entry(const float *dstRe, const float *dstIm, const float *twRe, const float *twIm) {
        const float *const streams[] = {dstRe, dstIm, twRe, twIm};
        for (const float *stream : streams) Prefetch::at(stream);
    }
    // The copy's hint for the source row it reads from `row` (16 floats).
    [[gnu::always_inline]] static void row(const float *row) { Prefetch::ahead(row); }
    // The 64-point leaf's first pass on chunk c, and one of its vector
    // passes (quarter-span 4 or 16) there.
    [[gnu::always_inline]] static void firstPass(const float *dstRe, const float *dstIm, const float *twRe,
                          const float *twIm, std::uint32_t c) {
        PairChunkHints::firstPass<Prefetch, 1>(dstRe, dstIm, twRe, twIm, c);
    }
    [[gnu::always_inline]] static void leafPass(const float *dstRe, const float *dstIm, std::uint32_t c) {
        PairChunkHints::vectorPass<Prefetch, 1>(dstRe, dstIm, c);
    }
    // At 256 and 512 points: block b (256 points) of the pass of
    // quarter-span 64, as the network's vector passes place them.
    [[gnu::always_inline]] static void pass64(const float *dstRe, const float *dstIm, std::uint32_t b) {
        if constexpr (kAny) {
            if (b == 0) {
                for (std::uint32_t q = 0; q < 4; ++q) Prefetch::at(dstRe + 64 * q);
                for (std::uint32_t q = 0; q < 4; ++q) Prefetch::at(dstIm + 64 * q);
            }
            for (std::uint32_t p = 256 * b; p < 256 * b + 64; p += Lanes::kFloats)
                stepHints<Lanes, Prefetch>(dstRe + p, dstIm + p, 64, p == 0);
        }
    }
    // At 512 points: the final radix-2 pass's, on floats j .. j+15 of
    // each half.
    [[gnu::always_inline]] static void finalStart(const float *dstRe, const float *dstIm, std::uint32_t h) {
        const float *const streams[] = {dstRe, dstRe + h, dstIm, dstIm + h};
        for (const float *stream : streams) Prefetch::at(stream);
    }
    [[gnu::always_inline]] static void finalStep(const float *dstRe, const float *dstIm, std::uint32_t j, std::uint32_t h) {
        const float *const parts[] = {dstRe, dstIm};
        for (const float *part : parts) {
            hintStep<Lanes, Prefetch>(part + j, j != 0);
            hintStep<Lanes, Prefetch>(part + j + h, true);
        }
    }
};

// The leaf of difRadix4Leaf after ChunkLanesOf: its passes, on chunks of
// Span points, are done.
template <std::uint32_t Span>
struct PassesDoneLeaf {
    static constexpr std::uint32_t kSpan = Span;
    template <class Prefetch>
    static void run(std::uint32_t, std::uint32_t, float *, float *, const float *, const float *) {}
};

// Butterfly: the first pass's (Butterfly3DN, Butterfly3DNE, or
// ButterflyWidened for the SSE network); Lanes: the network's vector lanes
// (16 floats); Passes: the passes done in the lanes, on chunks of 4^Passes
// points: 3 (64-point chunks) from 1024 to 8192 points, the vector passes
// after them; 2 (16-point chunks) at 256 and 512, where there are only
// four or eight of 64 points but 256 points are 32 registers: the passes
// after them follow there too (runWhole). (At 512, two passes on 16-point
// chunks with the rest as vector passes in memory were slower than the copy
// and the 64-point leaf apart.)
template <class Butterfly, class Lanes, unsigned Passes>
struct ChunkLanesOf {
    using F = FloatVec<16>;
    using V = F::V;
    static constexpr std::uint32_t kChunk = 1u << (2 * Passes);
    // Up to 8192 points: there the trip takes 0.75 to 0.83 times as long as
    // the copy and the network apart (e2 to e7, AMD EPYC Zen 5); from 16384
    // on it took 0.94 to 1.05 times as long, entry by entry (2^17 to 2^20:
    // up to 1.3 times), with a table of 8 bytes a point beside the arrays.
    static constexpr std::uint32_t kSmallest = 16 * kChunk, kLargest = Passes == 3 ? 8192 : 512;
    static bool fits(std::uint32_t n) { return n >= kSmallest && n <= kLargest; }
    // Groups whose table goes on the stack; above, on the heap.
    static constexpr std::uint32_t kStackGroups = Passes == 3 ? 4 : 2;

    // Copy and network `loops` times, with the hints of Prefetch; n fits.
    // False, having done nothing, where the table finds no memory.
    template <class Prefetch>
    static bool repeat(std::uint32_t n, const float *srcRe, const float *srcIm, float *dstRe,
                       float *dstIm, const float *twRe, const float *twIm, std::int32_t loops);

    // Per group and array, the pass of quarter-span L's triples: kChunk /
    // (4L) of them a chunk, from vector tableAt(L) on (vector 3t + m:
    // component m of the chunk's triple t in that pass).
    static constexpr std::uint32_t triplesOf(std::uint32_t L) { return kChunk / (4 * L); }
    static constexpr std::uint32_t tableAt(std::uint32_t L) {
        std::uint32_t at = 0;
        for (std::uint32_t k = 1; k < L; k *= 4) at += 3 * triplesOf(k);
        return at;
    }
    static constexpr std::uint32_t kGroup = tableAt(kChunk);
    // Floats, moved as unaligned vectors: a vector-typed stack object
    // needs the stack aligned to 64 bytes, which the Windows x64 build's
    // compiler does not do.
    // With them, the group's chunks and where point i of the chunks starts
    // in the source, worked out once per call as well.
    struct Group {
        // At 256 and 512, the first-pass triples as doubles, where the
        // butterfly widens its operands (empty otherwise). Not from 1024:
        // four groups' would take 48 KB, beyond the stack soafft.h
        // promises; there the butterfly widens the floats as it loads them.
        // First in the group: behind its floats (and 64 bytes of chunk
        // numbers), the SSE entry took twice as long at 512 points with the
        // same code, and padding the floats by 1 or 2 KiB mended it too; we
        // read it as the triples' loads waiting on stack stores 4 KiB away.
        using Wide = WidenedTriples<std::conditional_t<Passes == 2, Butterfly, void>,
                                    3 * triplesOf(1)>;
        [[no_unique_address]] Wide wide;
        alignas(64) float v[2][kGroup * 16];
        std::uint32_t chunk[16];
    };
    struct Table {
        std::uint32_t row[kChunk];
        Group *group;  // n / kSmallest of them
    };

    // The copy of src into dst in bit-reversed order and the first passes,
    // with the hints of Prefetch (TripHints; twRe/twIm: the table of n/4
    // triples they name); n fits. Each of the sixteen steps of a pass
    // (first-pass butterflies, then those of quarter-span 4 and 16) issues
    // the hints of one chunk of the group for that pass.
    template <class Prefetch>
    static void run(std::uint32_t n, const float *srcRe, const float *srcIm, float *dstRe,
                    float *dstIm, const Table &table, const float *twRe, const float *twIm) {
        static_assert(kChunk / 4 == 16, "a pass's steps, one per chunk of the group");
        using Hints = TripHints<Lanes, Prefetch>;
        const float *const src[2] = {srcRe, srcIm};
        float *const dst[2] = {dstRe, dstIm};
        const std::uint32_t(&row)[kChunk] = table.row;
        Hints::start(n, srcRe, srcIm, dstRe, dstIm);
        for (std::uint32_t h = 0; h < n / kSmallest; ++h) {
            const std::uint32_t(&chunk)[16] = table.group[h].chunk;
            const float *tw[2] = {table.group[h].v[0], table.group[h].v[1]};
            Points x;
            for (std::uint32_t s = 0; s < kChunk / 16; ++s)
                firstTwoPasses<Prefetch>(x, s, src, h, row, chunk, tw, dstRe, dstIm, twRe, twIm);
            for (std::uint32_t L = 16; L < kChunk; L *= 4)
                for (std::uint32_t t = 0; t < triplesOf(L); ++t) {
                    const TwiddleLanes<Lanes> w = twiddles(tw, tableAt(L) + 3 * t);
                    for (std::uint32_t j = 0; j < L; ++j) {
                        Hints::leafPass(dstRe, dstIm, chunk[L * t + j]);
                        step(x, 4 * L * t + j, L, w);
                    }
                }
            // Out: rows 16s .. 16s+15 transposed are points 16s .. 16s+15
            // of each chunk.
            for (int part = 0; part < 2; ++part)
                for (std::uint32_t s = 0; s < kChunk / 16; ++s) {
                    V r[16];
                    for (int l = 0; l < 16; ++l) r[l] = F::loadUnaligned(x.at(part, 16 * s + l));
                    transposeSixteen<F>(r);
                    for (int l = 0; l < 16; ++l)
                        F::storeUnaligned(dst[part] + kChunk * chunk[l] + 16 * s, r[l]);
                }
        }
    }

    // The lanes' triples from the table of n/4 triples; n fits.
    static void transposeTable(std::uint32_t n, const float *twRe, const float *twIm, Table &table) {
        const Geometry g(n);
        const float *const tw[2] = {twRe, twIm};
        for (std::uint32_t i = 0; i < kChunk; ++i) table.row[i] = g.sourceRow(i);
        for (std::uint32_t h = 0; h < g.groups; ++h) {
            Group &group = table.group[h];
            std::uint32_t(&chunk)[16] = group.chunk;
            g.chunksOf(h, chunk);
            for (int part = 0; part < 2; ++part) {
                float *out = group.v[part];
                // Chunk C's triples of the pass: 3 triplesOf(L) floats from
                // that many times C on, sixteen columns at a time.
                for (std::uint32_t L = 1; L < kChunk; L *= 4) {
                    const std::uint32_t floats = 3 * triplesOf(L);
                    for (std::uint32_t c = 0; c < floats; c += 16)
                        transposeRows(tw[part], chunk, floats, c, out + 16 * (tableAt(L) + c),
                                      floats - c < 16 ? floats - c : 16);
                }
            }
            group.wide.fill({group.v[0], group.v[1]});
        }
    }

private:
    struct Geometry {
        std::uint32_t bits, groups, chunks;
        explicit Geometry(std::uint32_t n) : bits(log2Of(n)), groups(n / (16 * kChunk)), chunks(n / kChunk) {}
        std::uint32_t sourceRow(std::uint32_t i) const { return reverseBits(i, 2 * Passes) * chunks; }
        void chunksOf(std::uint32_t h, std::uint32_t (&chunk)[16]) const {
            for (std::uint32_t l = 0; l < 16; ++l)
                chunk[l] = Passes == 2 ? 16 * h + reverseBits(pointOfLane(chunks == 32, l), 4)
                                       : reverseBits(16 * h + l, bits - 2 * Passes);
        }
    };

    // Point i of a group's chunks, real (part 0) and imaginary: one vector
    // each, as floats (see Table).
    struct Points {
        alignas(64) float v[2][kChunk * 16];
        float *at(int part, std::uint32_t i) { return v[part] + 16 * i; }
    };

    // Points 16s .. 16s+15 of the group's chunks through the first pass and
    // the pass of quarter-span 4 in registers (the block of quarter-span 4
    // that they make up), stored once: lane by lane the sixteen meet only
    // each other in both passes. Each butterfly keeps its operands, its
    // lane's triple and its operations; the hints are those of the steps
    // it stands for (four first-pass steps, four of quarter-span 4).
    template <class Prefetch>
    [[gnu::always_inline]] static void firstTwoPasses(Points &x, std::uint32_t s,
                                                      const float *const (&src)[2], std::uint32_t h,
                                                      const std::uint32_t (&row)[kChunk],
                                                      const std::uint32_t (&chunk)[16],
                                                      const float *const (&tw)[2], const float *dstRe,
                                                      const float *dstIm, const float *twRe,
                                                      const float *twIm) {
        using Hints = TripHints<Lanes, Prefetch>;
        V xr[16], xi[16];
#pragma GCC unroll 4
        for (std::uint32_t t = 0; t < 4; ++t) {
            const std::uint32_t first = 16 * s + 4 * t;
            SplitQuad<Lanes> q;
            if constexpr (WidensOperands<Butterfly>) {
                Butterfly::runFromMemory(
                    [&](unsigned part, unsigned k) { return src[part] + row[first + k] + 16 * h; },
                    [&](unsigned part, unsigned m) { return tw[part] + 16 * (3 * (4 * s + t) + m); }, q);
            } else {
#pragma GCC unroll 4
                for (std::uint32_t k = 0; k < 4; ++k) {
                    const float *re = src[0] + row[first + k] + 16 * h;
                    const float *im = src[1] + row[first + k] + 16 * h;
                    Hints::row(re);
                    q.re[k] = F::loadUnaligned(re);
                    Hints::row(im);
                    q.im[k] = F::loadUnaligned(im);
                }
                Hints::firstPass(dstRe, dstIm, twRe, twIm, chunk[4 * s + t]);
                Butterfly::template run<Lanes>(q, twiddles(tw, 3 * (4 * s + t)));
            }
#pragma GCC unroll 4
            for (std::uint32_t k = 0; k < 4; ++k) {
                xr[4 * t + k] = q.re[k];
                xi[4 * t + k] = q.im[k];
            }
        }
        const std::uint32_t at4 = tableAt(4) + 3 * s;
#pragma GCC unroll 4
        for (std::uint32_t j = 0; j < 4; ++j) {
            Hints::leafPass(dstRe, dstIm, chunk[4 * s + j]);
            SplitQuad<Lanes> q;
#pragma GCC unroll 4
            for (std::uint32_t k = 0; k < 4; ++k) {
                q.re[k] = xr[j + 4 * k];
                q.im[k] = xi[j + 4 * k];
            }
            butterfly<Lanes>(q, twiddles(tw, at4));
            put(x, q, 16 * s + j, 4);
        }
    }

    // Which of the sixteen source floats a row of a 256-point half takes
    // lands in lane l: all in order at 256; at 512, where a half takes every
    // other float, as evens/odds of the row's two vectors leave them.
    static constexpr std::uint32_t pointOfLane(bool halves, std::uint32_t l) {
        return !halves ? l : (l % 4 < 2 ? 0 : 8) + 2 * (l / 4) + (l & 1);
    }

    // Every pass at 256 points, and at 512 every radix-4 pass of each half
    // (block b: the even source points for b = 0, the odd for 1, the
    // chunks 16b .. 16b+15) and the final radix-2 pass, all in registers as
    // far as they go. Point i of chunk 16b + rev4(j) is point 16 rev4(i) + j
    // of the half, and lane l holds j = pointOfLane(l); the first two passes
    // lane-wise as in run. After the transposition, points 16C .. 16C+15 of
    // the half are in vector C; blocks of quarter-span 16 are chunks 4k ..
    // 4k+3 of the half (triple 4b + k), the last radix-4 pass's butterflies
    // chunks j, j+4, j+8, j+12 (triple b), each triple broadcast as the
    // vector passes have it. Half 0 is stored; half 1 meets it in the final
    // pass.
    // With hints (TripHints), half b stands for the network's block b of
    // 256 points: its four 64-point chunks' leaf passes, its block of
    // quarter-span 64, and in half 1 the final radix-2 pass.
    template <bool Halves, class Prefetch>
    [[gnu::always_inline]] static void half(std::uint32_t b, const float *srcRe, const float *srcIm,
                                            float *dstRe, float *dstIm, const Table &table,
                                            const float *twRe, const float *twIm) {
        static_assert(kChunk == 16, "sixteen 16-point chunks a half");
        using Hints = TripHints<Lanes, Prefetch>;
        const Group &group = table.group[b];
        const float *const tw[2] = {group.v[0], group.v[1]};
        const float *const src[2] = {srcRe, srcIm};
        V x[2][16];
        // The butterflies inline: a call would take their quads through
        // memory (GCC leaves the widened one out of line otherwise).
        const auto quad = [&](std::uint32_t first, std::uint32_t stride,
                              auto &&operate) __attribute__((always_inline)) {
            SplitQuad<Lanes> q;
            for (std::uint32_t k = 0; k < 4; ++k) {
                q.re[k] = x[0][first + k * stride];
                q.im[k] = x[1][first + k * stride];
            }
            operate(q);
            for (std::uint32_t k = 0; k < 4; ++k) {
                x[0][first + k * stride] = q.re[k];
                x[1][first + k * stride] = q.im[k];
            }
        };
        // Each block's points loaded just before its first-pass butterfly:
        // all 32 loaded first would fill the registers the butterfly needs.
        // (The widened butterfly is the SSE network's, which hints nothing.)
#pragma GCC unroll 4
        for (std::uint32_t t = 0; t < 4; ++t) {
            if constexpr (WidensOperands<Butterfly> && !Halves) {
                SplitQuad<Lanes> q;
                Butterfly::runFromMemory(
                    [&](unsigned part, unsigned k) { return src[part] + 16 * reverseBits(4 * t + k, 4); },
                    [&](unsigned part, unsigned m) { return group.wide.at(part, 3 * t + m); }, q);
                for (std::uint32_t k = 0; k < 4; ++k) {
                    x[0][4 * t + k] = q.re[k];
                    x[1][4 * t + k] = q.im[k];
                }
                continue;
            }
            for (std::uint32_t i = 4 * t; i < 4 * t + 4; ++i)
                for (int part = 0; part < 2; ++part) {
                    if constexpr (Halves) {
                        // Both halves read the same rows; the copy reads each once.
                        const float *row = src[part] + 32 * reverseBits(i, 4);
                        if (b == 0) Hints::row(row);
                        const V lo = F::loadUnaligned(row);
                        if (b == 0) Hints::row(row + 16);
                        const V hi = F::loadUnaligned(row + 16);
                        x[part][i] = b == 0 ? F::evens(lo, hi) : F::odds(lo, hi);
                    } else {
                        const float *row = src[part] + 16 * reverseBits(i, 4);
                        Hints::row(row);
                        x[part][i] = F::loadUnaligned(row);
                    }
                }
            Hints::firstPass(dstRe, dstIm, twRe, twIm, 4 * b + t);
            quad(4 * t, 1, [&](SplitQuad<Lanes> &q) __attribute__((always_inline)) {
                if constexpr (WidensOperands<Butterfly>)
                    Butterfly::template run<Lanes>(q, group.wide.at(0, 3 * t), group.wide.at(1, 3 * t));
                else
                    Butterfly::template run<Lanes>(q, twiddles(tw, 3 * t));
            });
        }
        const TwiddleLanes<Lanes> w4 = twiddles(tw, tableAt(4));
#pragma GCC unroll 4
        for (std::uint32_t j = 0; j < 4; ++j) {
            Hints::leafPass(dstRe, dstIm, 4 * b + j);
            Hints::leafPass(dstRe, dstIm, 4 * b + j);
            quad(j, 4, [&](SplitQuad<Lanes> &q) __attribute__((always_inline)) {
                butterfly<Lanes>(q, w4);
            });
        }
        Hints::pass64(dstRe, dstIm, b);
        for (int part = 0; part < 2; ++part) {
            V r[16];
#pragma GCC unroll 16
            for (int l = 0; l < 16; ++l) r[l] = x[part][l];
            transposeSixteen<F>(r);
#pragma GCC unroll 16
            for (std::uint32_t l = 0; l < 16; ++l)
                x[part][reverseBits(pointOfLane(Halves, l), 4)] = r[l];
        }
#pragma GCC unroll 4
        for (std::uint32_t k = 0; k < 4; ++k) {
            const std::uint32_t triple = 4 * b + k;
            quad(4 * k, 1, [&](SplitQuad<Lanes> &q) __attribute__((always_inline)) {
                butterfly<Lanes>(q, broadcastTriple<Lanes>(twRe + 3 * triple, twIm + 3 * triple));
            });
        }
        const TwiddleLanes<Lanes> wLast = broadcastTriple<Lanes>(twRe + 3 * b, twIm + 3 * b);
#pragma GCC unroll 4
        for (std::uint32_t j = 0; j < 4; ++j)
            quad(j, 4, [&](SplitQuad<Lanes> &q) __attribute__((always_inline)) {
                butterfly<Lanes>(q, wLast);
            });
        float *const dst[2] = {dstRe, dstIm};
        if (b == 1) Hints::finalStart(dstRe, dstIm, 256);
#pragma GCC unroll 16
        for (std::uint32_t c = 0; c < 16; ++c) {
            if (b == 1) Hints::finalStep(dstRe, dstIm, 16 * c, 256);
            for (int part = 0; part < 2; ++part) {
                float *const out = dst[part] + 16 * c;
                if (b == 0) {
                    F::storeUnaligned(out, x[part][c]);
                } else {
                    const V lower = F::loadUnaligned(out);
                    F::storeUnaligned(out, Lanes::add(lower, x[part][c]));
                    F::storeUnaligned(out + 256, Lanes::sub(lower, x[part][c]));
                }
            }
        }
    }
    template <class Prefetch>
    static void runWhole(std::uint32_t n, const float *srcRe, const float *srcIm, float *dstRe,
                         float *dstIm, const Table &table, const float *twRe, const float *twIm) {
        TripHints<Lanes, Prefetch>::start(n, srcRe, srcIm, dstRe, dstIm);
        TripHints<Lanes, Prefetch>::entry(dstRe, dstIm, twRe, twIm);
        if (n == 256)
            return half<false, Prefetch>(0, srcRe, srcIm, dstRe, dstIm, table, twRe, twIm);
        half<true, Prefetch>(0, srcRe, srcIm, dstRe, dstIm, table, twRe, twIm);
        half<true, Prefetch>(1, srcRe, srcIm, dstRe, dstIm, table, twRe, twIm);
    }

    // Sixteen rows (chunk l's `width` floats from stride * C(l) + first
    // on: no read past the chunk's own), transposed; the first `width`
    // columns to out, a vector each.
    static void transposeRows(const float *tw, const std::uint32_t (&chunk)[16], std::uint32_t stride,
                              std::uint32_t first, float *out, std::uint32_t width) {
        const auto lanes = static_cast<F::Mask>((1u << width) - 1);
        V r[16];
        for (int l = 0; l < 16; ++l) r[l] = F::loadLanes(lanes, tw + stride * chunk[l] + first);
        transposeSixteen<F>(r);
        for (std::uint32_t c = 0; c < width; ++c) F::storeUnaligned(out + 16 * c, r[c]);
    }

    // The three components of vectors `at` .. at + 2.
    static TwiddleLanes<Lanes> twiddles(const float *const (&tw)[2], std::uint32_t at) {
        TwiddleLanes<Lanes> w;
        for (unsigned m = 0; m < 3; ++m) {
            w.c[m] = F::loadUnaligned(tw[0] + 16 * (at + m));
            w.s[m] = F::loadUnaligned(tw[1] + 16 * (at + m));
        }
        return w;
    }

    // Points first, first + stride, + 2 stride, + 3 stride.
    static void put(Points &x, const SplitQuad<Lanes> &q, std::uint32_t first, std::uint32_t stride) {
        for (std::uint32_t k = 0; k < 4; ++k) {
            F::storeUnaligned(x.at(0, first + k * stride), q.re[k]);
            F::storeUnaligned(x.at(1, first + k * stride), q.im[k]);
        }
    }
    static void step(Points &x, std::uint32_t first, std::uint32_t stride, const TwiddleLanes<Lanes> &w) {
        SplitQuad<Lanes> q;
        for (std::uint32_t k = 0; k < 4; ++k) {
            q.re[k] = F::loadUnaligned(x.at(0, first + k * stride));
            q.im[k] = F::loadUnaligned(x.at(1, first + k * stride));
        }
        butterfly<Lanes>(q, w);
        put(x, q, first, stride);
    }
};

// The table's transposition once, then each repetition in one trip and the
// network's vector passes.
template <class Butterfly, class Lanes, unsigned Passes>
template <class Prefetch>
bool ChunkLanesOf<Butterfly, Lanes, Passes>::repeat(std::uint32_t n, const float *srcRe,
                                                    const float *srcIm, float *dstRe, float *dstIm,
                                                    const float *twRe, const float *twIm,
                                                    std::int32_t loops) {
    Group onStack[kStackGroups];
    std::unique_ptr<Group[]> onHeap;
    Table table{{}, onStack};
    if (n / kSmallest > kStackGroups) {
        onHeap.reset(new (std::nothrow) Group[n / kSmallest]);
        if (!onHeap) return false;
        table.group = onHeap.get();
    }
    transposeTable(n, twRe, twIm, table);
    for (std::int32_t i = 0; i < loops; ++i) {
        if constexpr (Passes == 2) {
            runWhole<Prefetch>(n, srcRe, srcIm, dstRe, dstIm, table, twRe, twIm);
        } else {
            // The network's own entry hints come with its vector passes.
            run<Prefetch>(n, srcRe, srcIm, dstRe, dstIm, table, twRe, twIm);
            difRadix4Leaf<PassesDoneLeaf<kChunk>, Lanes, Prefetch>(n, dstRe, dstIm, twRe, twIm);
        }
    }
    return true;
}

// The plain networks' repetitions, and the pair networks' cache-control
// twins' with their hints, at 256 and 512 points (every pass in registers)
// and from 1024 to 8192 (copy and first three passes in one trip).
template <class Butterfly, class Lanes>
struct ChunkLanes {
    using Small = ChunkLanesOf<Butterfly, Lanes, 2>;
    using Large = ChunkLanesOf<Butterfly, Lanes, 3>;
    // At 64 and 128 points the 64-point leaf is the whole network (with
    // the final radix-2 pass at 128): the copy's registers go straight
    // into it (Leaf64Avx512::repeatWhole), with the hints of the twins.
    using Leaf = Leaf64Avx512<Butterfly, std::conditional_t<Lanes::kSseNetwork, SseChunkHints, PairChunkHints>>;
    static constexpr std::uint32_t kLeafWholeFrom = 64, kLeafWholeTo = 128;
    // At 16 points the copy's register goes straight into the quarters of
    // the whole network (the pair networks' 16-point leaf, or the SSE
    // network's first pass and its pass of quarter-span 4).
    static constexpr std::uint32_t kCopyIntoNetworkAt = 16;
    static constexpr std::uint32_t kWholeFrom = Small::kSmallest, kWholeTo = Small::kLargest,
                                   kSmallest = Large::kSmallest, kLargest = Large::kLargest;
    // With a group's points (8 KB) beside it, the table's groups on the
    // stack stay within the stack that soafft.h promises.
    static_assert(sizeof(typename Small::Group) * Small::kStackGroups <= 40 * 1024 &&
                  sizeof(typename Large::Group) * Large::kStackGroups <= 40 * 1024);

    // Copy and network `loops` times where n fits, with the hints of
    // Prefetch (the cache-control pair networks'; NoPrefetch: the plain
    // ones'); false, having done nothing, where it does not or where its
    // table finds no memory (the caller then copies and runs the network
    // apart).
    template <class Prefetch = NoPrefetch>
    static bool repeat(std::uint32_t n, const float *srcRe, const float *srcIm, float *dstRe,
                       float *dstIm, const float *twRe, const float *twIm, std::int32_t loops) {
        if (n == kCopyIntoNetworkAt) {
            if constexpr (Lanes::kSseNetwork)
                repeatSse16(srcRe, srcIm, dstRe, dstIm, twRe, twIm, loops);
            else
                repeatWhole16<Prefetch>(srcRe, srcIm, dstRe, dstIm, twRe, twIm, loops);
            return true;
        }
        if (n == 64) {
            Leaf::template repeatWhole<reorder::RegisterCopy<4>, 1, Prefetch>(srcRe, srcIm, dstRe, dstIm,
                                                                             twRe, twIm, loops);
            return true;
        }
        if (n == 128) {
            Leaf::template repeatWhole<reorder::RegisterCopy<8>, 2, Prefetch>(srcRe, srcIm, dstRe, dstIm,
                                                                             twRe, twIm, loops);
            return true;
        }
        if (Small::fits(n))
            return Small::template repeat<Prefetch>(n, srcRe, srcIm, dstRe, dstIm, twRe, twIm, loops);
        if (Large::fits(n))
            return Large::template repeat<Prefetch>(n, srcRe, srcIm, dstRe, dstIm, twRe, twIm, loops);
        return false;
    }

private:
    // The 16-point copy of one array (one register, hinted as the copy
    // hints it), its four 16-byte groups: points 4q .. 4q + 3 in q[q].
    template <class Prefetch>
    [[gnu::always_inline]] static void copiedQuarters(const float *src, FloatVec<4>::V (&q)[4]) {
        using F = FloatVec<16>;
        reorder::RegisterCopy<1>::permuted<Prefetch>(src, [&](std::uint32_t, F::V v) {
            q[0] = F::group<0>(v), q[1] = F::group<1>(v), q[2] = F::group<2>(v), q[3] = F::group<3>(v);
        });
    }

    // The SSE network at 16 points, as its leaf does it there: the copy's
    // register's four groups are the first pass's four blocks, widened into
    // double lanes (one block a lane), through the butterfly in double and
    // back; then the pass of quarter-span 4, a quarter a block.
    static void repeatSse16(const float *srcRe, const float *srcIm, float *re, float *im,
                            const float *twRe, const float *twIm, std::int32_t loops) {
        using DL = DoubleLanes<4>;
        using Quad = SseLanes<4>;
        for (std::int32_t r = 0; r < loops; ++r) {
            typename DL::Block blocks[2][4];
            copiedQuarters<NoPrefetch>(srcRe, blocks[0]);
            copiedQuarters<NoPrefetch>(srcIm, blocks[1]);
            SplitQuad<DL> x;
            TwiddleLanes<DL> w;
            DL::toLanes(blocks[0], x.re);
            DL::toLanes(blocks[1], x.im);
            DL::twiddles(twRe, w.c);
            DL::twiddles(twIm, w.s);
            butterfly<DL>(x, w);
            SplitQuad<Quad> y;
            DL::toBlocks(x.re, y.re);
            DL::toBlocks(x.im, y.im);
            butterfly<Quad>(y, broadcastTriple<Quad>(twRe, twIm));
            for (unsigned q = 0; q < 4; ++q) Quad::store(re + 4 * q, y.re[q]), Quad::store(im + 4 * q, y.im[q]);
        }
    }

    // The 16-point copy (one register an array) and the 16-point leaf, the
    // whole network there, with the copy's hints and then the network's (its
    // entry hints, the leaf's start hints and its chunk's).
    template <class Prefetch>
    static void repeatWhole16(const float *srcRe, const float *srcIm, float *re, float *im,
                              const float *twRe, const float *twIm, std::int32_t loops) {
        using Leaf16 = PairLeaf16<Butterfly>;
        for (std::int32_t r = 0; r < loops; ++r) {
            const float *const copyStreams[] = {srcRe, srcIm, srcRe + 8, srcIm + 8};
            for (const float *stream : copyStreams) Prefetch::at(stream);
            SplitQuad<typename Leaf16::L> x;
            copiedQuarters<Prefetch>(srcRe, x.re);
            copiedQuarters<Prefetch>(srcIm, x.im);
            const float *const entryStreams[] = {re, im, twRe, twIm};
            for (const float *stream : entryStreams) Prefetch::at(stream);
            Leaf16::template startHints<Prefetch>(re, im);
            Leaf16::template chunkHints<Prefetch>(re, im, twRe, twIm, 0);
            Leaf16::passes(x, re, im, twRe, twIm, 0);
        }
    }
};

}  // namespace radix4
}  // namespace SOAFFT_ISA_NS
}  // namespace soafft
