// Radix-2 decimation-in-frequency network, four lanes of single precision.
//
// The data arrive in bit-reversed order and leave in natural order. Pass s
// (span S = 2^s) cuts the arrays into blocks of 2S positions; every pair
// (a, a + S) of block q gets  x[a] + x[b]  and  (x[a] − x[b])·T[q], where
// T[q] = W^rev(q) is entry q of the bit-reversed table (lower half only).
// Spans 1 and 2 have partners inside one vector and rearrange lanes; from
// span 4 on a block's twiddle is constant, and the first four blocks have
// twiddles 1, −i, c(1 − i), c(−1 − i) that need fewer products.
//
// Schedule: the passes run in pairs over the same data while it is held in
// registers. Spans 1 and 2 both work on groups of eight positions, so each
// group goes through both before the next is loaded. From span 4 on, passes
// S and 2S share blocks of 4S positions: four vectors S apart go through
// pass S (two blocks) and then pass 2S (one block) before they are stored.
// Vectors larger than the first-level cache are also worked on in segments
// (see kInnerPoints below). Every butterfly sees exactly the values it would
// see pass by pass and does the same operations, so the result does not
// depend on the schedule; only the traffic through memory shrinks.
//
// With the eight vector registers of 32-bit mode the pair of passes does not
// fit: in the general-twiddle loop the compiler stores two values to the
// stack and reloads four per step, and reads the six broadcast twiddles from
// there. One pass at a time would instead load and store every vector twice,
// eight loads and eight stores more per step, so both modes keep the pairs.
#include <xmmintrin.h>

#include <cstddef>

#include "kernels/networks.h"
#include "kernels/simd_sse.h"

namespace soafft {
inline namespace SOAFFT_ISA_NS {
namespace {

using sse::Complex4;

// Gathers (lo[0], lo[1], hi[0], hi[1]) and (lo[2], lo[3], hi[2], hi[3]): the
// half-vector moves of span 2 done between registers (movlhps, movhlps).
inline __m128 lowHalves(__m128 lo, __m128 hi) { return _mm_movelh_ps(lo, hi); }
inline __m128 highHalves(__m128 lo, __m128 hi) { return _mm_movehl_ps(hi, lo); }

// Scatters the lanes of v to positions (p, p + 1, p + 4, p + 5).
inline void storePairs(float *p, __m128 v) {
    _mm_storel_pi(reinterpret_cast<__m64 *>(p), v);
    _mm_storeh_pi(reinterpret_cast<__m64 *>(p + 4), v);
}

// Twiddle pair (T[q], T[q + 1]) of one array spread to (w0, w0, w1, w1).
inline __m128 spreadPair(const float *tw) {
    const __m128 pair = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64 *>(tw));
    return _mm_shuffle_ps(pair, pair, _MM_SHUFFLE(1, 1, 0, 0));
}

inline Complex4 add(Complex4 a, Complex4 b) {
    return {_mm_add_ps(a.re, b.re), _mm_add_ps(a.im, b.im)};
}
inline Complex4 sub(Complex4 a, Complex4 b) {
    return {_mm_sub_ps(a.re, b.re), _mm_sub_ps(a.im, b.im)};
}

// Spans 1 and 2 on one group of eight positions p0 .. p7 (one array pair).
// Span 1: pairs (p0, p1), (p2, p3), (p4, p5), (p6, p7) with T[4t + k]: split
// into even and odd lanes, butterfly, interleave back. Span 2: pairs (p0, p2),
// (p1, p3) with T[2t] and (p4, p6), (p5, p7) with T[2t + 1], a = (p0, p1, p4,
// p5), b = (p2, p3, p6, p7), written back in 8-byte halves.
inline void spansOneAndTwoGroup(float *re, float *im, const float *twRe1, const float *twIm1,
                                const float *twRe2, const float *twIm2) {
    const __m128 re0 = _mm_load_ps(re), re1 = _mm_load_ps(re + 4);
    const __m128 im0 = _mm_load_ps(im), im1 = _mm_load_ps(im + 4);
    const Complex4 even{_mm_shuffle_ps(re0, re1, _MM_SHUFFLE(2, 0, 2, 0)),
                        _mm_shuffle_ps(im0, im1, _MM_SHUFFLE(2, 0, 2, 0))};
    const Complex4 odd{_mm_shuffle_ps(re0, re1, _MM_SHUFFLE(3, 1, 3, 1)),
                       _mm_shuffle_ps(im0, im1, _MM_SHUFFLE(3, 1, 3, 1))};
    const Complex4 w1{_mm_load_ps(twRe1), _mm_load_ps(twIm1)};
    const Complex4 sum1 = add(even, odd);
    const Complex4 prod1 = sse::mulComplex(sub(even, odd), w1);
    // Positions p0 .. p3 and p4 .. p7 after span 1.
    const Complex4 lo{_mm_unpacklo_ps(sum1.re, prod1.re), _mm_unpacklo_ps(sum1.im, prod1.im)};
    const Complex4 hi{_mm_unpackhi_ps(sum1.re, prod1.re), _mm_unpackhi_ps(sum1.im, prod1.im)};

    const Complex4 a{lowHalves(lo.re, hi.re), lowHalves(lo.im, hi.im)};
    const Complex4 b{highHalves(lo.re, hi.re), highHalves(lo.im, hi.im)};
    const Complex4 w2{spreadPair(twRe2), spreadPair(twIm2)};
    const Complex4 sum2 = add(a, b);
    const Complex4 prod2 = sse::mulComplex(sub(a, b), w2);
    storePairs(re, sum2.re);
    storePairs(im, sum2.im);
    storePairs(re + 2, prod2.re);
    storePairs(im + 2, prod2.im);
}

// Spans 1 and 2 on positions [first, first + count), count a multiple of 8.
void spansOneAndTwo(float *__restrict re, float *__restrict im, const float *twRe,
                    const float *twIm, std::size_t first, std::size_t count) {
    for (std::size_t p = first; p < first + count; p += 8)
        spansOneAndTwoGroup(re + p, im + p, twRe + p / 2, twIm + p / 2, twRe + p / 4,
                            twIm + p / 4);
}

// The butterfly forms of the passes with span 4 and more. Each gives the new
// value of the b half from the old a and b; the a half always gets a + b.

// Twiddle 1.
struct UnitForm {
    Complex4 operator()(Complex4 a, Complex4 b) const { return sub(a, b); }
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

// Any other twiddle w = T[q], broadcast once per block.
struct GeneralForm {
    Complex4 w;
    GeneralForm(const float *twRe, const float *twIm, std::size_t q)
        : w{sse::broadcast(twRe + q), sse::broadcast(twIm + q)} {}
    Complex4 operator()(Complex4 a, Complex4 b) const { return sse::mulComplex(sub(a, b), w); }
};

inline Complex4 load(const float *re, const float *im) {
    return {_mm_load_ps(re), _mm_load_ps(im)};
}
inline void store(float *re, float *im, Complex4 v) {
    _mm_store_ps(re, v.re);
    _mm_store_ps(im, v.im);
}

// Passes S and 2S on one block of 4S positions starting at re/im: pass S
// has two blocks there (forms `first` and `second`), pass 2S one (`outer`).
// Each iteration takes the four vectors at j, j + S, j + 2S, j + 3S.
template <typename First, typename Second, typename Outer>
inline void spanPairBlock(float *__restrict re, float *__restrict im, std::size_t span,
                          First first, Second second, Outer outer) {
    for (std::size_t j = 0; j < span; j += 4) {
        float *r = re + j, *i = im + j;
        const Complex4 x0 = load(r, i), x1 = load(r + span, i + span);
        const Complex4 x2 = load(r + 2 * span, i + 2 * span);
        const Complex4 x3 = load(r + 3 * span, i + 3 * span);
        const Complex4 y0 = add(x0, x1), y1 = first(x0, x1);
        const Complex4 y2 = add(x2, x3), y3 = second(x2, x3);
        store(r, i, add(y0, y2));
        store(r + 2 * span, i + 2 * span, outer(y0, y2));
        store(r + span, i + span, add(y1, y3));
        store(r + 3 * span, i + 3 * span, outer(y1, y3));
    }
}

// Passes S and 2S on blocks B = first .. last - 1 of 4S positions. Block B
// holds blocks 2B and 2B + 1 of pass S and block B of pass 2S, so the forms
// follow from B: blocks 0 .. 3 of either pass have their own forms.
void spanPair(float *re, float *im, const float *twRe, const float *twIm, std::size_t span,
              std::size_t first, std::size_t last) {
    const std::size_t stride = 4 * span;
    const __m128 c = sse::broadcast(twRe + 2);
    std::size_t b = first;
    for (; b < last && b < 4; ++b) {
        float *r = re + b * stride, *i = im + b * stride;
        if (b == 0) spanPairBlock(r, i, span, UnitForm{}, MinusIForm{}, UnitForm{});
        else if (b == 1)
            spanPairBlock(r, i, span, EighthForm{c}, ThreeEighthsForm{c}, MinusIForm{});
        else if (b == 2)
            spanPairBlock(r, i, span, GeneralForm(twRe, twIm, 4), GeneralForm(twRe, twIm, 5),
                          EighthForm{c});
        else
            spanPairBlock(r, i, span, GeneralForm(twRe, twIm, 6), GeneralForm(twRe, twIm, 7),
                          ThreeEighthsForm{c});
    }
    for (; b < last; ++b)
        spanPairBlock(re + b * stride, im + b * stride, span, GeneralForm(twRe, twIm, 2 * b),
                      GeneralForm(twRe, twIm, 2 * b + 1), GeneralForm(twRe, twIm, b));
}

// Butterflies of one block q of a pass with span S, in one form.
template <typename Form>
inline void singleBlock(float *__restrict re, float *__restrict im, std::size_t span,
                        Form form) {
    for (std::size_t a = 0; a < span; a += 4) {
        const Complex4 x = load(re + a, im + a), y = load(re + a + span, im + a + span);
        store(re + a, im + a, add(x, y));
        store(re + a + span, im + a + span, form(x, y));
    }
}

// Pass S alone on blocks q = first .. last - 1 (in practice only the last
// pass is ever left over, and it has the single block 0).
void singlePass(float *re, float *im, const float *twRe, const float *twIm, std::size_t span,
                std::size_t first, std::size_t last) {
    const std::size_t stride = 2 * span;
    const __m128 c = sse::broadcast(twRe + 2);
    for (std::size_t q = first; q < last; ++q) {
        float *r = re + q * stride, *i = im + q * stride;
        if (q == 0) singleBlock(r, i, span, UnitForm{});
        else if (q == 1) singleBlock(r, i, span, MinusIForm{});
        else if (q == 2) singleBlock(r, i, span, EighthForm{c});
        else if (q == 3) singleBlock(r, i, span, ThreeEighthsForm{c});
        else singleBlock(r, i, span, GeneralForm(twRe, twIm, q));
    }
}

// The passes with spans lo, 2lo, ..., hi/2 on positions [first, first +
// count), count a multiple of hi, so that every block they touch lies inside.
// Block numbers stay those of the whole vector.
void runPasses(float *re, float *im, const float *twRe, const float *twIm, std::size_t first,
               std::size_t count, std::size_t lo, std::size_t hi) {
    std::size_t span = lo;
    if (span == 1) {
        spansOneAndTwo(re, im, twRe, twIm, first, count);
        span = 4;
    }
    for (; 4 * span <= hi; span *= 4)
        spanPair(re, im, twRe, twIm, span, first / (4 * span), (first + count) / (4 * span));
    if (span < hi)
        singlePass(re, im, twRe, twIm, span, first / (2 * span), (first + count) / (2 * span));
}

// Cache blocking for vectors larger than the first-level cache. The passes
// with spans below kInnerPoints only combine points inside one aligned
// segment of kInnerPoints positions, so each such segment goes through all
// of them while it stays in the first-level cache; likewise segments of
// kOuterPoints for the next passes in the second-level cache. Only the
// passes with the largest spans sweep the whole vector. Both sizes are
// powers of four, so the passes of each level pair up.
constexpr std::size_t kInnerPoints = std::size_t{1} << 12;  // 32 KiB of data
constexpr std::size_t kOuterPoints = std::size_t{1} << 16;  // 512 KiB of data

}  // namespace

void difRadix2_SSE(std::uint32_t n, float *dstRe, float *dstIm, const float *twRe,
                   const float *twIm) {
    const std::size_t size = n;
    if (size <= kInnerPoints) {
        runPasses(dstRe, dstIm, twRe, twIm, 0, size, 1, size);
        return;
    }
    const std::size_t outer = size < kOuterPoints ? size : kOuterPoints;
    for (std::size_t segment = 0; segment < size; segment += outer) {
        for (std::size_t inner = segment; inner < segment + outer; inner += kInnerPoints)
            runPasses(dstRe, dstIm, twRe, twIm, inner, kInnerPoints, 1, kInnerPoints);
        runPasses(dstRe, dstIm, twRe, twIm, segment, outer, kInnerPoints, outer);
    }
    if (outer < size) runPasses(dstRe, dstIm, twRe, twIm, 0, size, kOuterPoints, size);
}

}  // namespace SOAFFT_ISA_NS
}  // namespace soafft
