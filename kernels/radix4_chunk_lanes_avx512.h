// The plain radix-4 entries' bit-reversal copy and their networks' first
// three passes in one trip, with one 64-point chunk per lane (AVX-512 build,
// x86-64 backends, 1024 to 4096 points).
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
// repetition reads them from there. Each lane performs exactly the
// operations of the network on the same operands; only the moves and their
// order differ, so the destination gets the same bits.
//
// The copy moves here what the separate copy moves and writes the same
// destination; the vector passes that follow are the network's own
// (difRadix4Leaf with a leaf that finds its passes done).
#pragma once

#include <cstdint>

#include "dispatch/isa.h"
#include "kernels/lanes.h"
#include "kernels/radix4_passes.h"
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

// The leaf of difRadix4Leaf after ChunkLanes: its passes are done.
struct PassesDoneLeaf {
    static constexpr std::uint32_t kSpan = 64;
    template <class Prefetch>
    static void run(std::uint32_t, std::uint32_t, float *, float *, const float *, const float *) {}
};

// Butterfly: the first pass's (Butterfly3DN, Butterfly3DNE, or
// ButterflyWidened for the SSE network); Lanes: the network's vector lanes
// (16 floats).
template <class Butterfly, class Lanes>
struct ChunkLanes {
    using F = FloatVec<16>;
    using V = F::V;
    static constexpr std::uint32_t kSmallest = 1024, kLargest = 4096;
    static bool fits(std::uint32_t n) { return n >= kSmallest && n <= kLargest; }

    // Copy and network `loops` times where n fits (below); false, having
    // done nothing, where it does not.
    static bool repeat(std::uint32_t n, const float *srcRe, const float *srcIm, float *dstRe,
                       float *dstIm, const float *twRe, const float *twIm, std::int32_t loops);

    // Per group and array: the first pass's 48 vectors (vector 3t + m:
    // component m of triple 16C + t), quarter-span 4's 12 (3t + m: of
    // 4C + t) and quarter-span 16's 3 (m: of C).
    static constexpr std::uint32_t kFirst = 0, kQuarter4 = 48, kQuarter16 = 60, kGroup = 63;
    // Floats, moved as unaligned vectors: a vector-typed stack object
    // needs the stack aligned to 64 bytes, which the Windows x64 build's
    // compiler does not do.
    struct Table {
        alignas(64) float v[2][kLargest / kSmallest * kGroup * 16];
    };

    // The copy of src into dst in bit-reversed order and the first three
    // passes; n fits.
    static void run(std::uint32_t n, const float *srcRe, const float *srcIm, float *dstRe,
                    float *dstIm, const Table &table) {
        const Geometry g(n);
        const float *const src[2] = {srcRe, srcIm};
        float *const dst[2] = {dstRe, dstIm};
        std::uint32_t row[64];  // where point i of the chunks starts in the source
        for (std::uint32_t i = 0; i < 64; ++i) row[i] = g.sourceRow(i);
        for (std::uint32_t h = 0; h < g.groups; ++h) {
            std::uint32_t chunk[16];
            g.chunksOf(h, chunk);
            const float *tw[2] = {table.v[0] + 16 * kGroup * h, table.v[1] + 16 * kGroup * h};
            Points x;
            for (std::uint32_t t = 0; t < 16; ++t) {
                SplitQuad<Lanes> q;
                for (std::uint32_t k = 0; k < 4; ++k) {
                    q.re[k] = F::loadUnaligned(src[0] + row[4 * t + k] + 16 * h);
                    q.im[k] = F::loadUnaligned(src[1] + row[4 * t + k] + 16 * h);
                }
                Butterfly::template run<Lanes>(q, twiddles(tw, kFirst + 3 * t));
                put(x, q, 4 * t, 1);
            }
            for (std::uint32_t t = 0; t < 4; ++t) {
                const TwiddleLanes<Lanes> w = twiddles(tw, kQuarter4 + 3 * t);
                for (std::uint32_t j = 0; j < 4; ++j) step(x, 16 * t + j, 4, w);
            }
            const TwiddleLanes<Lanes> w = twiddles(tw, kQuarter16);
            for (std::uint32_t j = 0; j < 16; ++j) step(x, j, 16, w);
            // Out: rows 16s .. 16s+15 transposed are points 16s .. 16s+15
            // of each chunk.
            for (int part = 0; part < 2; ++part)
                for (std::uint32_t s = 0; s < 4; ++s) {
                    V r[16];
                    for (int l = 0; l < 16; ++l) r[l] = F::loadUnaligned(x.at(part, 16 * s + l));
                    transposeSixteen<F>(r);
                    for (int l = 0; l < 16; ++l) F::storeUnaligned(dst[part] + 64 * chunk[l] + 16 * s, r[l]);
                }
        }
    }

    // The lanes' triples from the table of n/4 triples; n fits.
    static void transposeTable(std::uint32_t n, const float *twRe, const float *twIm, Table &table) {
        const Geometry g(n);
        const float *const tw[2] = {twRe, twIm};
        for (std::uint32_t h = 0; h < g.groups; ++h) {
            std::uint32_t chunk[16];
            g.chunksOf(h, chunk);
            for (int part = 0; part < 2; ++part) {
                float *out = table.v[part] + 16 * kGroup * h;
                // Sixteen floats from each chunk's triples on: the table
                // holds 48 R floats, so even the last chunk's reads stay in it.
                for (std::uint32_t v = 0; v < 3; ++v)
                    transposeRows(tw[part], chunk, 48, 16 * v, out + 16 * (kFirst + 16 * v), 16);
                transposeRows(tw[part], chunk, 12, 0, out + 16 * kQuarter4, 12);
                transposeRows(tw[part], chunk, 3, 0, out + 16 * kQuarter16, 3);
            }
        }
    }

private:
    struct Geometry {
        std::uint32_t bits, groups, chunks;
        explicit Geometry(std::uint32_t n) : bits(0), groups(n / 1024), chunks(n / 64) {
            while ((1u << bits) < n) ++bits;
        }
        static std::uint32_t reversed(std::uint32_t x, std::uint32_t b) {
            std::uint32_t r = 0;
            for (std::uint32_t i = 0; i < b; ++i, x >>= 1) r = (r << 1) | (x & 1u);
            return r;
        }
        std::uint32_t sourceRow(std::uint32_t i) const { return reversed(i, 6) * chunks; }
        void chunksOf(std::uint32_t h, std::uint32_t (&chunk)[16]) const {
            for (std::uint32_t l = 0; l < 16; ++l) chunk[l] = reversed(16 * h + l, bits - 6);
        }
    };

    // Point i of a group's chunks, real (part 0) and imaginary: one vector
    // each, as floats (see Table).
    struct Points {
        alignas(64) float v[2][64 * 16];
        float *at(int part, std::uint32_t i) { return v[part] + 16 * i; }
    };

    // Sixteen rows (chunk l's floats from stride * C(l) + first on),
    // transposed; the first `keep` columns to out, a vector each.
    static void transposeRows(const float *tw, const std::uint32_t (&chunk)[16], std::uint32_t stride,
                              std::uint32_t first, float *out, std::uint32_t keep) {
        V r[16];
        for (int l = 0; l < 16; ++l) r[l] = F::loadUnaligned(tw + stride * chunk[l] + first);
        transposeSixteen<F>(r);
        for (std::uint32_t c = 0; c < keep; ++c) F::storeUnaligned(out + 16 * c, r[c]);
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
template <class Butterfly, class Lanes>
bool ChunkLanes<Butterfly, Lanes>::repeat(std::uint32_t n, const float *srcRe, const float *srcIm,
                                          float *dstRe, float *dstIm, const float *twRe,
                                          const float *twIm, std::int32_t loops) {
    if (!fits(n)) return false;
    Table table;
    transposeTable(n, twRe, twIm, table);
    for (std::int32_t i = 0; i < loops; ++i) {
        run(n, srcRe, srcIm, dstRe, dstIm, table);
        difRadix4Leaf<PassesDoneLeaf, Lanes, NoPrefetch>(n, dstRe, dstIm, twRe, twIm);
    }
    return true;
}

}  // namespace radix4
}  // namespace SOAFFT_ISA_NS
}  // namespace soafft
