#include "reorder/bit_reverse_copy.h"

#include <emmintrin.h>

#include <initializer_list>

namespace soafft {
namespace {

// How a copy treats the caches: how far ahead it prefetches each source
// stream (0: not at all) and whether it stores around the caches.
struct CachePolicy {
    unsigned prefetchBytes;
    bool nonTemporalStores;
};

constexpr CachePolicy kPlain{0, false};
constexpr CachePolicy kSSECacheCtl{32, true};
constexpr CachePolicy k3DNCacheCtl{32, false};
constexpr CachePolicy k3DNECacheCtl{64, false};

template <CachePolicy P>
inline void prefetchAhead(const float *stream) {
    if constexpr (P.prefetchBytes != 0) {
        // A hint: it never faults, so the last iterations may point past the
        // end of the source arrays.
        _mm_prefetch(reinterpret_cast<const char *>(stream) + P.prefetchBytes, _MM_HINT_T0);
    }
}

// Stores one pair of floats (the low or high 8 bytes of v) at dst.
template <CachePolicy P>
inline void storeLowPair(float *dst, __m128 v) {
    if constexpr (P.nonTemporalStores) {
        _mm_stream_si64(reinterpret_cast<long long *>(dst), _mm_cvtsi128_si64(_mm_castps_si128(v)));
    } else {
        _mm_storel_pi(reinterpret_cast<__m64 *>(dst), v);
    }
}

template <CachePolicy P>
inline void storeHighPair(float *dst, __m128 v) {
    if constexpr (P.nonTemporalStores) {
        const __m128i high = _mm_unpackhi_epi64(_mm_castps_si128(v), _mm_castps_si128(v));
        _mm_stream_si64(reinterpret_cast<long long *>(dst), _mm_cvtsi128_si64(high));
    } else {
        _mm_storeh_pi(reinterpret_cast<__m64 *>(dst), v);
    }
}

// One array of one iteration: source points i .. i+3 and i+h .. i+h+3 go to
// destination pairs r, r+m/2, r+m/4 and r+3m/4, each pair (src[k], src[k+h]).
// Only moves and lane shuffles: every value keeps its bit pattern.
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

template <CachePolicy P>
void copyBitReversed(std::uint32_t m, const float *__restrict srcRe,
                     const float *__restrict srcIm, float *__restrict dstRe,
                     float *__restrict dstIm) {
    const std::uint32_t h = m / 2;
    if constexpr (P.prefetchBytes != 0) {
        for (const float *stream : {srcRe, srcIm, srcRe + h, srcIm + h})
            _mm_prefetch(reinterpret_cast<const char *>(stream), _MM_HINT_T0);
    }
    const std::uint32_t topBit = m / 8;  // highest bit of r, in positions
    std::uint32_t r = 0;                 // 2 * rev(t), always even
    for (std::uint32_t i = 0; i < h; i += 4) {
        scatterQuad<P>(srcRe + i, srcRe + i + h, dstRe, r, m);
        scatterQuad<P>(srcIm + i, srcIm + i + h, dstIm, r, m);
        // Next bit-reversed r: add one at the top bit and carry downwards.
        std::uint32_t c = topBit;
        r ^= c;
        while (r < c) {
            c >>= 1;
            r ^= c;
        }
    }
}

}  // namespace

void bitReverseCopy(std::uint32_t count, const float *srcRe, const float *srcIm, float *dstRe,
                    float *dstIm) {
    copyBitReversed<kPlain>(count, srcRe, srcIm, dstRe, dstIm);
}

void bitReverseCopy_SSECacheCtl(std::uint32_t count, const float *srcRe, const float *srcIm,
                                float *dstRe, float *dstIm) {
    copyBitReversed<kSSECacheCtl>(count, srcRe, srcIm, dstRe, dstIm);
}

void bitReverseCopy_3DNCacheCtl(std::uint32_t count, const float *srcRe, const float *srcIm,
                                float *dstRe, float *dstIm) {
    copyBitReversed<k3DNCacheCtl>(count, srcRe, srcIm, dstRe, dstIm);
}

void bitReverseCopy_3DNECacheCtl(std::uint32_t count, const float *srcRe, const float *srcIm,
                                 float *dstRe, float *dstIm) {
    copyBitReversed<k3DNECacheCtl>(count, srcRe, srcIm, dstRe, dstIm);
}

}  // namespace soafft
