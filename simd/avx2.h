// The AVX2 vocabulary (vec.h): 8 floats and 4 doubles in 32-byte registers,
// beside the 16-byte ones of sse2.h. A 32-byte register is two 16-byte
// groups; moves across them are vperm2f128 and vpermps.
#pragma once

#if !defined(__AVX2__)
#error "simd/avx2.h needs a compilation for AVX2"
#endif

#include <immintrin.h>

#include <cstdint>

#include "dispatch/isa.h"
#include "simd/sse2.h"
#include "simd/vec.h"

namespace soafft {
inline namespace SOAFFT_ISA_NS {

// Each 16-byte group is handled on its own by the in-group moves, as the AVX instructions do. Only
// loadEachTwice, perGroup, fromGroups and the zip and unzip moves cross between groups.
template <>
struct FloatVec<8> {
    using V = __m256;
    static V loadAligned(const float *p) { return _mm256_load_ps(p); }
    static V loadUnaligned(const float *p) { return _mm256_loadu_ps(p); }
    static void storeAligned(float *p, V v) { _mm256_store_ps(p, v); }
    static void storeUnaligned(float *p, V v) { _mm256_storeu_ps(p, v); }
    // Around the caches (p aligned to the vector's width).
    static void stream(float *p, V v) { _mm256_stream_ps(p, v); }
    static V add(V a, V b) { return _mm256_add_ps(a, b); }
    static V sub(V a, V b) { return _mm256_sub_ps(a, b); }
    static V mul(V a, V b) { return _mm256_mul_ps(a, b); }
    // The sign bit is flipped by an exclusive or with -0.0f, so zero becomes -0 and a NaN keeps
    // its payload.
    static V neg(V a) { return _mm256_xor_ps(a, _mm256_set1_ps(-0.0f)); }
    static V broadcast(const float *p) { return _mm256_broadcast_ss(p); }
    static V unpackLo(V a, V b) { return _mm256_unpacklo_ps(a, b); }
    static V unpackHi(V a, V b) { return _mm256_unpackhi_ps(a, b); }
    // Seen as doubles, unpacklo_pd takes the low 8 bytes of each group of a, then of b: group g
    // becomes floats 0, 1 of a followed by floats 0, 1 of b.
    static V joinLo(V a, V b) {
        return _mm256_castpd_ps(_mm256_unpacklo_pd(_mm256_castps_pd(a), _mm256_castps_pd(b)));
    }
    static V joinHi(V a, V b) {
        return _mm256_castpd_ps(_mm256_unpackhi_pd(_mm256_castps_pd(a), _mm256_castps_pd(b)));
    }
    static V evens(V a, V b) { return _mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)); }
    static V odds(V a, V b) { return _mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)); }
    static V loadEachTwice(const float *p) {
        // One unaligned 16-byte load reads p[0..3], and the index spreads float k to lanes 2k and
        // 2k+1. For example, {1, 2, 3, 4} becomes 1,1,2,2,3,3,4,4.
        return _mm256_permutevar8x32_ps(_mm256_castps128_ps256(_mm_loadu_ps(p)),
                                        _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3));
    }
    template <unsigned S>
    static V perGroup(const float *p) {
        // _mm256_set_m128 takes the high half first. With S = 4, lanes 0..3 hold p[0] and lanes
        // 4..7 hold p[4].
        return _mm256_set_m128(_mm_broadcast_ss(p + S), _mm_broadcast_ss(p));
    }
    static V fromGroups(__m128 lo, __m128 hi) { return _mm256_set_m128(hi, lo); }
    static void unzipGroups(V a, V b, V &lo, V &hi) {
        // Selector 0x20 pairs group 0 of a with group 0 of b, and 0x31 pairs group 1 of a with
        // group 1 of b.
        lo = _mm256_permute2f128_ps(a, b, 0x20);
        hi = _mm256_permute2f128_ps(a, b, 0x31);
    }
    static void zipGroups(V lo, V hi, V &a, V &b) {
        // The selectors are the same as in unzipGroups. A 2 x 2 exchange of groups undoes itself,
        // so this inverts it.
        a = _mm256_permute2f128_ps(lo, hi, 0x20);
        b = _mm256_permute2f128_ps(lo, hi, 0x31);
    }
};

// Four blocks: transposed so that vector j holds point j of each block,
// then widened to double.
template <>
struct DoubleLanes<4> {
    using V = __m256d;
    using Block = FloatVec<4>::V;
    static constexpr std::uint32_t kBlocks = 4;

    static V add(V a, V b) { return _mm256_add_pd(a, b); }
    static V sub(V a, V b) { return _mm256_sub_pd(a, b); }
    static V mul(V a, V b) { return _mm256_mul_pd(a, b); }

    static void toLanes(const Block (&blocks)[kBlocks], V (&a)[4]) {
        // The blocks are copied because transposeInGroups works in place and blocks is const.
        __m128 v[4] = {blocks[0], blocks[1], blocks[2], blocks[3]};
        transposeInGroups<4>(v);
        for (int j = 0; j < 4; ++j) a[j] = _mm256_cvtps_pd(v[j]);
    }
    static void toBlocks(const V (&y)[4], Block (&blocks)[kBlocks]) {
        for (int j = 0; j < 4; ++j) blocks[j] = _mm256_cvtpd_ps(y[j]);
        // Each narrowed register holds point j of blocks 0..3. The transpose puts points 0..3 of
        // block b back in blocks[b].
        transposeInGroups<4>(blocks);
    }
    static void twiddles(const float *p, V (&c)[3]) {
        __m128 v[3];
        // This reads p[0..11]. Lane b of v[m] is p[3b + m], widened exactly.
        gatherTriples4(p, v);
        for (int m = 0; m < 3; ++m) c[m] = _mm256_cvtps_pd(v[m]);
    }
};

}  // namespace SOAFFT_ISA_NS
}  // namespace soafft
