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
        columnsOut<C>(r, dst, dstStride);
    }

    // Where the source starts `lead` floats past a 64-byte boundary, a row
    // read where it lies would span two lines; a copy reading such rows
    // from far apart ran 0.7 times as fast as one on a boundary (16384
    // points). Each row is taken instead from the two whole lines it
    // spans, joined: the lanes of the first line past the lead and the
    // lower lanes of the next. Only the row's own floats are read from
    // them.
    struct LineShift {
        std::uint32_t lead;
        F::Index join;
        F::Mask first, second;
        explicit LineShift(std::uint32_t leadFloats)
            : lead(leadFloats),
              join(F::indices(joinAfter(leadFloats))),
              first(static_cast<F::Mask>(0xFFFFu << leadFloats)),
              second(static_cast<F::Mask>((1u << leadFloats) - 1)) {}
        static LaneIndices joinAfter(std::uint32_t lead) {
            LaneIndices i{};
            for (std::uint32_t l = 0; l < kTile; ++l) i[static_cast<int>(l)] = static_cast<int>(l + lead);
            return i;
        }
    };

    template <CacheControl C, template <CacheControl> class Hints = CacheHints>
    static void tileFromLines(const float *src, std::uint32_t srcStride, float *dst,
                              std::uint32_t dstStride, const LineShift &shift) {
        V r[kTile];
        for (std::uint32_t x = 0; x < kTile; ++x) {
            const float *row = src + kReverse4[x] * srcStride;
            Hints<C>::ahead(row);
            const float *line = row - shift.lead;
            r[x] = F::permute2(F::loadLanes(shift.first, line), shift.join,
                               F::loadLanes(shift.second, line + kTile));
        }
        columnsOut<C>(r, dst, dstStride);
    }

    template <CacheControl C>
    static void writeRow(float *dst, const float *row) {
        storeLine<C>(dst, F::loadAligned(row));
    }

private:
    // Column c of the rows r is destination row rev4(c), at dst + rev4(c) *
    // dstStride.
    template <CacheControl C>
    [[gnu::always_inline]] static void columnsOut(V (&r)[kTile], float *dst, std::uint32_t dstStride) {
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

};

}  // namespace
}  // namespace reorder
}  // namespace SOAFFT_ISA_NS
}  // namespace soafft
