// 16 x 16 tile transposition with AVX-512: one row per register, the whole
// tile in sixteen registers, four shuffle stages.
#include <immintrin.h>

#include "reorder/tile_copy.h"

namespace soafft {
inline namespace SOAFFT_ISA_NS {
namespace reorder {
namespace {

struct TransposeAVX512 {
    // Writes 16 points around the caches: one 64-byte streaming store where
    // dst starts a cache line, otherwise the narrower ones of streamRow.
    static void streamLine(float *dst, __m512 v) {
        if ((reinterpret_cast<std::uintptr_t>(dst) & 63) == 0) {
            _mm512_stream_ps(dst, v);
        } else {
            alignas(64) float row[kTile];
            _mm512_store_ps(row, v);
            streamRow(dst, row);
        }
    }

    template <CachePolicy P>
    static void tile(const float *src, std::uint32_t srcStride, float *dst,
                     std::uint32_t dstStride) {
        // Row x of the tile is source row rev4(x); each is read once, whole.
        __m512 r[kTile];
        for (std::uint32_t x = 0; x < kTile; ++x) {
            const float *row = src + kReverse4[x] * srcStride;
            prefetchAhead<P>(row);
            r[x] = _mm512_loadu_ps(row);
        }
        // Pairs of rows interleaved within each 128-bit lane.
        __m512 t[kTile];
        for (std::uint32_t g = 0; g < kTile; g += 2) {
            t[g] = _mm512_unpacklo_ps(r[g], r[g + 1]);
            t[g + 1] = _mm512_unpackhi_ps(r[g], r[g + 1]);
        }
        // u[4g+k], lane l: rows 4g .. 4g+3 of column 4l+k.
        __m512 u[kTile];
        for (std::uint32_t g = 0; g < kTile; g += 4) {
            u[g + 0] = _mm512_shuffle_ps(t[g], t[g + 2], 0x44);
            u[g + 1] = _mm512_shuffle_ps(t[g], t[g + 2], 0xEE);
            u[g + 2] = _mm512_shuffle_ps(t[g + 1], t[g + 3], 0x44);
            u[g + 3] = _mm512_shuffle_ps(t[g + 1], t[g + 3], 0xEE);
        }
        // Gather the lanes: column 4l+k is (u[k].l, u[4+k].l, u[8+k].l, u[12+k].l).
        for (std::uint32_t k = 0; k < 4; ++k) {
            const __m512 evenLow = _mm512_shuffle_f32x4(u[k], u[4 + k], 0x88);
            const __m512 oddLow = _mm512_shuffle_f32x4(u[k], u[4 + k], 0xDD);
            const __m512 evenHigh = _mm512_shuffle_f32x4(u[8 + k], u[12 + k], 0x88);
            const __m512 oddHigh = _mm512_shuffle_f32x4(u[8 + k], u[12 + k], 0xDD);
            const __m512 column[4] = {
                _mm512_shuffle_f32x4(evenLow, evenHigh, 0x88),  // lane 0
                _mm512_shuffle_f32x4(oddLow, oddHigh, 0x88),    // lane 1
                _mm512_shuffle_f32x4(evenLow, evenHigh, 0xDD),  // lane 2
                _mm512_shuffle_f32x4(oddLow, oddHigh, 0xDD),    // lane 3
            };
            // Column c of the tile is destination row rev4(c).
            for (std::uint32_t l = 0; l < 4; ++l) {
                float *out = dst + kReverse4[4 * l + k] * dstStride;
                store<P>(out, column[l]);
            }
        }
    }

    template <CachePolicy P>
    static void writeRow(float *dst, const float *row) {
        store<P>(dst, _mm512_load_ps(row));
    }

    // One 64-byte destination row: streamed where the policy asks for it.
    template <CachePolicy P>
    static void store(float *dst, __m512 v) {
        if constexpr (P.nonTemporalStores)
            streamLine(dst, v);
        else
            _mm512_storeu_ps(dst, v);
    }
};

}  // namespace

template <CachePolicy P>
void copyByTilesOfIsa(std::uint32_t m, const float *srcRe, const float *srcIm, float *dstRe,
                        float *dstIm) {
    copyByTiles<TransposeAVX512, P>(m, srcRe, srcIm, dstRe, dstIm);
}

template void copyByTilesOfIsa<kPlain>(std::uint32_t, const float *, const float *, float *, float *);
template void copyByTilesOfIsa<kSSECacheCtl>(std::uint32_t, const float *, const float *, float *, float *);
template void copyByTilesOfIsa<k3DNCacheCtl>(std::uint32_t, const float *, const float *, float *, float *);
template void copyByTilesOfIsa<k3DNECacheCtl>(std::uint32_t, const float *, const float *, float *, float *);

}  // namespace reorder
}  // namespace SOAFFT_ISA_NS
}  // namespace soafft
