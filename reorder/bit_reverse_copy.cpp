// The bit-reversal copies of one instruction set (compiled per instruction
// set): eight points per iteration below the tile size, 16 x 16 tiles above,
// transposed in 16-byte registers (tile_sse2.cpp) or, in the AVX-512
// compilation, in 64-byte registers (tile_avx512.cpp). The AVX-512
// compilation copies vectors of 16 to 128 points whole in registers
// (register_copy_avx512.h).
#include "reorder/bit_reverse_copy.h"

#include "reorder/bit_reversed_index.h"
#include "reorder/tile_copy.h"
#include "simd/cache_control.h"
#if defined(__AVX512F__)
#include "reorder/register_copy_avx512.h"
#endif

namespace soafft {
inline namespace SOAFFT_ISA_NS {
namespace reorder {
namespace {

// One array of one iteration: source points i .. i+3 and i+h .. i+h+3 go to
// destination pairs r, r+m/2, r+m/4 and r+3m/4, each pair (src[k], src[k+h]).
template <CacheControl C>
inline void scatterQuad(const float *lower, const float *upper, float *dst, std::uint32_t r,
                        std::uint32_t m) {
    using F = FloatVec<4>;
    CacheHints<C>::ahead(lower);
    const F::V a = F::loadUnaligned(lower);
    CacheHints<C>::ahead(upper);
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
template <CacheControl C>
void copyByQuads(std::uint32_t m, const float *__restrict srcRe, const float *__restrict srcIm,
                 float *__restrict dstRe, float *__restrict dstIm) {
    const std::uint32_t h = m / 2;
    const std::uint32_t topBit = m / 8;  // highest bit of r, in positions
    std::uint32_t r = 0;                 // 2 * rev(t), always even
    for (std::uint32_t i = 0; i < h; i += 4) {
        scatterQuad<C>(srcRe + i, srcRe + i + h, dstRe, r, m);
        scatterQuad<C>(srcIm + i, srcIm + i + h, dstIm, r, m);
        r = nextBitReversed(r, topBit);
    }
}

template <CacheControl C>
void copyBitReversed(std::uint32_t m, const float *srcRe, const float *srcIm, float *dstRe,
                     float *dstIm) {
    if constexpr (CacheHints<C>::kHints) {
        const std::uint32_t h = m / 2;
        const float *const streams[4] = {srcRe, srcIm, srcRe + h, srcIm + h};
        for (const float *stream : streams) CacheHints<C>::at(stream);
    }
#if defined(__AVX512F__)
    if (m >= 16 && m <= kLargestRegisterCopyCount)
        return copyInRegisters<C>(m, srcRe, srcIm, dstRe, dstIm);
#endif
    if (m < kSmallestTiledCount)
        copyByQuads<C>(m, srcRe, srcIm, dstRe, dstIm);
    else
        copyByTilesOfIsa<C>(m, srcRe, srcIm, dstRe, dstIm);
}

}  // namespace
}  // namespace reorder

void bitReverseCopy(std::uint32_t count, const float *srcRe, const float *srcIm, float *dstRe,
                    float *dstIm) {
    reorder::copyBitReversed<kNoCacheControl>(count, srcRe, srcIm, dstRe, dstIm);
}

void bitReverseCopy_SSECacheCtl(std::uint32_t count, const float *srcRe, const float *srcIm,
                                float *dstRe, float *dstIm) {
    reorder::copyBitReversed<kSSECacheCtl>(count, srcRe, srcIm, dstRe, dstIm);
}

void bitReverseCopy_3DNCacheCtl(std::uint32_t count, const float *srcRe, const float *srcIm,
                                float *dstRe, float *dstIm) {
    reorder::copyBitReversed<k3DNCacheCtl>(count, srcRe, srcIm, dstRe, dstIm);
}

void bitReverseCopy_3DNECacheCtl(std::uint32_t count, const float *srcRe, const float *srcIm,
                                 float *dstRe, float *dstIm) {
    reorder::copyBitReversed<k3DNECacheCtl>(count, srcRe, srcIm, dstRe, dstIm);
}

}  // namespace SOAFFT_ISA_NS
}  // namespace soafft
