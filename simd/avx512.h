// The AVX-512 vocabulary (vec.h; F, DQ, VL and BW): 16 floats and 8 doubles
// in 64-byte registers, beside the narrower ones of avx2.h. A 64-byte
// register is four 16-byte groups; moves across them are vshuff32x4,
// vpermps and vpermt2ps.
#pragma once

#if !defined(__AVX512F__) || !defined(__AVX512DQ__) || !defined(__AVX512VL__) || \
    !defined(__AVX512BW__)
#error "simd/avx512.h needs a compilation for AVX-512 F, DQ, VL and BW"
#endif

#include <immintrin.h>

#include <cstdint>

#include "dispatch/isa.h"
#include "simd/avx2.h"
#include "simd/vec.h"

namespace soafft {
inline namespace SOAFFT_ISA_NS {

// Sixteen lane numbers, for FloatVec<16>::indices (a plain array: no
// library template is instantiated in an instruction-set compilation, see
// dispatch/isa.h).
struct LaneIndices {
    int lane[16];
    constexpr int &operator[](int l) { return lane[l]; }
    constexpr int operator[](int l) const { return lane[l]; }
};

template <>
struct FloatVec<16> {
    using V = __m512;
    static V loadAligned(const float *p) { return _mm512_load_ps(p); }
    static V loadUnaligned(const float *p) { return _mm512_loadu_ps(p); }
    static void storeAligned(float *p, V v) { _mm512_store_ps(p, v); }
    static void storeUnaligned(float *p, V v) { _mm512_storeu_ps(p, v); }
    // Around the caches (p aligned to the vector's width).
    static void stream(float *p, V v) { _mm512_stream_ps(p, v); }
    static V add(V a, V b) { return _mm512_add_ps(a, b); }
    static V sub(V a, V b) { return _mm512_sub_ps(a, b); }
    static V mul(V a, V b) { return _mm512_mul_ps(a, b); }
    static V neg(V a) { return _mm512_xor_ps(a, _mm512_set1_ps(-0.0f)); }
    static V broadcast(const float *p) { return _mm512_set1_ps(*p); }
    static V unpackLo(V a, V b) { return _mm512_unpacklo_ps(a, b); }
    static V unpackHi(V a, V b) { return _mm512_unpackhi_ps(a, b); }
    static V joinLo(V a, V b) {
        return _mm512_castpd_ps(_mm512_unpacklo_pd(_mm512_castps_pd(a), _mm512_castps_pd(b)));
    }
    static V joinHi(V a, V b) {
        return _mm512_castpd_ps(_mm512_unpackhi_pd(_mm512_castps_pd(a), _mm512_castps_pd(b)));
    }
    // Only the lanes set in `lanes` are read (the others are zero) or
    // written; lanes left out touch no memory, so a vector may reach past
    // either end of an array. For the edges of loops that keep their moves
    // on 64-byte boundaries.
    using Mask = __mmask16;
    static V loadLanes(Mask lanes, const float *p) { return _mm512_maskz_loadu_ps(lanes, p); }
    static void storeLanes(float *p, Mask lanes, V v) { _mm512_mask_storeu_ps(p, lanes, v); }
    static V evens(V a, V b) { return _mm512_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)); }
    static V odds(V a, V b) { return _mm512_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)); }
    static V loadEachTwice(const float *p) {
        const __m512i index =
            _mm512_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7);
        return _mm512_permutexvar_ps(index, _mm512_castps256_ps512(_mm256_loadu_ps(p)));
    }
    // A masked load of the four floats, so that nothing past p[3S] is read.
    template <unsigned S>
    static V perGroup(const float *p) {
        constexpr __mmask16 kMask = (1u << 0) | (1u << S) | (1u << 2 * S) | (1u << 3 * S);
        const __m512i index = _mm512_setr_epi32(0, 0, 0, 0, S, S, S, S, 2 * S, 2 * S, 2 * S,
                                                2 * S, 3 * S, 3 * S, 3 * S, 3 * S);
        return _mm512_permutexvar_ps(index, _mm512_maskz_loadu_ps(kMask, p));
    }
    // Lane permutations by a vector of 16 lane numbers (Index):
    //   permute(i, a)                lane l is lane i[l] of a (0 .. 15);
    //   permute2(a, i, b)            lane l is lane i[l] of a (0 .. 15) or
    //                                lane i[l] - 16 of b (16 .. 31);
    //   permuteMasked(src, m, i, a)  permute(i, a) in the lanes set in m,
    //                                src in the others;
    //   blend(m, a, b)               b in the lanes set in m, a in the others.
    using Index = __m512i;
    static Index indices(const LaneIndices &i) {
        return _mm512_setr_epi32(i[0], i[1], i[2], i[3], i[4], i[5], i[6], i[7], i[8], i[9],
                                 i[10], i[11], i[12], i[13], i[14], i[15]);
    }
    // Sixteen lane numbers at p, 64-byte aligned.
    static Index loadIndices(const std::int32_t *p) { return _mm512_load_si512(p); }
    static V permute(Index i, V a) { return _mm512_permutexvar_ps(i, a); }
    static V permute2(V a, Index i, V b) { return _mm512_permutex2var_ps(a, i, b); }
    static V permuteMasked(V src, Mask m, Index i, V a) {
        return _mm512_mask_permutexvar_ps(src, m, i, a);
    }
    static V blend(Mask m, V a, V b) { return _mm512_mask_blend_ps(m, a, b); }
    static void unzipGroups(V a, V b, V &lo, V &hi) {
        lo = _mm512_shuffle_f32x4(a, b, 0x88);
        hi = _mm512_shuffle_f32x4(a, b, 0xDD);
    }
    // 16-byte group G (floats 4G .. 4G+3).
    template <int G>
    static FloatVec<4>::V group(V v) { return _mm512_extractf32x4_ps(v, G); }
    // The lower 32 bytes of a then of b, and their upper 32 bytes.
    static V lowHalves(V a, V b) { return _mm512_shuffle_f32x4(a, b, 0x44); }
    static V highHalves(V a, V b) { return _mm512_shuffle_f32x4(a, b, 0xEE); }
    static void zipGroups(V lo, V hi, V &a, V &b) {
        a = _mm512_permutex2var_ps(
            lo, _mm512_setr_epi32(0, 1, 2, 3, 16, 17, 18, 19, 4, 5, 6, 7, 20, 21, 22, 23), hi);
        b = _mm512_permutex2var_ps(
            lo, _mm512_setr_epi32(8, 9, 10, 11, 24, 25, 26, 27, 12, 13, 14, 15, 28, 29, 30, 31),
            hi);
    }
};

// Eight blocks: 32-byte registers made of blocks b and b + 4, their
// 16-byte halves transposed so that vector j holds point j of
// blocks 0 .. 7 in order, then widened to double.
template <>
struct DoubleLanes<8> {
    using V = __m512d;
    using Block = FloatVec<4>::V;
    static constexpr std::uint32_t kBlocks = 8;

    static V add(V a, V b) { return _mm512_add_pd(a, b); }
    static V sub(V a, V b) { return _mm512_sub_pd(a, b); }
    static V mul(V a, V b) { return _mm512_mul_pd(a, b); }

    static void toLanes(const Block (&blocks)[kBlocks], V (&a)[4]) {
        __m256 v[4];
        for (int b = 0; b < 4; ++b) v[b] = _mm256_set_m128(blocks[b + 4], blocks[b]);
        transposeInGroups<8>(v);
        for (int j = 0; j < 4; ++j) a[j] = _mm512_cvtps_pd(v[j]);
    }
    static void toBlocks(const V (&y)[4], Block (&blocks)[kBlocks]) {
        __m256 v[4];
        for (int j = 0; j < 4; ++j) v[j] = _mm512_cvtpd_ps(y[j]);
        transposeInGroups<8>(v);
        for (int b = 0; b < 4; ++b) {
            blocks[b] = _mm256_castps256_ps128(v[b]);
            blocks[b + 4] = _mm256_extractf128_ps(v[b], 1);
        }
    }
    // Lanes 0 .. 7 of a 64-byte float vector in lo, lanes 8 .. 15 in hi,
    // each exactly; narrow is the inverse, each value rounded to single.
    static void widen(FloatVec<16>::V v, V &lo, V &hi) {
        lo = _mm512_cvtps_pd(_mm512_castps512_ps256(v));
        hi = _mm512_cvtps_pd(_mm512_extractf32x8_ps(v, 1));
    }
    static FloatVec<16>::V narrow(V lo, V hi) {
        return _mm512_insertf32x8(_mm512_castps256_ps512(_mm512_cvtpd_ps(lo)),
                                  _mm512_cvtpd_ps(hi), 1);
    }
    // The same for 16 floats in memory (p: any alignment): each half loaded
    // and widened, or narrowed and stored, in one move, nothing moved from
    // one half to the other.
    static void widenFrom(const float *p, V &lo, V &hi) {
        lo = _mm512_cvtps_pd(_mm256_loadu_ps(p));
        hi = _mm512_cvtps_pd(_mm256_loadu_ps(p + 8));
    }
    // Sixteen values widened beforehand: loaded.
    static void widenFrom(const double *p, V &lo, V &hi) {
        lo = _mm512_loadu_pd(p);
        hi = _mm512_loadu_pd(p + 8);
    }
    static void narrowTo(float *p, V lo, V hi) {
        _mm256_storeu_ps(p, _mm512_cvtpd_ps(lo));
        _mm256_storeu_ps(p + 8, _mm512_cvtpd_ps(hi));
    }
    // Floats 0 .. 23 from a full and a masked load; lane b of component m
    // is float 3b + m.
    static void twiddles(const float *p, V (&c)[3]) {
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
