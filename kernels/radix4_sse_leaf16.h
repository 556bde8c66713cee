// The SSE networks' leaf for lanes wider than four floats: their first pass
// (packed double or x87, kept apart), then the pass of quarter-span 4 done
// W/4 blocks at a time. A block of that pass is 16 points whose quarters
// are four 16-byte groups; the W/4 blocks of a step are loaded as four
// whole vectors and their groups moved so that vector q holds quarter q of
// every block, group g from block g (gatherQuarters), with block g's triple
// broadcast through group g. Each lane then meets the operands it has in
// the 16-byte pass, in the same operations, and the groups go back before
// the store.
#pragma once

#include <cstdint>

#include "dispatch/isa.h"
#include "kernels/lanes.h"
#include "kernels/radix4_passes.h"

namespace soafft {
inline namespace SOAFFT_ISA_NS {
namespace radix4 {

template <class FirstPass, class Lanes>
struct SseLeaf16 {
    static constexpr std::uint32_t kSpan = 16;
    static constexpr std::uint32_t kFloats = Lanes::kFloats;
    static constexpr std::uint32_t kBlocks = kFloats / 4;  // blocks of 16 points per step
    static_assert(kFloats == 8 || kFloats == 16, "four-float lanes use FirstPassLeaf");

    template <class Prefetch>
    static void run(std::uint32_t count, std::uint32_t base, float *re, float *im,
                    const float *twRe, const float *twIm) {
        FirstPassLeaf<FirstPass>::template run<Prefetch>(count, base, re, im, twRe, twIm);
        if (base == 0) {
            for (std::uint32_t q = 0; q < 4; ++q) Prefetch::at(re + 4 * q);
            for (std::uint32_t q = 0; q < 4; ++q) Prefetch::at(im + 4 * q);
        }
        std::uint32_t p = base;
        for (; p + 4 * kFloats <= base + count; p += 4 * kFloats)
            step<Prefetch>(re + p, im + p, twRe + 3 * (p / 16), twIm + 3 * (p / 16), p != 0);
        // Vectors of fewer points than a step: block by block in 16 bytes.
        using Quad = SseLanes<4>;
        for (; p < base + count; p += 16) {
            const auto w = broadcastTriple<Quad>(twRe + 3 * (p / 16), twIm + 3 * (p / 16));
            vectorStep<Quad, Prefetch>(re + p, im + p, 4, w, p == 0);
        }
    }

private:
    using V = typename Lanes::V;

    // Blocks t .. t + kBlocks - 1 of quarter-span 4 at re/im (4 kFloats
    // points), triples at twRe/twIm. The 16-byte pass hints each quarter of
    // a block just before loading it; here all of a stream's hints precede
    // its loads, each line once (`continues`: not the pass's first step).
    template <class Prefetch>
    static void step(float *__restrict re, float *__restrict im, const float *twRe,
                     const float *twIm, bool continues) {
        SplitQuad<Lanes> x;
        hintLines<Prefetch, 4, kFloats>(re, continues);
        for (std::uint32_t q = 0; q < 4; ++q) x.re[q] = Lanes::loadUnaligned(re + q * kFloats);
        hintLines<Prefetch, 4, kFloats>(im, continues);
        for (std::uint32_t q = 0; q < 4; ++q) x.im[q] = Lanes::loadUnaligned(im + q * kFloats);
        gatherQuarters<kFloats>(x.re);
        gatherQuarters<kFloats>(x.im);
        TwiddleLanes<Lanes> w;
        for (std::uint32_t m = 0; m < 3; ++m) {
            w.c[m] = Lanes::template perGroup<3>(twRe + m);
            w.s[m] = Lanes::template perGroup<3>(twIm + m);
        }
        butterfly<Lanes>(x, w);
        scatterQuarters<kFloats>(x.re);
        scatterQuarters<kFloats>(x.im);
        for (std::uint32_t q = 0; q < 4; ++q) {
            Lanes::storeUnaligned(re + q * kFloats, x.re[q]);
            Lanes::storeUnaligned(im + q * kFloats, x.im[q]);
        }
    }
};

}  // namespace radix4
}  // namespace SOAFFT_ISA_NS
}  // namespace soafft
