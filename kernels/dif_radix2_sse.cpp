// Radix-2 decimation-in-frequency network, four lanes of single precision.
//
// The data arrive in bit-reversed order and leave in natural order. Pass s
// (span S = 2^s) cuts the arrays into blocks of 2S positions; every pair
// (a, a + S) of block q gets  x[a] + x[b]  and  (x[a] − x[b])·T[q], where
// T[q] = W^rev(q) is entry q of the bit-reversed table (lower half only).
// Spans 1 and 2 have partners inside one vector and rearrange lanes; from
// span 4 on a block's twiddle is constant, and the first four blocks have
// twiddles 1, −i, c(1 − i), c(−1 − i) that need fewer products.
#include <xmmintrin.h>

#include "kernels/networks.h"
#include "kernels/simd_sse.h"

namespace soafft {
namespace {

using sse::Complex4;

// Span 1: eight positions per iteration, four pairs (even, odd), each with
// its own twiddle T[4t + k] taken straight from the table.
void spanOnePass(std::uint32_t n, float *__restrict re, float *__restrict im,
                 const float *twRe, const float *twIm) {
    for (std::uint32_t p = 0, q = 0; p < n; p += 8, q += 4) {
        const __m128 re0 = _mm_load_ps(re + p), re1 = _mm_load_ps(re + p + 4);
        const __m128 im0 = _mm_load_ps(im + p), im1 = _mm_load_ps(im + p + 4);
        const Complex4 even{_mm_shuffle_ps(re0, re1, _MM_SHUFFLE(2, 0, 2, 0)),
                            _mm_shuffle_ps(im0, im1, _MM_SHUFFLE(2, 0, 2, 0))};
        const Complex4 odd{_mm_shuffle_ps(re0, re1, _MM_SHUFFLE(3, 1, 3, 1)),
                           _mm_shuffle_ps(im0, im1, _MM_SHUFFLE(3, 1, 3, 1))};
        const Complex4 w{_mm_load_ps(twRe + q), _mm_load_ps(twIm + q)};
        const Complex4 sum{_mm_add_ps(odd.re, even.re), _mm_add_ps(odd.im, even.im)};
        const Complex4 diff{_mm_sub_ps(even.re, odd.re), _mm_sub_ps(even.im, odd.im)};
        const Complex4 prod = sse::mulComplex(diff, w);
        _mm_store_ps(re + p, _mm_unpacklo_ps(sum.re, prod.re));
        _mm_store_ps(re + p + 4, _mm_unpackhi_ps(sum.re, prod.re));
        _mm_store_ps(im + p, _mm_unpacklo_ps(sum.im, prod.im));
        _mm_store_ps(im + p + 4, _mm_unpackhi_ps(sum.im, prod.im));
    }
}

// Gathers positions (p, p + 1, p + 4, p + 5) with two 8-byte loads.
inline __m128 loadPairs(const float *p) {
    const __m128 low = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64 *>(p));
    return _mm_loadh_pi(low, reinterpret_cast<const __m64 *>(p + 4));
}

// Scatters the lanes of v back to positions (p, p + 1, p + 4, p + 5).
inline void storePairs(float *p, __m128 v) {
    _mm_storel_pi(reinterpret_cast<__m64 *>(p), v);
    _mm_storeh_pi(reinterpret_cast<__m64 *>(p + 4), v);
}

// Twiddle pair (T[q], T[q + 1]) of one array spread to (w0, w0, w1, w1).
inline __m128 spreadPair(const float *tw) {
    const __m128 pair = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64 *>(tw));
    return _mm_shuffle_ps(pair, pair, _MM_SHUFFLE(1, 1, 0, 0));
}

// Span 2: eight positions per iteration, blocks 2t and 2t + 1 side by side
// in half vectors: a = (p0, p1, p4, p5), b = (p2, p3, p6, p7).
void spanTwoPass(std::uint32_t n, float *__restrict re, float *__restrict im,
                 const float *twRe, const float *twIm) {
    for (std::uint32_t p = 0, q = 0; p < n; p += 8, q += 2) {
        const Complex4 a{loadPairs(re + p), loadPairs(im + p)};
        const Complex4 b{loadPairs(re + p + 2), loadPairs(im + p + 2)};
        storePairs(re + p, _mm_add_ps(a.re, b.re));
        storePairs(im + p, _mm_add_ps(a.im, b.im));
        const Complex4 diff{_mm_sub_ps(a.re, b.re), _mm_sub_ps(a.im, b.im)};
        const Complex4 w{spreadPair(twRe + q), spreadPair(twIm + q)};
        const Complex4 prod = sse::mulComplex(diff, w);
        storePairs(re + p + 2, prod.re);
        storePairs(im + p + 2, prod.im);
    }
}

// The butterfly forms of the passes with span 4 and more. Each gives the new
// value of the b half from the old a and b; the a half always gets a + b.

// Twiddle 1.
struct UnitForm {
    Complex4 operator()(Complex4 a, Complex4 b) const {
        return {_mm_sub_ps(a.re, b.re), _mm_sub_ps(a.im, b.im)};
    }
};

// Twiddle −i: (ai − bi, br − ar), no product.
struct MinusIForm {
    Complex4 operator()(Complex4 a, Complex4 b) const {
        return {_mm_sub_ps(a.im, b.im), _mm_sub_ps(b.re, a.re)};
    }
};

// Twiddle c·(1 − i): ((dr + di)·c, (di − dr)·c), the sum rounded before the product.
struct EighthForm {
    __m128 c;
    Complex4 operator()(Complex4 a, Complex4 b) const {
        const __m128 dr = _mm_sub_ps(a.re, b.re), di = _mm_sub_ps(a.im, b.im);
        return {_mm_mul_ps(_mm_add_ps(dr, di), c), _mm_mul_ps(_mm_sub_ps(di, dr), c)};
    }
};

// Twiddle c·(−1 − i): with u = br − ar and v = bi − ai, ((u − v)·c, (u + v)·c).
struct ThreeEighthsForm {
    __m128 c;
    Complex4 operator()(Complex4 a, Complex4 b) const {
        const __m128 u = _mm_sub_ps(b.re, a.re), v = _mm_sub_ps(b.im, a.im);
        return {_mm_mul_ps(_mm_sub_ps(u, v), c), _mm_mul_ps(_mm_add_ps(u, v), c)};
    }
};

// Any other twiddle w, broadcast once per block.
struct GeneralForm {
    Complex4 w;
    Complex4 operator()(Complex4 a, Complex4 b) const {
        return sse::mulComplex({_mm_sub_ps(a.re, b.re), _mm_sub_ps(a.im, b.im)}, w);
    }
};

// Four pairs (a .. a + 3, a + S .. a + S + 3) in aligned 16-byte moves.
template <typename Form>
inline void butterflyQuad(float *__restrict re, float *__restrict im, std::uint32_t a,
                          std::uint32_t span, Form form) {
    const std::uint32_t b = a + span;
    const Complex4 x{_mm_load_ps(re + a), _mm_load_ps(im + a)};
    const Complex4 y{_mm_load_ps(re + b), _mm_load_ps(im + b)};
    _mm_store_ps(re + a, _mm_add_ps(x.re, y.re));
    _mm_store_ps(im + a, _mm_add_ps(x.im, y.im));
    const Complex4 out = form(x, y);
    _mm_store_ps(re + b, out.re);
    _mm_store_ps(im + b, out.im);
}

// Every pair of block q of a pass with span S, in one form.
template <typename Form>
inline void butterflyBlock(float *__restrict re, float *__restrict im, std::uint32_t q,
                           std::uint32_t span, Form form) {
    const std::uint32_t first = 2 * span * q;
    for (std::uint32_t a = first; a < first + span; a += 4) butterflyQuad(re, im, a, span, form);
}

}  // namespace

void difRadix2_SSE(std::uint32_t n, float *dstRe, float *dstIm, const float *twRe,
                   const float *twIm) {
    spanOnePass(n, dstRe, dstIm, twRe, twIm);
    spanTwoPass(n, dstRe, dstIm, twRe, twIm);
    for (std::uint32_t span = 4;; span *= 2) {
        butterflyBlock(dstRe, dstIm, 0, span, UnitForm{});
        if (2 * span == n) return;  // block 0 was the whole last pass
        butterflyBlock(dstRe, dstIm, 1, span, MinusIForm{});
        if (4 * span == n) continue;
        // Blocks 2 and 3 together: same positions, 2S apart, one constant c.
        const __m128 c = sse::broadcast(twRe + 2);
        for (std::uint32_t a = 4 * span; a < 5 * span; a += 4) {
            butterflyQuad(dstRe, dstIm, a, span, EighthForm{c});
            butterflyQuad(dstRe, dstIm, a + 2 * span, span, ThreeEighthsForm{c});
        }
        if (8 * span == n) continue;
        for (std::uint32_t q = 4; q < n / (2 * span); ++q) {
            const GeneralForm form{{sse::broadcast(twRe + q), sse::broadcast(twIm + q)}};
            butterflyBlock(dstRe, dstIm, q, span, form);
        }
    }
}

}  // namespace soafft
