// First pass (quarter-span 1) of the SSE radix-4 network. It is defined as
// x87 code at 53-bit precision: every intermediate of the butterfly stays
// unrounded in a register and each of the eight outputs is rounded to single
// once, when stored. On the single-precision inputs and twiddles that equals
// IEEE double arithmetic with the same expression shapes (no float operand
// can overflow or underflow a double sum or product), so here it is packed
// double arithmetic, two butterflies per step, one per lane.
//
// Kept apart from the vector passes so that a 32-bit build can put x87 code
// in its place. Block t (points 4t .. 4t+3) uses triple t; dst is 16-byte
// aligned, the table needs float alignment only.
#pragma once

#include <emmintrin.h>

#include <cstdint>

namespace soafft {

struct Radix4FirstPassDouble {
    template <class Prefetch>
    static void run(std::uint32_t n, float *__restrict re, float *__restrict im,
                    const float *__restrict twRe, const float *__restrict twIm) {
        for (std::uint32_t t = 0; t < n / 4; t += 2)
            twoButterflies<Prefetch>(4 * t, 3 * t, re, im, twRe, twIm);
    }

private:
    struct Complex2 {
        __m128d re, im;  // lane 0: block t, lane 1: block t + 1
    };

    // Points 4t .. 4t+7 of one array as four doubles pairs: lane 0 from block
    // t, lane 1 from block t + 1.
    static void loadPoints(const float *p, __m128d (&a)[4]) {
        const __m128 first = _mm_load_ps(p), second = _mm_load_ps(p + 4);
        const __m128 lo = _mm_unpacklo_ps(first, second), hi = _mm_unpackhi_ps(first, second);
        a[0] = _mm_cvtps_pd(lo);
        a[1] = _mm_cvtps_pd(_mm_movehl_ps(lo, lo));
        a[2] = _mm_cvtps_pd(hi);
        a[3] = _mm_cvtps_pd(_mm_movehl_ps(hi, hi));
    }

    // Rounds the four outputs of each lane to single (the only rounding) and
    // stores them in place.
    static void storePoints(float *p, __m128d y0, __m128d y1, __m128d y2, __m128d y3) {
        const __m128 y01 = _mm_unpacklo_ps(_mm_cvtpd_ps(y0), _mm_cvtpd_ps(y1));
        const __m128 y23 = _mm_unpacklo_ps(_mm_cvtpd_ps(y2), _mm_cvtpd_ps(y3));
        _mm_store_ps(p, _mm_movelh_ps(y01, y23));
        _mm_store_ps(p + 4, _mm_movehl_ps(y23, y01));
    }

    // Component m of triple t and of triple t + 1 (3 floats further on).
    static __m128d twiddle(const float *p) { return _mm_set_pd(p[3], p[0]); }

    // W * d = (c*d.re - s*d.im) + i*(s*d.re + c*d.im), in double.
    static Complex2 times(__m128d c, __m128d s, Complex2 d) {
        return {_mm_sub_pd(_mm_mul_pd(c, d.re), _mm_mul_pd(s, d.im)),
                _mm_add_pd(_mm_mul_pd(s, d.re), _mm_mul_pd(c, d.im))};
    }

    template <class Prefetch>
    static void twoButterflies(std::uint32_t point, std::uint32_t triple, float *re, float *im,
                               const float *twRe, const float *twIm) {
        __m128d r[4], i[4];
        Prefetch::ahead(re + point);
        Prefetch::ahead(re + point + 4);
        loadPoints(re + point, r);
        Prefetch::ahead(im + point);
        Prefetch::ahead(im + point + 4);
        loadPoints(im + point, i);
        Prefetch::ahead(twRe + triple);
        Prefetch::ahead(twRe + triple + 3);
        Prefetch::ahead(twIm + triple);
        Prefetch::ahead(twIm + triple + 3);
        const float *c = twRe + triple, *s = twIm + triple;

        const Complex2 u{_mm_add_pd(r[0], r[1]), _mm_add_pd(i[0], i[1])};
        const Complex2 v{_mm_sub_pd(r[0], r[1]), _mm_sub_pd(i[0], i[1])};
        const Complex2 w{_mm_add_pd(r[2], r[3]), _mm_add_pd(i[2], i[3])};
        const Complex2 z{_mm_sub_pd(r[2], r[3]), _mm_sub_pd(i[2], i[3])};
        const Complex2 y0{_mm_add_pd(u.re, w.re), _mm_add_pd(u.im, w.im)};
        // y2 = W2 * (u - w), y1 = W1 * (v - i*z), y3 = W3 * (v + i*z)
        const Complex2 y2 =
            times(twiddle(c + 1), twiddle(s + 1), {_mm_sub_pd(u.re, w.re), _mm_sub_pd(u.im, w.im)});
        const Complex2 y1 =
            times(twiddle(c), twiddle(s), {_mm_add_pd(v.re, z.im), _mm_sub_pd(v.im, z.re)});
        const Complex2 y3 =
            times(twiddle(c + 2), twiddle(s + 2), {_mm_sub_pd(v.re, z.im), _mm_add_pd(v.im, z.re)});
        storePoints(re + point, y0.re, y1.re, y2.re, y3.re);
        storePoints(im + point, y0.im, y1.im, y2.im, y3.im);
    }
};

}  // namespace soafft
