// The SSE2 vocabulary (vec.h): 4 floats and 2 doubles in 16-byte
// registers. Every x86-64 processor runs it, and so does every processor
// the 32-bit build runs on.
#pragma once

#if !defined(__SSE2__)
#error "simd/sse2.h needs a compilation for SSE2"
#endif

#include <emmintrin.h>
#include <xmmintrin.h>

#include <cstdint>

#include "dispatch/isa.h"
#include "simd/vec.h"

namespace soafft {
inline namespace SOAFFT_ISA_NS {

template <>
struct FloatVec<4> {
    using V = __m128;
    static V loadAligned(const float *p) { return _mm_load_ps(p); }
    static V loadUnaligned(const float *p) { return _mm_loadu_ps(p); }
    static void storeAligned(float *p, V v) { _mm_store_ps(p, v); }
    static void storeUnaligned(float *p, V v) { _mm_storeu_ps(p, v); }
    // Around the caches (p aligned to the vector's width).
    static void stream(float *p, V v) { _mm_stream_ps(p, v); }
    static V add(V a, V b) { return _mm_add_ps(a, b); }
    static V sub(V a, V b) { return _mm_sub_ps(a, b); }
    static V mul(V a, V b) { return _mm_mul_ps(a, b); }
    static V neg(V a) { return _mm_xor_ps(a, _mm_set1_ps(-0.0f)); }
    static V broadcast(const float *p) { return _mm_set1_ps(*p); }
    static V unpackLo(V a, V b) { return _mm_unpacklo_ps(a, b); }
    static V unpackHi(V a, V b) { return _mm_unpackhi_ps(a, b); }
    static V joinLo(V a, V b) { return _mm_movelh_ps(a, b); }
    static V joinHi(V a, V b) { return _mm_movehl_ps(b, a); }
    static V evens(V a, V b) { return _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)); }
    static V odds(V a, V b) { return _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)); }
    // One 8-byte load (movlps), spread with shufps.
    static V loadEachTwice(const float *p) {
        const V pair = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64 *>(p));
        return _mm_shuffle_ps(pair, pair, _MM_SHUFFLE(1, 1, 0, 0));
    }
    template <unsigned S>
    static V perGroup(const float *p) { return broadcast(p); }
    static void unzipGroups(V a, V b, V &lo, V &hi) { lo = a, hi = b; }
    static void zipGroups(V lo, V hi, V &a, V &b) { a = lo, b = hi; }
};

// <a[I0], a[I1], b[I2], b[I3]>
template <int I0, int I1, int I2, int I3>
inline __m128 pick(__m128 a, __m128 b) {
    return _mm_shuffle_ps(a, b, _MM_SHUFFLE(I3, I2, I1, I0));
}

// Component m of the four triples at p (12 floats, none read beyond):
// lane q of out[m] is p[3q + m].
inline void gatherTriples4(const float *p, __m128 (&out)[3]) {
    const __m128 x0 = _mm_loadu_ps(p), x1 = _mm_loadu_ps(p + 4), x2 = _mm_loadu_ps(p + 8);
    out[0] = pick<0, 3, 0, 2>(x0, pick<2, 2, 1, 1>(x1, x2));
    out[1] = pick<0, 2, 0, 2>(pick<1, 1, 0, 0>(x0, x1), pick<3, 3, 2, 2>(x1, x2));
    out[2] = pick<0, 2, 0, 3>(pick<2, 2, 1, 1>(x0, x1), x2);
}

// Double lanes of the SSE networks' packed-double first pass, one block of
// four points per lane, B blocks per step. A DoubleLanes set provides V,
// Block (one block of four floats in a 16-byte register: FloatVec<4>::V),
// kBlocks, add, sub, mul and
//   toLanes(blocks, a):  a[j] lane b = point j of blocks[b], one block of
//                        four floats per 16-byte register,
//   toBlocks(y, blocks): the inverse, each value rounded to single,
//   twiddles(p, c):      c[m] lane b = float p[3b + m], triples 0 ..
//                        kBlocks-1, reading no float past p[3 kBlocks - 1].
// DoubleLanes<8> also widens a vector of 16 floats to two of 8 doubles and
// narrows them back (widen, narrow; widenFrom, narrowTo with the floats in
// memory).

// Two blocks per step in 16-byte registers.
template <>
struct DoubleLanes<2> {
    using V = __m128d;
    using Block = FloatVec<4>::V;
    static constexpr std::uint32_t kBlocks = 2;

    static V add(V a, V b) { return _mm_add_pd(a, b); }
    static V sub(V a, V b) { return _mm_sub_pd(a, b); }
    static V mul(V a, V b) { return _mm_mul_pd(a, b); }

    static void toLanes(const Block (&blocks)[kBlocks], V (&a)[4]) {
        const __m128 lo = _mm_unpacklo_ps(blocks[0], blocks[1]);
        const __m128 hi = _mm_unpackhi_ps(blocks[0], blocks[1]);
        a[0] = _mm_cvtps_pd(lo);
        a[1] = _mm_cvtps_pd(_mm_movehl_ps(lo, lo));
        a[2] = _mm_cvtps_pd(hi);
        a[3] = _mm_cvtps_pd(_mm_movehl_ps(hi, hi));
    }
    static void toBlocks(const V (&y)[4], Block (&blocks)[kBlocks]) {
        const __m128 y01 = _mm_unpacklo_ps(_mm_cvtpd_ps(y[0]), _mm_cvtpd_ps(y[1]));
        const __m128 y23 = _mm_unpacklo_ps(_mm_cvtpd_ps(y[2]), _mm_cvtpd_ps(y[3]));
        blocks[0] = _mm_movelh_ps(y01, y23);
        blocks[1] = _mm_movehl_ps(y23, y01);
    }
    static void twiddles(const float *p, V (&c)[3]) {
        for (int m = 0; m < 3; ++m) c[m] = _mm_set_pd(p[3 + m], p[m]);
    }
};

}  // namespace SOAFFT_ISA_NS
}  // namespace soafft
