// 16 x 16 tile transposition with AVX-512: one row per register, the whole
// tile in sixteen registers, four shuffle stages (the AVX-512 profile's tile
// transposer).
#pragma once

#include "reorder/tile_copy.h"
#include "simd/avx512.h"

namespace soafft {
inline namespace SOAFFT_ISA_NS {
namespace reorder {
namespace {

struct TransposeAVX512 {
    using F = FloatVec<16>;
    using V = F::V;

    template <CacheControl C, template <CacheControl> class Hints = CacheHints>
    static void tile(const float *src, std::uint32_t srcStride, float *dst,
                     std::uint32_t dstStride) {
        // Row x of the tile is source row rev4(x); each is read once, whole.
        V r[kTile];
        for (std::uint32_t x = 0; x < kTile; ++x) {
            const float *row = src + kReverse4[x] * srcStride;
            Hints<C>::ahead(row);
            r[x] = F::loadUnaligned(row);
        }
        // Pairs of rows interleaved within each 128-bit lane.
        V t[kTile];
        for (std::uint32_t g = 0; g < kTile; g += 2) {
            t[g] = F::unpackLo(r[g], r[g + 1]);
            t[g + 1] = F::unpackHi(r[g], r[g + 1]);
        }
        // u[4g+k], lane l: rows 4g .. 4g+3 of column 4l+k.
        V u[kTile];
        for (std::uint32_t g = 0; g < kTile; g += 4) {
            u[g + 0] = F::joinLo(t[g], t[g + 2]);
            u[g + 1] = F::joinHi(t[g], t[g + 2]);
            u[g + 2] = F::joinLo(t[g + 1], t[g + 3]);
            u[g + 3] = F::joinHi(t[g + 1], t[g + 3]);
        }
        // Gather the lanes: column 4l+k is (u[k].l, u[4+k].l, u[8+k].l, u[12+k].l).
        for (std::uint32_t k = 0; k < 4; ++k) {
            V evenLow, oddLow, evenHigh, oddHigh, column[4];
            F::unzipGroups(u[k], u[4 + k], evenLow, oddLow);
            F::unzipGroups(u[8 + k], u[12 + k], evenHigh, oddHigh);
            F::unzipGroups(evenLow, evenHigh, column[0], column[2]);
            F::unzipGroups(oddLow, oddHigh, column[1], column[3]);
            // Column c of the tile is destination row rev4(c).
            for (std::uint32_t l = 0; l < 4; ++l) {
                float *out = dst + kReverse4[4 * l + k] * dstStride;
                storeLine<C>(out, column[l]);
            }
        }
    }

    template <CacheControl C>
    static void writeRow(float *dst, const float *row) {
        storeLine<C>(dst, F::loadAligned(row));
    }
};

}  // namespace
}  // namespace reorder
}  // namespace SOAFFT_ISA_NS
}  // namespace soafft
