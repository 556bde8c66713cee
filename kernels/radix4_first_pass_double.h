// First pass (quarter-span 1) of the SSE radix-4 network. Its butterfly works
// at 53-bit precision, like the x87 pass of the 32-bit build
// (radix4_first_pass_x87.h): every intermediate stays unrounded in a register
// and each of the eight outputs is rounded to single once, when stored. On
// the single-precision inputs and twiddles that equals
// IEEE double arithmetic with the same expression shapes (no float operand
// can overflow or underflow a double sum or product), so here it is packed
// double arithmetic, one butterfly per lane, as many lanes as the
// instruction set has (DoubleLanes: 2, 4 or 8). The data still moves in
// 16-byte pieces, one block of four points each.
//
// A DoubleLanes set provides D, kBlocks, add, sub, mul and
//   toLanes(blocks, a):  a[j] lane b = point j of blocks[b], one block of
//                        four floats per 16-byte register,
//   toBlocks(y, blocks): the inverse, each value rounded to single,
//   twiddles(p, c):      c[m] lane b = float p[3b + m], triples 0 ..
//                        kBlocks-1, reading no float past p[3 kBlocks - 1].
//
// Kept apart from the vector passes so that a 32-bit build can put x87 code
// in its place. Block t (points 4t .. 4t+3) uses triple t.
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "dispatch/isa.h"

namespace soafft {
inline namespace SOAFFT_ISA_NS {

// Two blocks per step in 16-byte registers.
struct DoubleLanesSse2 {
    using D = __m128d;
    static constexpr std::uint32_t kBlocks = 2;

    static D add(D a, D b) { return _mm_add_pd(a, b); }
    static D sub(D a, D b) { return _mm_sub_pd(a, b); }
    static D mul(D a, D b) { return _mm_mul_pd(a, b); }

    static void toLanes(const __m128 (&blocks)[kBlocks], D (&a)[4]) {
        const __m128 lo = _mm_unpacklo_ps(blocks[0], blocks[1]);
        const __m128 hi = _mm_unpackhi_ps(blocks[0], blocks[1]);
        a[0] = _mm_cvtps_pd(lo);
        a[1] = _mm_cvtps_pd(_mm_movehl_ps(lo, lo));
        a[2] = _mm_cvtps_pd(hi);
        a[3] = _mm_cvtps_pd(_mm_movehl_ps(hi, hi));
    }
    static void toBlocks(const D (&y)[4], __m128 (&blocks)[kBlocks]) {
        const __m128 y01 = _mm_unpacklo_ps(_mm_cvtpd_ps(y[0]), _mm_cvtpd_ps(y[1]));
        const __m128 y23 = _mm_unpacklo_ps(_mm_cvtpd_ps(y[2]), _mm_cvtpd_ps(y[3]));
        blocks[0] = _mm_movelh_ps(y01, y23);
        blocks[1] = _mm_movehl_ps(y23, y01);
    }
    static void twiddles(const float *p, D (&c)[3]) {
        for (int m = 0; m < 3; ++m) c[m] = _mm_set_pd(p[3 + m], p[m]);
    }
};

// The butterflies of one step, lane by lane: r, i the points a0..a3, c, s
// the triple, yr, yi the outputs y0..y3, all unrounded.
template <class DL, class D = typename DL::D>
inline void doubleButterflies(const D (&r)[4], const D (&i)[4], const D (&c)[3], const D (&s)[3],
                              D (&yr)[4], D (&yi)[4]) {
    const auto times = [](D cm, D sm, D dr, D di, D &outRe, D &outIm) {
        outRe = DL::sub(DL::mul(cm, dr), DL::mul(sm, di));
        outIm = DL::add(DL::mul(sm, dr), DL::mul(cm, di));
    };
    const D ur = DL::add(r[0], r[1]), ui = DL::add(i[0], i[1]);  // u = a0 + a1
    const D vr = DL::sub(r[0], r[1]), vi = DL::sub(i[0], i[1]);  // v = a0 - a1
    const D wr = DL::add(r[2], r[3]), wi = DL::add(i[2], i[3]);  // w = a2 + a3
    const D zr = DL::sub(r[2], r[3]), zi = DL::sub(i[2], i[3]);  // z = a2 - a3
    yr[0] = DL::add(ur, wr);
    yi[0] = DL::add(ui, wi);
    // y2 = W2 * (u - w), y1 = W1 * (v - i*z), y3 = W3 * (v + i*z)
    times(c[1], s[1], DL::sub(ur, wr), DL::sub(ui, wi), yr[2], yi[2]);
    times(c[0], s[0], DL::add(vr, zi), DL::sub(vi, zr), yr[1], yi[1]);
    times(c[2], s[2], DL::sub(vr, zi), DL::add(vi, zr), yr[3], yi[3]);
}

template <class Lanes>
struct Radix4FirstPassPackedDouble {
    // Blocks 0 .. n/4 - 1 of re/im with triples 0 .. n/4 - 1; n/4 a power
    // of two, at least 4.
    template <class Prefetch>
    static void run(std::uint32_t n, float *__restrict re, float *__restrict im,
                    const float *__restrict twRe, const float *__restrict twIm) {
        constexpr std::uint32_t kPair = 2 * Lanes::kBlocks;
        std::uint32_t t = 0;
        for (; t + kPair <= n / 4; t += kPair)
            steps<Lanes, Prefetch, 2>(re + 4 * t, im + 4 * t, twRe + 3 * t, twIm + 3 * t);
        for (; t + Lanes::kBlocks <= n / 4; t += Lanes::kBlocks)
            steps<Lanes, Prefetch, 1>(re + 4 * t, im + 4 * t, twRe + 3 * t, twIm + 3 * t);
        // What is left when the lanes are wider than two blocks.
        if constexpr (Lanes::kBlocks > DoubleLanesSse2::kBlocks) {
            for (; t < n / 4; t += DoubleLanesSse2::kBlocks)
                steps<DoubleLanesSse2, Prefetch, 1>(re + 4 * t, im + 4 * t, twRe + 3 * t,
                                                    twIm + 3 * t);
        }
    }

private:
    // K steps of DL::kBlocks blocks each, interleaved stage by stage so that
    // the processor has independent work beside each step's long chain.
    template <class DL, class Prefetch, unsigned K>
    static void steps(float *re, float *im, const float *twRe, const float *twIm) {
        using D = typename DL::D;
        constexpr std::uint32_t B = DL::kBlocks;
        D r[K][4], i[K][4], c[K][3], s[K][3], yr[K][4], yi[K][4];
        __m128 blocks[B];
        for (unsigned k = 0; k < K; ++k) {
            for (std::uint32_t b = 0; b < B; ++b) {
                Prefetch::ahead(re + 4 * (B * k + b));
                blocks[b] = _mm_load_ps(re + 4 * (B * k + b));
            }
            DL::toLanes(blocks, r[k]);
        }
        for (unsigned k = 0; k < K; ++k) {
            for (std::uint32_t b = 0; b < B; ++b) {
                Prefetch::ahead(im + 4 * (B * k + b));
                blocks[b] = _mm_load_ps(im + 4 * (B * k + b));
            }
            DL::toLanes(blocks, i[k]);
        }
        for (unsigned k = 0; k < K; ++k) {
            for (std::uint32_t b = 0; b < B; ++b) Prefetch::ahead(twRe + 3 * (B * k + b));
            for (std::uint32_t b = 0; b < B; ++b) Prefetch::ahead(twIm + 3 * (B * k + b));
            DL::twiddles(twRe + 3 * B * k, c[k]);
            DL::twiddles(twIm + 3 * B * k, s[k]);
        }
        for (unsigned k = 0; k < K; ++k) doubleButterflies<DL>(r[k], i[k], c[k], s[k], yr[k], yi[k]);
        for (unsigned k = 0; k < K; ++k) {
            DL::toBlocks(yr[k], blocks);
            for (std::uint32_t b = 0; b < B; ++b) _mm_store_ps(re + 4 * (B * k + b), blocks[b]);
        }
        for (unsigned k = 0; k < K; ++k) {
            DL::toBlocks(yi[k], blocks);
            for (std::uint32_t b = 0; b < B; ++b) _mm_store_ps(im + 4 * (B * k + b), blocks[b]);
        }
    }
};

// The two-lane pass, which every x86-64 processor runs.
using Radix4FirstPassDouble = Radix4FirstPassPackedDouble<DoubleLanesSse2>;

}  // namespace SOAFFT_ISA_NS
}  // namespace soafft
