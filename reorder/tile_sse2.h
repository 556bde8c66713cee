// 16 x 16 tile transposition with SSE2: sixteen 4 x 4 transposes (the tile
// transposer of the profiles with 16- and 32-byte registers).
#pragma once

#include "reorder/tile_copy.h"
#include "simd/sse2.h"

namespace soafft {
inline namespace SOAFFT_ISA_NS {
namespace reorder {
namespace {

struct TransposeSSE2 {
    using F = FloatVec<4>;

    template <CacheControl C, template <CacheControl> class Hints = CacheHints>
    static void tile(const float *src, std::uint32_t srcStride, float *dst,
                     std::uint32_t dstStride) {
        if constexpr (C.streamingStores)
            tileByWholeRows<C, Hints>(src, srcStride, dst, dstStride);
        else
            tileByQuads<C, Hints>(src, srcStride, dst, dstStride);
    }

    // Ordinary stores: four source rows at a time, their 64-byte lines read
    // quad after quad while still in the cache, each 4 x 4 transpose stored
    // at once as quads of four destination rows.
    template <CacheControl C, template <CacheControl> class Hints = CacheHints>
    static void tileByQuads(const float *src, std::uint32_t srcStride, float *dst,
                            std::uint32_t dstStride) {
        for (std::uint32_t i = 0; i < 4; ++i) {
            const float *row[4];
            for (std::uint32_t k = 0; k < 4; ++k) {
                row[k] = src + kReverse4[4 * i + k] * srcStride;
                Hints<C>::ahead(row[k]);
            }
            for (std::uint32_t j = 0; j < 4; ++j) {
                F::V r[4];
                for (std::uint32_t k = 0; k < 4; ++k) r[k] = F::loadUnaligned(row[k] + 4 * j);
                transposeInGroups<4>(r);
                for (std::uint32_t k = 0; k < 4; ++k)
                    F::storeUnaligned(dst + kReverse4[4 * j + k] * dstStride + 4 * i, r[k]);
            }
        }
    }

    // Non-temporal stores fill each destination line at once, so a whole
    // destination row is assembled first. The source rows lie a power of two
    // apart, in one cache set, and would evict each other if each were read
    // four times; they are gathered once into a local block in bit-reversed
    // row order first.
    template <CacheControl C, template <CacheControl> class Hints = CacheHints>
    static void tileByWholeRows(const float *src, std::uint32_t srcStride, float *dst,
                                std::uint32_t dstStride) {
        alignas(64) float block[kTile][kTile];
        for (std::uint32_t x = 0; x < kTile; ++x) {
            const float *row = src + kReverse4[x] * srcStride;
            Hints<C>::ahead(row);
            for (int q = 0; q < 4; ++q) F::storeAligned(&block[x][4 * q], F::loadUnaligned(row + 4 * q));
        }
        // Column group j of the block becomes destination rows rev4(4j .. 4j+3).
        for (std::uint32_t j = 0; j < 4; ++j) {
            alignas(64) float rows[4][kTile];
            for (std::uint32_t i = 0; i < 4; ++i) {
                F::V r[4];
                for (std::uint32_t k = 0; k < 4; ++k) r[k] = F::loadAligned(&block[4 * i + k][4 * j]);
                transposeInGroups<4>(r);
                for (std::uint32_t k = 0; k < 4; ++k) F::storeAligned(&rows[k][4 * i], r[k]);
            }
            for (std::uint32_t q = 0; q < 4; ++q)
                writeRow<C>(dst + kReverse4[4 * j + q] * dstStride, rows[q]);
        }
    }

    template <CacheControl C>
    static void writeRow(float *dst, const float *row) {
        if constexpr (C.streamingStores) {
            streamRow(dst, row);
        } else {
            for (int v = 0; v < 4; ++v) F::storeUnaligned(dst + 4 * v, F::loadAligned(row + 4 * v));
        }
    }
};

}  // namespace
}  // namespace reorder
}  // namespace SOAFFT_ISA_NS
}  // namespace soafft
