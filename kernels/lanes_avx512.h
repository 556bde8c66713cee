// The lane sets of the AVX-512 build (files compiled with -mavx512f
// -mavx512dq): eight pairs per register for the 3DNow! networks' vector
// passes, and eight blocks per step for the SSE network's packed-double
// first pass.
#pragma once

#include <immintrin.h>

#include <cstdint>

#include "dispatch/isa.h"

namespace soafft {
inline namespace SOAFFT_ISA_NS {

struct PairLanesAvx512 {
    using V = __m512;
    static constexpr unsigned kFloats = 16;
    static constexpr unsigned kHintFloats = 2;

    static V load(const float *p) { return _mm512_loadu_ps(p); }
    static void store(float *p, V v) { _mm512_storeu_ps(p, v); }
    static V add(V a, V b) { return _mm512_add_ps(a, b); }
    static V sub(V a, V b) { return _mm512_sub_ps(a, b); }
    static V mul(V a, V b) { return _mm512_mul_ps(a, b); }
    static V neg(V a) { return _mm512_xor_ps(a, _mm512_set1_ps(-0.0f)); }
    static V broadcast(const float *p) { return _mm512_set1_ps(*p); }
};

// Eight blocks: 32-byte registers made of blocks b and b + 4, their
// 16-byte halves transposed so that vector j holds point j of
// blocks 0 .. 7 in order, then widened to double.
struct DoubleLanesAvx512 {
    using D = __m512d;
    static constexpr std::uint32_t kBlocks = 8;

    static D add(D a, D b) { return _mm512_add_pd(a, b); }
    static D sub(D a, D b) { return _mm512_sub_pd(a, b); }
    static D mul(D a, D b) { return _mm512_mul_pd(a, b); }

    static void transposeInHalves(__m256 (&v)[4]) {
        const __m256 t0 = _mm256_unpacklo_ps(v[0], v[1]), t1 = _mm256_unpackhi_ps(v[0], v[1]);
        const __m256 t2 = _mm256_unpacklo_ps(v[2], v[3]), t3 = _mm256_unpackhi_ps(v[2], v[3]);
        const auto lo = [](__m256 a, __m256 b) {
            return _mm256_castpd_ps(_mm256_unpacklo_pd(_mm256_castps_pd(a), _mm256_castps_pd(b)));
        };
        const auto hi = [](__m256 a, __m256 b) {
            return _mm256_castpd_ps(_mm256_unpackhi_pd(_mm256_castps_pd(a), _mm256_castps_pd(b)));
        };
        v[0] = lo(t0, t2);
        v[1] = hi(t0, t2);
        v[2] = lo(t1, t3);
        v[3] = hi(t1, t3);
    }

    static void toLanes(const __m128 (&blocks)[kBlocks], D (&a)[4]) {
        __m256 v[4];
        for (int b = 0; b < 4; ++b) v[b] = _mm256_set_m128(blocks[b + 4], blocks[b]);
        transposeInHalves(v);
        for (int j = 0; j < 4; ++j) a[j] = _mm512_cvtps_pd(v[j]);
    }
    static void toBlocks(const D (&y)[4], __m128 (&blocks)[kBlocks]) {
        __m256 v[4];
        for (int j = 0; j < 4; ++j) v[j] = _mm512_cvtpd_ps(y[j]);
        transposeInHalves(v);
        for (int b = 0; b < 4; ++b) {
            blocks[b] = _mm256_castps256_ps128(v[b]);
            blocks[b + 4] = _mm256_extractf128_ps(v[b], 1);
        }
    }
    // Floats 0 .. 23 from a full and a masked load; lane b of component m
    // is float 3b + m.
    static void twiddles(const float *p, D (&c)[3]) {
        const __m512 a = _mm512_loadu_ps(p), b = _mm512_maskz_loadu_ps(0x00FF, p + 16);
        for (int m = 0; m < 3; ++m) {
            const __m512i index =
                _mm512_setr_epi32(m, 3 + m, 6 + m, 9 + m, 12 + m, 15 + m, 18 + m, 21 + m, 0, 0, 0,
                                  0, 0, 0, 0, 0);
            c[m] = _mm512_cvtps_pd(_mm512_castps512_ps256(_mm512_permutex2var_ps(a, index, b)));
        }
    }
};

}  // namespace SOAFFT_ISA_NS
}  // namespace soafft
