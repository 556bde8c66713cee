// The bit-reversal copies of one profile (plugin/profiles/<isa>.h, which
// names its tile transposer and its copy of small vectors in registers):
// eight points per iteration below the tile size, 16 x 16 tiles above,
// transposed by the profile's Transpose (tile_sse2.h, tile_avx512.h);
// vectors of 16 points up to the RegisterCopy's largest whole in registers
// where the profile has one (register_copy_avx512.h).
// Included by plugin/copies_of_isa.cpp alone, which instantiates them for
// its set's profile: the helpers keep the internal linkage of one unit.
#pragma once

#include <type_traits>

#include "reorder/bit_reverse_copy.h"
#include "reorder/bit_reversed_index.h"
#include "reorder/copy_policy.h"
#include "reorder/tile_copy.h"

namespace soafft {
inline namespace SOAFFT_ISA_NS {
namespace reorder {
namespace {

// One array of one iteration: source points i .. i+3 and i+h .. i+h+3 go to
// destination pairs r, r+m/2, r+m/4 and r+3m/4, each pair (src[k], src[k+h]).
template <CachePolicy P>
inline void scatterQuad(const float *lower, const float *upper, float *dst, std::uint32_t r,
                        std::uint32_t m) {
    prefetchAhead<P>(lower);
    const __m128 a = _mm_loadu_ps(lower);
    prefetchAhead<P>(upper);
    const __m128 b = _mm_loadu_ps(upper);
    const __m128 first = _mm_unpacklo_ps(a, b);   // (k, k+h, k+1, k+1+h)
    const __m128 second = _mm_unpackhi_ps(a, b);  // (k+2, k+2+h, k+3, k+3+h)
    storeLowPair<P>(dst + r, first);
    storeHighPair<P>(dst + r + m / 2, first);
    storeLowPair<P>(dst + r + m / 4, second);
    storeHighPair<P>(dst + r + 3 * m / 4, second);
}

// Vectors below the tile size: eight points per iteration, the destination
// index r advanced in bit-reversed order by a carry that runs from the top
// bit down.
template <CachePolicy P>
void copyByQuads(std::uint32_t m, const float *__restrict srcRe, const float *__restrict srcIm,
                 float *__restrict dstRe, float *__restrict dstIm) {
    const std::uint32_t h = m / 2;
    const std::uint32_t topBit = m / 8;  // highest bit of r, in positions
    std::uint32_t r = 0;                 // 2 * rev(t), always even
    for (std::uint32_t i = 0; i < h; i += 4) {
        scatterQuad<P>(srcRe + i, srcRe + i + h, dstRe, r, m);
        scatterQuad<P>(srcIm + i, srcIm + i + h, dstIm, r, m);
        r = nextBitReversed(r, topBit);
    }
}

template <class Profile, CachePolicy P>
void copyBitReversed(std::uint32_t m, const float *srcRe, const float *srcIm, float *dstRe,
                     float *dstIm) {
    if constexpr (P.prefetchBytes != 0) {
        const std::uint32_t h = m / 2;
        const float *const streams[4] = {srcRe, srcIm, srcRe + h, srcIm + h};
        for (const float *stream : streams)
            _mm_prefetch(reinterpret_cast<const char *>(stream), _MM_HINT_T0);
    }
    using RegisterCopy = typename Profile::RegisterCopy;
    if constexpr (!std::is_void_v<RegisterCopy>) {
        if (m >= 16 && m <= RegisterCopy::kLargestCount)
            return RegisterCopy::template copy<P>(m, srcRe, srcIm, dstRe, dstIm);
    }
    if (m < kSmallestTiledCount)
        copyByQuads<P>(m, srcRe, srcIm, dstRe, dstIm);
    else
        copyByTiles<typename Profile::Transpose, P>(m, srcRe, srcIm, dstRe, dstIm);
}

}  // namespace
}  // namespace reorder

template <class Profile>
void bitReverseCopy(std::uint32_t count, const float *srcRe, const float *srcIm, float *dstRe,
                    float *dstIm) {
    reorder::copyBitReversed<Profile, reorder::kPlain>(count, srcRe, srcIm, dstRe, dstIm);
}

template <class Profile>
void bitReverseCopy_SSECacheCtl(std::uint32_t count, const float *srcRe, const float *srcIm,
                                float *dstRe, float *dstIm) {
    reorder::copyBitReversed<Profile, reorder::kSSECacheCtl>(count, srcRe, srcIm, dstRe, dstIm);
}

template <class Profile>
void bitReverseCopy_3DNCacheCtl(std::uint32_t count, const float *srcRe, const float *srcIm,
                                float *dstRe, float *dstIm) {
    reorder::copyBitReversed<Profile, reorder::k3DNCacheCtl>(count, srcRe, srcIm, dstRe, dstIm);
}

template <class Profile>
void bitReverseCopy_3DNECacheCtl(std::uint32_t count, const float *srcRe, const float *srcIm,
                                 float *dstRe, float *dstIm) {
    reorder::copyBitReversed<Profile, reorder::k3DNECacheCtl>(count, srcRe, srcIm, dstRe, dstIm);
}

}  // namespace SOAFFT_ISA_NS
}  // namespace soafft
