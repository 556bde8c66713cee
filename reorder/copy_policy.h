// How a bit-reversal copy treats the caches, and the moves that depend on it.
#pragma once

#include <emmintrin.h>
#include <xmmintrin.h>

#include <cstdint>

namespace soafft::reorder {

// How far ahead each source stream is prefetched (0: not at all) and
// whether the destination is written around the caches.
struct CachePolicy {
    unsigned prefetchBytes;
    bool nonTemporalStores;
};

inline constexpr CachePolicy kPlain{0, false};
inline constexpr CachePolicy kSSECacheCtl{32, true};
inline constexpr CachePolicy k3DNCacheCtl{32, false};
inline constexpr CachePolicy k3DNECacheCtl{64, false};

template <CachePolicy P>
inline void prefetchAhead(const float *stream) {
    if constexpr (P.prefetchBytes != 0) {
        // A hint: it never faults, so the last reads may point past the end
        // of the source arrays.
        _mm_prefetch(reinterpret_cast<const char *>(stream) + P.prefetchBytes, _MM_HINT_T0);
    }
}

// Stores one pair of floats, the low or the high 8 bytes of v, at dst.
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
    storeLowPair<P>(dst, _mm_movehl_ps(v, v));
}

}  // namespace soafft::reorder
