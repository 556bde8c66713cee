// The lane vocabulary of the radix-4 networks: vectors of 4, 8 or 16 floats
// (FloatVec<W>) and the lane sets that the passes are written in
// (FloatLanes), and vectors of 2, 4 or 8 doubles for the SSE networks' first
// pass (DoubleLanes<B>). Every operation works lane by lane, one IEEE
// rounding per lane, exactly as the scalar operation on that lane would;
// nothing here is fused or reassociated. The 8- and 16-float vectors exist
// in the AVX2 and AVX-512 compilations only.
//
// A lane set provides V, kFloats (floats per vector), kHintFloats (floats
// per cache hint of one stream in the network's own step: 4 for the SSE
// networks, one pair for the 3DNow! schedules), load, store, add, sub, mul,
// neg (exclusive or with the sign bit) and broadcast.
#pragma once

#include <emmintrin.h>
#include <xmmintrin.h>
#if defined(__AVX2__)
#include <immintrin.h>
#endif

#include <cstdint>

#include "dispatch/isa.h"

namespace soafft {
inline namespace SOAFFT_ISA_NS {

template <unsigned W>
struct FloatVec;

template <>
struct FloatVec<4> {
    using V = __m128;
    static V loadAligned(const float *p) { return _mm_load_ps(p); }
    static V loadUnaligned(const float *p) { return _mm_loadu_ps(p); }
    static void storeAligned(float *p, V v) { _mm_store_ps(p, v); }
    static void storeUnaligned(float *p, V v) { _mm_storeu_ps(p, v); }
    static V add(V a, V b) { return _mm_add_ps(a, b); }
    static V sub(V a, V b) { return _mm_sub_ps(a, b); }
    static V mul(V a, V b) { return _mm_mul_ps(a, b); }
    static V neg(V a) { return _mm_xor_ps(a, _mm_set1_ps(-0.0f)); }
    static V broadcast(const float *p) { return _mm_set1_ps(*p); }
    // Within each 16-byte group: floats 0, 1 of a and b interleaved, 2, 3
    // interleaved, and the low or high 8-byte halves of a and b joined.
    static V unpackLo(V a, V b) { return _mm_unpacklo_ps(a, b); }
    static V unpackHi(V a, V b) { return _mm_unpackhi_ps(a, b); }
    static V joinLo(V a, V b) { return _mm_movelh_ps(a, b); }
    static V joinHi(V a, V b) { return _mm_movehl_ps(b, a); }
};

#if defined(__AVX2__)
template <>
struct FloatVec<8> {
    using V = __m256;
    static V loadAligned(const float *p) { return _mm256_load_ps(p); }
    static V loadUnaligned(const float *p) { return _mm256_loadu_ps(p); }
    static void storeAligned(float *p, V v) { _mm256_store_ps(p, v); }
    static void storeUnaligned(float *p, V v) { _mm256_storeu_ps(p, v); }
    static V add(V a, V b) { return _mm256_add_ps(a, b); }
    static V sub(V a, V b) { return _mm256_sub_ps(a, b); }
    static V mul(V a, V b) { return _mm256_mul_ps(a, b); }
    static V neg(V a) { return _mm256_xor_ps(a, _mm256_set1_ps(-0.0f)); }
    static V broadcast(const float *p) { return _mm256_broadcast_ss(p); }
    static V unpackLo(V a, V b) { return _mm256_unpacklo_ps(a, b); }
    static V unpackHi(V a, V b) { return _mm256_unpackhi_ps(a, b); }
    static V joinLo(V a, V b) {
        return _mm256_castpd_ps(_mm256_unpacklo_pd(_mm256_castps_pd(a), _mm256_castps_pd(b)));
    }
    static V joinHi(V a, V b) {
        return _mm256_castpd_ps(_mm256_unpackhi_pd(_mm256_castps_pd(a), _mm256_castps_pd(b)));
    }
};
#endif

#if defined(__AVX512F__)
template <>
struct FloatVec<16> {
    using V = __m512;
    static V loadAligned(const float *p) { return _mm512_load_ps(p); }
    static V loadUnaligned(const float *p) { return _mm512_loadu_ps(p); }
    static void storeAligned(float *p, V v) { _mm512_store_ps(p, v); }
    static void storeUnaligned(float *p, V v) { _mm512_storeu_ps(p, v); }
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
};
#endif

// The 4 x 4 floats of each 16-byte group transposed across v[0..3]: float j
// of group g of v[q] becomes float q of group g of v[j].
template <unsigned W>
inline void transposeInGroups(typename FloatVec<W>::V (&v)[4]) {
    using F = FloatVec<W>;
    using V = typename F::V;
    const V t0 = F::unpackLo(v[0], v[1]), t1 = F::unpackHi(v[0], v[1]);
    const V t2 = F::unpackLo(v[2], v[3]), t3 = F::unpackHi(v[2], v[3]);
    v[0] = F::joinLo(t0, t2);
    v[1] = F::joinHi(t0, t2);
    v[2] = F::joinLo(t1, t3);
    v[3] = F::joinHi(t1, t3);
}

enum class Alignment { aligned, unaligned };

// A lane set of W floats: moves with the given alignment, one cache hint per
// HintFloats floats of a stream.
template <unsigned W, Alignment A, unsigned HintFloats>
struct FloatLanes : FloatVec<W> {
    using F = FloatVec<W>;
    using typename F::V;
    static constexpr unsigned kFloats = W;
    static constexpr unsigned kHintFloats = HintFloats;

    static V load(const float *p) {
        if constexpr (A == Alignment::aligned) return F::loadAligned(p);
        else return F::loadUnaligned(p);
    }
    static void store(float *p, V v) {
        if constexpr (A == Alignment::aligned) F::storeAligned(p, v);
        else F::storeUnaligned(p, v);
    }
};

// The SSE networks' vector passes, whatever the instruction set: four lanes,
// aligned 16-byte moves, one hint per stream for every four floats (their
// step).
using AlignedQuadLanes = FloatLanes<4, Alignment::aligned, 4>;

// The 3DNow! networks' vector passes: W floats (W/2 pairs) per vector; their
// arrays need only float alignment, and they hint once per stream for every
// pair (their step).
template <unsigned W>
using PairLanes = FloatLanes<W, Alignment::unaligned, 2>;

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
// kBlocks, add, sub, mul and
//   toLanes(blocks, a):  a[j] lane b = point j of blocks[b], one block of
//                        four floats per 16-byte register,
//   toBlocks(y, blocks): the inverse, each value rounded to single,
//   twiddles(p, c):      c[m] lane b = float p[3b + m], triples 0 ..
//                        kBlocks-1, reading no float past p[3 kBlocks - 1].
template <unsigned B>
struct DoubleLanes;

// Two blocks per step in 16-byte registers.
template <>
struct DoubleLanes<2> {
    using V = __m128d;
    static constexpr std::uint32_t kBlocks = 2;

    static V add(V a, V b) { return _mm_add_pd(a, b); }
    static V sub(V a, V b) { return _mm_sub_pd(a, b); }
    static V mul(V a, V b) { return _mm_mul_pd(a, b); }

    static void toLanes(const __m128 (&blocks)[kBlocks], V (&a)[4]) {
        const __m128 lo = _mm_unpacklo_ps(blocks[0], blocks[1]);
        const __m128 hi = _mm_unpackhi_ps(blocks[0], blocks[1]);
        a[0] = _mm_cvtps_pd(lo);
        a[1] = _mm_cvtps_pd(_mm_movehl_ps(lo, lo));
        a[2] = _mm_cvtps_pd(hi);
        a[3] = _mm_cvtps_pd(_mm_movehl_ps(hi, hi));
    }
    static void toBlocks(const V (&y)[4], __m128 (&blocks)[kBlocks]) {
        const __m128 y01 = _mm_unpacklo_ps(_mm_cvtpd_ps(y[0]), _mm_cvtpd_ps(y[1]));
        const __m128 y23 = _mm_unpacklo_ps(_mm_cvtpd_ps(y[2]), _mm_cvtpd_ps(y[3]));
        blocks[0] = _mm_movelh_ps(y01, y23);
        blocks[1] = _mm_movehl_ps(y23, y01);
    }
    static void twiddles(const float *p, V (&c)[3]) {
        for (int m = 0; m < 3; ++m) c[m] = _mm_set_pd(p[3 + m], p[m]);
    }
};

#if defined(__AVX2__)
// Four blocks: transposed so that vector j holds point j of each block,
// then widened to double.
template <>
struct DoubleLanes<4> {
    using V = __m256d;
    static constexpr std::uint32_t kBlocks = 4;

    static V add(V a, V b) { return _mm256_add_pd(a, b); }
    static V sub(V a, V b) { return _mm256_sub_pd(a, b); }
    static V mul(V a, V b) { return _mm256_mul_pd(a, b); }

    static void toLanes(const __m128 (&blocks)[kBlocks], V (&a)[4]) {
        __m128 v[4] = {blocks[0], blocks[1], blocks[2], blocks[3]};
        transposeInGroups<4>(v);
        for (int j = 0; j < 4; ++j) a[j] = _mm256_cvtps_pd(v[j]);
    }
    static void toBlocks(const V (&y)[4], __m128 (&blocks)[kBlocks]) {
        for (int j = 0; j < 4; ++j) blocks[j] = _mm256_cvtpd_ps(y[j]);
        transposeInGroups<4>(blocks);
    }
    static void twiddles(const float *p, V (&c)[3]) {
        __m128 v[3];
        gatherTriples4(p, v);
        for (int m = 0; m < 3; ++m) c[m] = _mm256_cvtps_pd(v[m]);
    }
};
#endif

#if defined(__AVX512F__)
// Eight blocks: 32-byte registers made of blocks b and b + 4, their
// 16-byte halves transposed so that vector j holds point j of
// blocks 0 .. 7 in order, then widened to double.
template <>
struct DoubleLanes<8> {
    using V = __m512d;
    static constexpr std::uint32_t kBlocks = 8;

    static V add(V a, V b) { return _mm512_add_pd(a, b); }
    static V sub(V a, V b) { return _mm512_sub_pd(a, b); }
    static V mul(V a, V b) { return _mm512_mul_pd(a, b); }

    static void toLanes(const __m128 (&blocks)[kBlocks], V (&a)[4]) {
        __m256 v[4];
        for (int b = 0; b < 4; ++b) v[b] = _mm256_set_m128(blocks[b + 4], blocks[b]);
        transposeInGroups<8>(v);
        for (int j = 0; j < 4; ++j) a[j] = _mm512_cvtps_pd(v[j]);
    }
    static void toBlocks(const V (&y)[4], __m128 (&blocks)[kBlocks]) {
        __m256 v[4];
        for (int j = 0; j < 4; ++j) v[j] = _mm512_cvtpd_ps(y[j]);
        transposeInGroups<8>(v);
        for (int b = 0; b < 4; ++b) {
            blocks[b] = _mm256_castps256_ps128(v[b]);
            blocks[b + 4] = _mm256_extractf128_ps(v[b], 1);
        }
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
#endif

// The widest float and double lanes of the compilation's instruction set.
#if defined(__AVX512F__)
inline constexpr unsigned kWidestFloatLanes = 16, kWidestDoubleBlocks = 8;
#elif defined(__AVX2__)
inline constexpr unsigned kWidestFloatLanes = 8, kWidestDoubleBlocks = 4;
#else
inline constexpr unsigned kWidestFloatLanes = 4, kWidestDoubleBlocks = 2;
#endif

}  // namespace SOAFFT_ISA_NS
}  // namespace soafft
