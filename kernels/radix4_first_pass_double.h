// First pass (quarter-span 1) of the SSE radix-4 network. Its butterfly works
// at 53-bit precision, like the x87 pass of the 32-bit build
// (x86/radix4_first_pass_x87.h): every intermediate stays unrounded in a register
// and each of the eight outputs is rounded to single once, when stored. On
// the single-precision inputs and twiddles that equals
// IEEE double arithmetic with the same expression shapes (no float operand
// can overflow or underflow a double sum or product), so here it is packed
// double arithmetic, one butterfly per lane, as many lanes as the
// instruction set has (DoubleLanes: 2, 4 or 8). The data still moves in
// 16-byte pieces, one block of four points each.
//
// The lanes are a DoubleLanes set (simd/vec.h); the butterfly is the vector
// passes' own (radix4::butterfly), here on doubles.
//
// Kept apart from the vector passes so that a 32-bit build can put x87 code
// in its place. Block t (points 4t .. 4t+3) uses triple t.
#pragma once

#include <cstdint>

#include "dispatch/isa.h"
#include "kernels/lanes.h"
#include "kernels/radix4_passes.h"

namespace soafft {
inline namespace SOAFFT_ISA_NS {

template <class Lanes>
struct Radix4FirstPassPackedDouble {
    // Blocks 0 .. n/4 - 1 of re/im with triples 0 .. n/4 - 1; n/4 a power
    // of two, at least 4. `continues`: blocks before these belong to the
    // same pass (their hints named the lines before them).
    template <class Prefetch>
    static void run(std::uint32_t n, float *__restrict re, float *__restrict im,
                    const float *__restrict twRe, const float *__restrict twIm,
                    bool continues = false) {
        constexpr std::uint32_t kPair = 2 * Lanes::kBlocks;
        std::uint32_t t = 0;
        for (; t + kPair <= n / 4; t += kPair)
            steps<Lanes, Prefetch, 2>(re + 4 * t, im + 4 * t, twRe + 3 * t, twIm + 3 * t,
                                      t == 0 && !continues);
        for (; t + Lanes::kBlocks <= n / 4; t += Lanes::kBlocks)
            steps<Lanes, Prefetch, 1>(re + 4 * t, im + 4 * t, twRe + 3 * t, twIm + 3 * t,
                                      t == 0 && !continues);
        // What is left when the lanes are wider than two blocks.
        if constexpr (Lanes::kBlocks > DoubleLanes<2>::kBlocks) {
            for (; t < n / 4; t += DoubleLanes<2>::kBlocks)
                steps<DoubleLanes<2>, Prefetch, 1>(re + 4 * t, im + 4 * t, twRe + 3 * t,
                                                    twIm + 3 * t, t == 0 && !continues);
        }
    }

private:
    // K steps of DL::kBlocks blocks each, interleaved stage by stage so that
    // the processor has independent work beside each step's long chain; the
    // blocks' hints each line once (`first`: block 0 starts the streams).
    template <class DL, class Prefetch, unsigned K>
    static void steps(float *re, float *im, const float *twRe, const float *twIm, bool first) {
        constexpr std::uint32_t B = DL::kBlocks;
        using Q = FloatVec<4>;  // one block of four floats
        radix4::SplitQuad<DL> x[K];
        radix4::TwiddleLanes<DL> w[K];
        typename DL::Block blocks[B];
        for (unsigned k = 0; k < K; ++k) {
            hintLines<Prefetch, 4, B>(re + 4 * B * k, k != 0 || !first);
            for (std::uint32_t b = 0; b < B; ++b) blocks[b] = Q::loadAligned(re + 4 * (B * k + b));
            DL::toLanes(blocks, x[k].re);
        }
        for (unsigned k = 0; k < K; ++k) {
            hintLines<Prefetch, 4, B>(im + 4 * B * k, k != 0 || !first);
            for (std::uint32_t b = 0; b < B; ++b) blocks[b] = Q::loadAligned(im + 4 * (B * k + b));
            DL::toLanes(blocks, x[k].im);
        }
        for (unsigned k = 0; k < K; ++k) {
            hintLines<Prefetch, 3, B>(twRe + 3 * B * k, k != 0 || !first);
            hintLines<Prefetch, 3, B>(twIm + 3 * B * k, k != 0 || !first);
            DL::twiddles(twRe + 3 * B * k, w[k].c);
            DL::twiddles(twIm + 3 * B * k, w[k].s);
        }
        for (unsigned k = 0; k < K; ++k) radix4::butterfly<DL>(x[k], w[k]);
        for (unsigned k = 0; k < K; ++k) {
            DL::toBlocks(x[k].re, blocks);
            for (std::uint32_t b = 0; b < B; ++b) Q::storeAligned(re + 4 * (B * k + b), blocks[b]);
        }
        for (unsigned k = 0; k < K; ++k) {
            DL::toBlocks(x[k].im, blocks);
            for (std::uint32_t b = 0; b < B; ++b) Q::storeAligned(im + 4 * (B * k + b), blocks[b]);
        }
    }
};

namespace radix4 {

// The same butterfly for a leaf that holds its first-pass blocks in float
// lanes (radix4_pair_leaf64_avx512.h): each float vector widened to two
// DL vectors (DL::widen), the double butterfly on both halves, each output
// rounded to single once (DL::narrow). Lane by lane the operations and
// roundings of Radix4FirstPassPackedDouble.
//
// Where an operand or an output lies in memory (runWith), its halves are
// loaded and widened, or narrowed and stored, in one move each (DL::widenFrom,
// DL::narrowTo): the same conversions of the same values, without the moves
// from one half to the other. Only moves change, so the bits do not.
//
// The arithmetic itself cannot be narrowed: a double operation on two
// floats rounded straight to single would give the single operation's
// result, but no output here is one. Each of the eight is a sum or
// difference of double intermediates (s01 + s23, or two products of a
// twiddle and a double sum), and each intermediate feeds the rest unrounded;
// computing any of them in single rounds once more.
template <class DL>
struct ButterflyWidened {
    using Doubles = DL;
    using D = typename DL::V;

    template <class L>
    [[gnu::always_inline]] static void run(SplitQuad<L> &x, const TwiddleLanes<L> &w) {
        runWith(fromRegisters(x.re, x.im), fromRegisters(w.c, w.s), intoRegisters(x.re, x.im));
    }

    // The triple's components from memory: c[m] at c + 16 m, s[m] at s + 16 m
    // (floats, or doubles widened beforehand).
    template <class L, class T>
    [[gnu::always_inline]] static void run(SplitQuad<L> &x, const T *c, const T *s) {
        const auto triple = [c, s](unsigned part, unsigned m) { return (part == 0 ? c : s) + 16 * m; };
        runWith(fromRegisters(x.re, x.im), fromMemory(triple), intoRegisters(x.re, x.im));
    }

    // Operands and triple from memory (addresses as for runInMemory), the
    // outputs narrowed into y.
    template <class L, class In, class Twiddle>
    [[gnu::always_inline]] static void runFromMemory(In in, Twiddle twiddle, SplitQuad<L> &y) {
        runWith(fromMemory(in), fromMemory(twiddle), intoRegisters(y.re, y.im));
    }

    // Everything in memory: in(part, q), twiddle(part, m) and out(part, q)
    // give the addresses of the 16 values of a_q, c[m] or s[m] (floats, or
    // doubles widened beforehand), and of y_q's 16 floats.
    template <class In, class Twiddle, class Out>
    [[gnu::always_inline]] static void runInMemory(In in, Twiddle twiddle, Out out) {
        runWith(fromMemory(in), fromMemory(twiddle),
                [out](unsigned part, unsigned q, D lo, D hi) __attribute__((always_inline)) {
                    DL::narrowTo(out(part, q), lo, hi);
                });
    }

    // in(part, q, lo, hi): a_q's real (part 0) or imaginary parts, widened;
    // twiddle(part, m, lo, hi): c[m] (part 0) or s[m], widened; out(part, q,
    // lo, hi) takes y_q's, to be narrowed.
    template <class In, class Twiddle, class Out>
    [[gnu::always_inline]] static void runWith(In in, Twiddle twiddle, Out out) {
        SplitQuad<DL> lo, hi;
        TwiddleLanes<DL> wLo, wHi;
        for (unsigned q = 0; q < 4; ++q) {
            in(0, q, lo.re[q], hi.re[q]);
            in(1, q, lo.im[q], hi.im[q]);
        }
        for (unsigned m = 0; m < 3; ++m) {
            twiddle(0, m, wLo.c[m], wHi.c[m]);
            twiddle(1, m, wLo.s[m], wHi.s[m]);
        }
        butterfly<DL>(lo, wLo);
        butterfly<DL>(hi, wHi);
        for (unsigned q = 0; q < 4; ++q) {
            out(0, q, lo.re[q], hi.re[q]);
            out(1, q, lo.im[q], hi.im[q]);
        }
    }

private:
    // runWith's operands from float vectors in registers (real parts or c
    // in re, imaginary parts or s in im), or from the addresses at(part, k)
    // gives; its outputs into float vectors.
    template <class V, unsigned N>
    static auto fromRegisters(const V (&re)[N], const V (&im)[N]) {
        return [&re, &im](unsigned part, unsigned k, D &lo, D &hi) __attribute__((always_inline)) {
            DL::widen(part == 0 ? re[k] : im[k], lo, hi);
        };
    }
    template <class Address>
    static auto fromMemory(Address at) {
        return [at](unsigned part, unsigned k, D &lo, D &hi) __attribute__((always_inline)) {
            DL::widenFrom(at(part, k), lo, hi);
        };
    }
    template <class V>
    static auto intoRegisters(V (&re)[4], V (&im)[4]) {
        return [&re, &im](unsigned part, unsigned q, D lo, D hi) __attribute__((always_inline)) {
            (part == 0 ? re[q] : im[q]) = DL::narrow(lo, hi);
        };
    }
};

// A first-pass butterfly that widens its operands: runWith can take them
// from memory.
template <class Butterfly>
concept WidensOperands = requires { typename Butterfly::Doubles; };

// A table's first-pass triples (Vectors vectors of 16 floats per array)
// widened once, where the first-pass butterfly widens its operands: every
// repetition then loads them as doubles instead of converting them. Empty
// otherwise.
template <class Butterfly, std::uint32_t Vectors>
struct WidenedTriples {
    void fill(const float *const (&)[2]) {}
};

template <WidensOperands Butterfly, std::uint32_t Vectors>
struct WidenedTriples<Butterfly, Vectors> {
    alignas(64) double v[2][16 * Vectors];
    // Vector j of each array from tw[part] + 16 j.
    void fill(const float *const (&tw)[2]) {
        for (int part = 0; part < 2; ++part)
            for (std::uint32_t i = 0; i < 16 * Vectors; ++i) v[part][i] = tw[part][i];
    }
    const double *at(int part, std::uint32_t vector) const { return v[part] + 16 * vector; }
};

}  // namespace radix4

// The two-lane pass, which every x86-64 processor runs.
using Radix4FirstPassDouble = Radix4FirstPassPackedDouble<DoubleLanes<2>>;

}  // namespace SOAFFT_ISA_NS
}  // namespace soafft
