// The radix-4 decimation-in-frequency network shared by the SSE and the
// pair-operation kernels: entry hints, the kernel's own first pass, the vector
// passes of quarter-span 4, 16, 64, ... and, when log2 n is odd, the final
// radix-2 pass. Past the first pass every kernel computes the same
// single-precision values lane by lane, so one source serves them all.
//
// A lane set (SseLanes, PairLanes<...>) provides:
//   V, kFloats (floats per vector), kHintFloats (floats per cache hint of the
//   network's own step), load, store, add, sub, mul, broadcast.
// A prefetch policy (NoPrefetch, PrefetchT0<D>) provides at() and ahead().
// A first pass provides template <class Prefetch> static void run(n, re, im,
// twRe, twIm).
#pragma once

#include <cstdint>
#include <initializer_list>

namespace soafft {
namespace radix4 {

// The hints of one step in one stream: one per kHintFloats floats that the
// step reads, each the policy's distance past the first float of that part.
template <class Lanes, class Prefetch>
inline void hintStep(const float *stream) {
    for (unsigned h = 0; h < Lanes::kFloats; h += Lanes::kHintFloats) Prefetch::ahead(stream + h);
}

template <class Lanes, class Prefetch>
inline typename Lanes::V hintedLoad(const float *p) {
    hintStep<Lanes, Prefetch>(p);
    return Lanes::load(p);
}

// The six twiddle components of the current block, each in every lane, in
// 16-byte-aligned scratch of the kernel's frame. Filled once per block; the
// steps take their operands from here.
template <class Lanes>
struct BroadcastTwiddles {
    using V = typename Lanes::V;
    alignas(16) V c1, s1, c2, s2, c3, s3;

    void fill(const float *twRe, const float *twIm) {
        c1 = Lanes::broadcast(twRe);
        s1 = Lanes::broadcast(twIm);
        c2 = Lanes::broadcast(twRe + 1);
        s2 = Lanes::broadcast(twIm + 1);
        c3 = Lanes::broadcast(twRe + 2);
        s3 = Lanes::broadcast(twIm + 2);
    }
};

// (dr + i*di)*(c + i*s) = (c*dr - s*di) + i*(s*dr + c*di): two rounded
// products, then one rounded difference or sum.
template <class Lanes>
inline void storeProduct(float *re, float *im, typename Lanes::V c, typename Lanes::V s,
                         typename Lanes::V dr, typename Lanes::V di) {
    Lanes::store(re, Lanes::sub(Lanes::mul(c, dr), Lanes::mul(s, di)));
    Lanes::store(im, Lanes::add(Lanes::mul(s, dr), Lanes::mul(c, di)));
}

// One part (real or imaginary) of a step: loads a0..a3 at part + 0, L, 2L,
// 3L, stores y0 = s01 + s23 and returns the sums and differences.
template <class Lanes>
struct QuarterSums {
    typename Lanes::V s01, d01, s23, d23;
};

template <class Lanes, class Prefetch>
inline QuarterSums<Lanes> sumsStoringY0(float *part, std::uint32_t L) {
    using V = typename Lanes::V;
    const V a0 = hintedLoad<Lanes, Prefetch>(part), a1 = hintedLoad<Lanes, Prefetch>(part + L),
            a2 = hintedLoad<Lanes, Prefetch>(part + 2 * L),
            a3 = hintedLoad<Lanes, Prefetch>(part + 3 * L);
    const QuarterSums<Lanes> q{Lanes::add(a0, a1), Lanes::sub(a0, a1), Lanes::add(a2, a3),
                               Lanes::sub(a2, a3)};
    Lanes::store(part, Lanes::add(q.s01, q.s23));
    return q;
}

// kFloats butterflies at once: a0..a3 at re/im + 0, L, 2L, 3L.
// Order: real vectors, y0.re, imaginary vectors, y0.im, then y2, y1, y3.
template <class Lanes, class Prefetch>
inline void vectorStep(float *__restrict re, float *__restrict im, std::uint32_t L,
                       const BroadcastTwiddles<Lanes> &w) {
    const QuarterSums<Lanes> r = sumsStoringY0<Lanes, Prefetch>(re, L);
    const QuarterSums<Lanes> i = sumsStoringY0<Lanes, Prefetch>(im, L);
    // y2 = W2 * (s01 - s23)
    storeProduct<Lanes>(re + 2 * L, im + 2 * L, w.c2, w.s2, Lanes::sub(r.s01, r.s23),
                        Lanes::sub(i.s01, i.s23));
    // y1 = W1 * (d01 - i*d23)
    storeProduct<Lanes>(re + L, im + L, w.c1, w.s1, Lanes::add(r.d01, i.d23),
                        Lanes::sub(i.d01, r.d23));
    // y3 = W3 * (d01 + i*d23)
    storeProduct<Lanes>(re + 3 * L, im + 3 * L, w.c3, w.s3, Lanes::sub(r.d01, i.d23),
                        Lanes::add(i.d01, r.d23));
}

// Passes of quarter-span 4, 16, ... while 4L <= n; block t of a pass uses
// triple t, block 0 included. Returns the quarter-span of the last pass.
template <class Lanes, class Prefetch>
std::uint32_t vectorPasses(std::uint32_t n, float *__restrict re, float *__restrict im,
                           const float *__restrict twRe, const float *__restrict twIm) {
    static_assert(Lanes::kFloats <= 4, "a step must fit in one quarter of the smallest block");
    BroadcastTwiddles<Lanes> w;
    std::uint32_t L = 4;
    for (;; L *= 4) {
        for (std::uint32_t q = 0; q < 4; ++q) Prefetch::at(re + q * L);
        for (std::uint32_t q = 0; q < 4; ++q) Prefetch::at(im + q * L);
        const std::uint32_t blocks = n / (4 * L);
        for (std::uint32_t t = 0; t < blocks; ++t) {
            w.fill(twRe + 3 * t, twIm + 3 * t);
            const std::uint32_t base = 4 * L * t;
            for (std::uint32_t j = base; j < base + L; j += Lanes::kFloats)
                vectorStep<Lanes, Prefetch>(re + j, im + j, L, w);
        }
        if (16 * L > n) return L;
    }
}

// x[j], x[j + n/2] <- x[j] + x[j + n/2], x[j] - x[j + n/2]; real parts, then
// imaginary parts.
template <class Lanes, class Prefetch>
void finalRadix2Pass(std::uint32_t n, float *__restrict re, float *__restrict im) {
    using V = typename Lanes::V;
    const std::uint32_t h = n / 2;
    Prefetch::at(re);
    Prefetch::at(re + h);
    Prefetch::at(im);
    Prefetch::at(im + h);
    for (std::uint32_t j = 0; j < h; j += Lanes::kFloats) {
        for (float *part : {re, im}) {
            const V a = hintedLoad<Lanes, Prefetch>(part + j);
            const V b = hintedLoad<Lanes, Prefetch>(part + j + h);
            Lanes::store(part + j, Lanes::add(a, b));
            Lanes::store(part + j + h, Lanes::sub(a, b));
        }
    }
}

}  // namespace radix4

// The whole network on dst (bit-reversed input, natural-order output) with
// the table of n/4 twiddle triples; n a power of two, at least 16.
template <class FirstPass, class Lanes, class Prefetch>
void difRadix4(std::uint32_t n, float *dstRe, float *dstIm, const float *twRe, const float *twIm) {
    Prefetch::at(dstRe);
    Prefetch::at(dstIm);
    Prefetch::at(twRe);
    Prefetch::at(twIm);
    FirstPass::template run<Prefetch>(n, dstRe, dstIm, twRe, twIm);
    const std::uint32_t L = radix4::vectorPasses<Lanes, Prefetch>(n, dstRe, dstIm, twRe, twIm);
    if (4 * L != n) radix4::finalRadix2Pass<Lanes, Prefetch>(n, dstRe, dstIm);
}

}  // namespace soafft
