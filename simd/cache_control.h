// How a schedule treats the caches: one CacheControl names how far ahead its
// reads are hinted into the first-level cache (prefetcht0; 0: no hints) and
// whether its copies write their destination around the caches (streaming,
// non-temporal stores). The networks and the copies take one as a template
// argument, so the plain and the cache-control code of a family are one
// source: the control never changes a value, only the hints and the kind of
// store.
#pragma once

#include <cstdint>

#include "dispatch/isa.h"
#include "simd/sse2.h"
#include "simd/vec.h"

namespace soafft {
inline namespace SOAFFT_ISA_NS {

struct CacheControl {
    unsigned prefetchBytes;
    bool streamingStores;
    constexpr bool operator==(const CacheControl &) const = default;
};

// The cache controls of the schedules the entries are built from
// (plugin/entries.cpp names one per entry).
inline constexpr CacheControl kNoCacheControl{0, false};
inline constexpr CacheControl kSSECacheCtl{32, true};
inline constexpr CacheControl k3DNCacheCtl{32, false};
inline constexpr CacheControl k3DNECacheCtl{64, false};

// The read hints of control C, at a stream position (`at`) or the control's
// distance past it (`ahead`); none where C hints nothing. The address is
// formed as an integer: hints near the end of an array point past it, which
// is harmless for a prefetch (it never faults) but not a valid pointer.
template <CacheControl C>
struct CacheHints {
    static constexpr bool kHints = C.prefetchBytes != 0;
    static constexpr unsigned kDistance = C.prefetchBytes;
    [[gnu::always_inline]] static void at(const float *p) { hint(reinterpret_cast<std::uintptr_t>(p)); }
    [[gnu::always_inline]] static void ahead(const float *p) { hint(reinterpret_cast<std::uintptr_t>(p) + kDistance); }

private:
    [[gnu::always_inline]] static void hint(std::uintptr_t address) {
        if constexpr (kHints) _mm_prefetch(reinterpret_cast<const char *>(address), _MM_HINT_T0);
    }
};

// The plain networks' hints: none at all.
using NoPrefetch = CacheHints<kNoCacheControl>;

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

// Floats 0 and 1 of v at dst (float alignment), around the caches where C
// asks for it.
template <CacheControl C>
inline void storeLowPair(float *dst, FloatVec<4>::V v) {
    if constexpr (C.streamingStores) {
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

// Floats 2 and 3 of v, the same way.
template <CacheControl C>
inline void storeHighPair(float *dst, FloatVec<4>::V v) {
    storeLowPair<C>(dst, FloatVec<4>::joinHi(v, v));
}

// One 64-byte row of 16 floats from the 64-byte aligned buffer `row` to dst
// around the caches: 16-byte streaming stores where dst is so aligned,
// otherwise eight 8-byte ones; either way the line is filled at once and
// leaves as one write.
inline void streamRow(float *dst, const float *row) {
    if ((reinterpret_cast<std::uintptr_t>(dst) & 15) == 0) {
        using F = FloatVec<4>;
        for (int q = 0; q < 4; ++q) F::stream(dst + 4 * q, F::loadAligned(row + 4 * q));
    } else {
        for (int q = 0; q < 8; ++q) streamPair(dst + 2 * q, row + 2 * q);
    }
}

// One 64-byte row of 16 floats held in v (a FloatVec<16>) at dst: around the
// caches where C asks for it, as one 64-byte streaming store where dst
// starts a cache line and otherwise as streamRow does; else one plain store.
template <CacheControl C, class V>
inline void storeLine(float *dst, V v) {
    using F = FloatVec<sizeof(V) / sizeof(float)>;
    static_assert(sizeof(V) == 64, "a line is one 64-byte vector");
    if constexpr (C.streamingStores) {
        if ((reinterpret_cast<std::uintptr_t>(dst) & 63) == 0) {
            F::stream(dst, v);
        } else {
            alignas(64) float row[16];
            F::storeAligned(row, v);
            streamRow(dst, row);
        }
    } else {
        F::storeUnaligned(dst, v);
    }
}

}  // namespace SOAFFT_ISA_NS
}  // namespace soafft
