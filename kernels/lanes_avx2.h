// The lane sets of the AVX2 build (files compiled with -mavx2): four pairs
// per register for the 3DNow! networks' vector passes, and four blocks per
// step for the SSE network's packed-double first pass.
#pragma once

#include <immintrin.h>

#include <cstdint>

#include "dispatch/isa.h"
#include "kernels/sse_shuffles.h"

namespace soafft {
inline namespace SOAFFT_ISA_NS {

struct PairLanesAvx2 {
    using V = __m256;
    static constexpr unsigned kFloats = 8;
    static constexpr unsigned kHintFloats = 2;

    static V load(const float *p) { return _mm256_loadu_ps(p); }
    static void store(float *p, V v) { _mm256_storeu_ps(p, v); }
    static V add(V a, V b) { return _mm256_add_ps(a, b); }
    static V sub(V a, V b) { return _mm256_sub_ps(a, b); }
    static V mul(V a, V b) { return _mm256_mul_ps(a, b); }
    static V neg(V a) { return _mm256_xor_ps(a, _mm256_set1_ps(-0.0f)); }
    static V broadcast(const float *p) { return _mm256_broadcast_ss(p); }
};

// Four blocks: transposed so that vector j holds point j of each block,
// then widened to double.
struct DoubleLanesAvx2 {
    using D = __m256d;
    static constexpr std::uint32_t kBlocks = 4;

    static D add(D a, D b) { return _mm256_add_pd(a, b); }
    static D sub(D a, D b) { return _mm256_sub_pd(a, b); }
    static D mul(D a, D b) { return _mm256_mul_pd(a, b); }

    static void toLanes(const __m128 (&blocks)[kBlocks], D (&a)[4]) {
        __m128 v[4] = {blocks[0], blocks[1], blocks[2], blocks[3]};
        radix4::transpose4(v);
        for (int j = 0; j < 4; ++j) a[j] = _mm256_cvtps_pd(v[j]);
    }
    static void toBlocks(const D (&y)[4], __m128 (&blocks)[kBlocks]) {
        for (int j = 0; j < 4; ++j) blocks[j] = _mm256_cvtpd_ps(y[j]);
        radix4::transpose4(blocks);
    }
    static void twiddles(const float *p, D (&c)[3]) {
        __m128 v[3];
        radix4::stride3(p, v);
        for (int m = 0; m < 3; ++m) c[m] = _mm256_cvtps_pd(v[m]);
    }
};

}  // namespace SOAFFT_ISA_NS
}  // namespace soafft
