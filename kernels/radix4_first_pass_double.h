// First pass (quarter-span 1) of the SSE radix-4 network. It is defined as
// x87 code at 53-bit precision: every intermediate of the butterfly stays
// unrounded in a register and each of the eight outputs is rounded to single
// once, when stored. On the single-precision inputs and twiddles that equals
// IEEE double arithmetic with the same expression shapes (no float operand
// can overflow or underflow a double sum or product), so here it is packed
// double arithmetic, one butterfly per lane, as many lanes as the
// instruction set has (DoubleLanes: 2, 4 or 8). The data still moves in
// 16-byte pieces, one block of four points each.
//
// A DoubleLanes set provides D, kBlocks, add, sub, mul and
//   loadPoints(p, a):  a[j] lane b = float p[4b + j] (blocks 0 .. kBlocks-1),
//   storePoints(p, y): the inverse, each value rounded to single,
//   twiddles(p, c):    c[m] lane b = float p[3b + m], triples 0 .. kBlocks-1,
//                      reading no float past p[3 kBlocks - 1].
//
// Kept apart from the vector passes so that a 32-bit build can put x87 code
// in its place. Block t (points 4t .. 4t+3) uses triple t.
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "kernels/isa_namespace.h"

namespace soafft {
inline namespace SOAFFT_ISA_NAMESPACE {

// Two blocks per step in 16-byte registers.
struct DoubleLanesSse2 {
    using D = __m128d;
    static constexpr std::uint32_t kBlocks = 2;

    static D add(D a, D b) { return _mm_add_pd(a, b); }
    static D sub(D a, D b) { return _mm_sub_pd(a, b); }
    static D mul(D a, D b) { return _mm_mul_pd(a, b); }

    static void loadPoints(const float *p, D (&a)[4]) {
        const __m128 first = _mm_load_ps(p), second = _mm_load_ps(p + 4);
        const __m128 lo = _mm_unpacklo_ps(first, second), hi = _mm_unpackhi_ps(first, second);
        a[0] = _mm_cvtps_pd(lo);
        a[1] = _mm_cvtps_pd(_mm_movehl_ps(lo, lo));
        a[2] = _mm_cvtps_pd(hi);
        a[3] = _mm_cvtps_pd(_mm_movehl_ps(hi, hi));
    }
    static void storePoints(float *p, const D (&y)[4]) {
        const __m128 y01 = _mm_unpacklo_ps(_mm_cvtpd_ps(y[0]), _mm_cvtpd_ps(y[1]));
        const __m128 y23 = _mm_unpacklo_ps(_mm_cvtpd_ps(y[2]), _mm_cvtpd_ps(y[3]));
        _mm_store_ps(p, _mm_movelh_ps(y01, y23));
        _mm_store_ps(p + 4, _mm_movehl_ps(y23, y01));
    }
    static void twiddles(const float *p, D (&c)[3]) {
        for (int m = 0; m < 3; ++m) c[m] = _mm_set_pd(p[3 + m], p[m]);
    }
};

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
        for (; t < n / 4; t += DoubleLanesSse2::kBlocks)
            steps<DoubleLanesSse2, Prefetch, 1>(re + 4 * t, im + 4 * t, twRe + 3 * t,
                                                twIm + 3 * t);
    }

private:
    template <class DL, class D>
    static void times(D c, D s, D dr, D di, D &re, D &im) {
        re = DL::sub(DL::mul(c, dr), DL::mul(s, di));
        im = DL::add(DL::mul(s, dr), DL::mul(c, di));
    }

    // K steps of DL::kBlocks blocks each, interleaved stage by stage so that
    // the processor has independent work beside each step's long chain.
    template <class DL, class Prefetch, unsigned K>
    static void steps(float *re, float *im, const float *twRe, const float *twIm) {
        using D = typename DL::D;
        constexpr std::uint32_t B = DL::kBlocks;
        D r[K][4], i[K][4], c[K][3], s[K][3];
        for (unsigned k = 0; k < K; ++k) {
            for (std::uint32_t b = 0; b < B; ++b) Prefetch::ahead(re + 4 * (B * k + b));
            DL::loadPoints(re + 4 * B * k, r[k]);
        }
        for (unsigned k = 0; k < K; ++k) {
            for (std::uint32_t b = 0; b < B; ++b) Prefetch::ahead(im + 4 * (B * k + b));
            DL::loadPoints(im + 4 * B * k, i[k]);
        }
        for (unsigned k = 0; k < K; ++k) {
            for (std::uint32_t b = 0; b < B; ++b) Prefetch::ahead(twRe + 3 * (B * k + b));
            for (std::uint32_t b = 0; b < B; ++b) Prefetch::ahead(twIm + 3 * (B * k + b));
            DL::twiddles(twRe + 3 * B * k, c[k]);
            DL::twiddles(twIm + 3 * B * k, s[k]);
        }
        D yr[K][4], yi[K][4];
        for (unsigned k = 0; k < K; ++k) {
            const D ur = DL::add(r[k][0], r[k][1]), ui = DL::add(i[k][0], i[k][1]);  // u = a0 + a1
            const D vr = DL::sub(r[k][0], r[k][1]), vi = DL::sub(i[k][0], i[k][1]);  // v = a0 - a1
            const D wr = DL::add(r[k][2], r[k][3]), wi = DL::add(i[k][2], i[k][3]);  // w = a2 + a3
            const D zr = DL::sub(r[k][2], r[k][3]), zi = DL::sub(i[k][2], i[k][3]);  // z = a2 - a3
            yr[k][0] = DL::add(ur, wr);
            yi[k][0] = DL::add(ui, wi);
            // y2 = W2 * (u - w), y1 = W1 * (v - i*z), y3 = W3 * (v + i*z)
            times<DL>(c[k][1], s[k][1], DL::sub(ur, wr), DL::sub(ui, wi), yr[k][2], yi[k][2]);
            times<DL>(c[k][0], s[k][0], DL::add(vr, zi), DL::sub(vi, zr), yr[k][1], yi[k][1]);
            times<DL>(c[k][2], s[k][2], DL::sub(vr, zi), DL::add(vi, zr), yr[k][3], yi[k][3]);
        }
        for (unsigned k = 0; k < K; ++k) DL::storePoints(re + 4 * B * k, yr[k]);
        for (unsigned k = 0; k < K; ++k) DL::storePoints(im + 4 * B * k, yi[k]);
    }
};

// The two-lane pass, which every x86-64 processor runs.
using Radix4FirstPassDouble = Radix4FirstPassPackedDouble<DoubleLanesSse2>;

}  // namespace SOAFFT_ISA_NAMESPACE
}  // namespace soafft
