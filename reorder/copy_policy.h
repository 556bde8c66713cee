// How a bit-reversal copy treats the caches, and the moves that depend on it.
#pragma once

#include <emmintrin.h>
#include <xmmintrin.h>

#include <cstdint>

#include "dispatch/isa.h"

namespace soafft {
inline namespace SOAFFT_ISA_NS {
namespace reorder {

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

// The 8 bytes at src written to dst around the caches: one 8-byte
// non-temporal store in 64-bit mode, two 4-byte ones in 32-bit mode.
inline void streamPair(float *dst, const float *src) {
#if defined(__x86_64__)
    long long bits;
    __builtin_memcpy(&bits, src, sizeof bits);
    _mm_stream_si64(reinterpret_cast<long long *>(dst), bits);
#else
    int bits[2];
    __builtin_memcpy(bits, src, sizeof bits);
    _mm_stream_si32(reinterpret_cast<int *>(dst), bits[0]);
    _mm_stream_si32(reinterpret_cast<int *>(dst) + 1, bits[1]);
#endif
}

// Stores one pair of floats, the low or the high 8 bytes of v, at dst.
template <CachePolicy P>
inline void storeLowPair(float *dst, __m128 v) {
    if constexpr (P.nonTemporalStores) {
#if defined(__x86_64__)
        _mm_stream_si64(reinterpret_cast<long long *>(dst), _mm_cvtsi128_si64(_mm_castps_si128(v)));
#else
        // No 8-byte store from a general register in 32-bit mode: each float
        // of the pair leaves the vector register by itself.
        const __m128i bits = _mm_castps_si128(v);
        _mm_stream_si32(reinterpret_cast<int *>(dst), _mm_cvtsi128_si32(bits));
        _mm_stream_si32(reinterpret_cast<int *>(dst) + 1,
                        _mm_cvtsi128_si32(_mm_srli_epi64(bits, 32)));
#endif
    } else {
        _mm_storel_pi(reinterpret_cast<__m64 *>(dst), v);
    }
}

template <CachePolicy P>
inline void storeHighPair(float *dst, __m128 v) {
    storeLowPair<P>(dst, _mm_movehl_ps(v, v));
}

}  // namespace reorder
}  // namespace SOAFFT_ISA_NS
}  // namespace soafft
