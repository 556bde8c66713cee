// The bit-reversal copies of one profile (plugin/profiles/<isa>.h, which
// names its tile transposer and its copy of small vectors in registers):
// eight points per iteration below the tile size, 16 x 16 tiles above,
// transposed by the profile's Transpose (tile_sse2.h, tile_avx512.h);
// vectors of 16 points up to the RegisterCopy's largest whole in registers
// where the profile has one (register_copy_avx512.h).
// Included by plugin/copies_of_isa.cpp, which instantiates them for its
// set's profile, and by the hint tests' recording copies (tests/
// radix4_hints.cpp): the helpers keep the internal linkage of one unit.
#pragma once

#include <type_traits>

#include "reorder/bit_reverse_copy.h"
#include "reorder/bit_reversed_index.h"
#include "reorder/tile_copy.h"
#include "simd/cache_control.h"

namespace soafft {
inline namespace SOAFFT_ISA_NS {
namespace reorder {
namespace {

// One array of one iteration: source points i .. i+3 and i+h .. i+h+3 go to
// destination pairs r, r+m/2, r+m/4 and r+3m/4, each pair (src[k], src[k+h]).
template <CacheControl C, template <CacheControl> class Hints = CacheHints>
inline void scatterQuad(const float *lower, const float *upper, float *dst, std::uint32_t r,
                        std::uint32_t m) {
    using F = FloatVec<4>;
    Hints<C>::ahead(lower);
    const F::V a = F::loadUnaligned(lower);
    Hints<C>::ahead(upper);
    const F::V b = F::loadUnaligned(upper);
    const F::V first = F::unpackLo(a, b);   // (k, k+h, k+1, k+1+h)
    const F::V second = F::unpackHi(a, b);  // (k+2, k+2+h, k+3, k+3+h)
    storeLowPair<C>(dst + r, first);
    storeHighPair<C>(dst + r + m / 2, first);
    storeLowPair<C>(dst + r + m / 4, second);
    storeHighPair<C>(dst + r + 3 * m / 4, second);
}

// Vectors below the tile size: eight points per iteration, the destination
// index r advanced in bit-reversed order by a carry that runs from the top
// bit down.
template <CacheControl C, template <CacheControl> class Hints = CacheHints>
void copyByQuads(std::uint32_t m, const float *__restrict srcRe, const float *__restrict srcIm,
                 float *__restrict dstRe, float *__restrict dstIm) {
    const std::uint32_t h = m / 2;
    const std::uint32_t topBit = m / 8;  // highest bit of r, in positions
    std::uint32_t r = 0;                 // 2 * rev(t), always even
    for (std::uint32_t i = 0; i < h; i += 4) {
        scatterQuad<C, Hints>(srcRe + i, srcRe + i + h, dstRe, r, m);
        scatterQuad<C, Hints>(srcIm + i, srcIm + i + h, dstIm, r, m);
        r = nextBitReversed(r, topBit);
    }
}

template <class Profile, CacheControl C, template <CacheControl> class Hints = CacheHints>
void copyBitReversed(std::uint32_t m, const float *srcRe, const float *srcIm, float *dstRe,
                     float *dstIm) {
    if constexpr (Hints<C>::kHints) {
        const std::uint32_t h = m / 2;
        const float *const streams[4] = {srcRe, srcIm, srcRe + h, srcIm + h};
        for (const float *stream : streams) Hints<C>::at(stream);
    }
    using RegisterCopy = typename Profile::RegisterCopy;
    if constexpr (!std::is_void_v<RegisterCopy>) {
        if (m >= 16 && m <= RegisterCopy::kLargestCount)
            return RegisterCopy::template copy<C, Hints>(m, srcRe, srcIm, dstRe, dstIm);
    }
    if (m < kSmallestTiledCount)
        copyByQuads<C, Hints>(m, srcRe, srcIm, dstRe, dstIm);
    else
        copyByTiles<typename Profile::Transpose, C, Hints>(m, srcRe, srcIm, dstRe, dstIm);
}

}  // namespace
}  // namespace reorder

template <class Profile>
void bitReverseCopy(std::uint32_t count, const float *srcRe, const float *srcIm, float *dstRe,
                    float *dstIm) {
    reorder::copyBitReversed<Profile, kNoCacheControl>(count, srcRe, srcIm, dstRe, dstIm);
}

template <class Profile>
void bitReverseCopy_SSECacheCtl(std::uint32_t count, const float *srcRe, const float *srcIm,
                                float *dstRe, float *dstIm) {
    reorder::copyBitReversed<Profile, kSSECacheCtl>(count, srcRe, srcIm, dstRe, dstIm);
}

template <class Profile>
void bitReverseCopy_3DNCacheCtl(std::uint32_t count, const float *srcRe, const float *srcIm,
                                float *dstRe, float *dstIm) {
    reorder::copyBitReversed<Profile, k3DNCacheCtl>(count, srcRe, srcIm, dstRe, dstIm);
}

template <class Profile>
void bitReverseCopy_3DNECacheCtl(std::uint32_t count, const float *srcRe, const float *srcIm,
                                 float *dstRe, float *dstIm) {
    reorder::copyBitReversed<Profile, k3DNECacheCtl>(count, srcRe, srcIm, dstRe, dstIm);
}

}  // namespace SOAFFT_ISA_NS
}  // namespace soafft
