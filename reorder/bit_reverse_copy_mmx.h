// The bit-reversal copies of the 32-bit build, in MMX registers: eight points
// of each array per iteration, pairs loaded and stored as 8-byte moves and
// interleaved with punpckldq / punpckhdq, the destination index advanced in
// bit-reversed order by a carry that runs from the top bit down.
//
// MMX instructions exist in 64-bit mode too, so this header also compiles
// for x86-64, where the tests check it against the same models.
#pragma once

#include <cstdint>

#include "dispatch/isa.h"
#include "reorder/bit_reversed_index.h"

namespace soafft {
inline namespace SOAFFT_ISA_NS {
namespace mmx {

// What distinguishes the four copies. They move the data identically.
struct CopyPolicy {
    unsigned prefetchBytes;  // 0: no prefetching; else prefetcht0 this far ahead
    bool nonTemporalStores;  // movntq instead of movq
    bool emptyOnEntry;       // the 3DNow! copies empty the MMX state first too
};

inline constexpr CopyPolicy kPlain{0, false, false};
inline constexpr CopyPolicy kSSECacheCtl{32, true, false};
// The 3DNow! copies' prefetch and femms do not exist on current processors;
// prefetcht0 and emms are their equivalents (a read hint into the first
// level cache, and leaving the MMX state empty).
inline constexpr CopyPolicy k3DNCacheCtl{32, false, true};
inline constexpr CopyPolicy k3DNECacheCtl{64, false, true};

inline void emptyMmxState() { __asm__ volatile("emms" ::: "memory"); }

inline void prefetchT0(const void *address) {
    // A hint: it never faults, so it may point past the end of an array.
    __asm__ volatile("prefetcht0 (%0)" : : "r"(address));
}

// One array of one iteration: pairs (i, i+1), (i+2, i+3) from `lower` and
// (i+h, i+h+1), (i+h+2, i+h+3) from `upper`; the interleaved pairs
// (i, i+h), (i+1, i+h+1), (i+2, i+h+2), (i+3, i+h+3) go to to0 .. to3, that
// is destination positions r, r + m/2, r + m/4 and r + 3m/4. Only moves and
// interleaves: every value keeps its bit pattern.
#define SOAFFT_MMX_SCATTER(PREFETCH_LOWER, PREFETCH_UPPER, STORE) \
    PREFETCH_LOWER                                                \
    "movq (%[lower]), %%mm0\n\t"                                 \
    PREFETCH_UPPER                                                \
    "movq (%[upper]), %%mm1\n\t"                                 \
    "movq %%mm0, %%mm4\n\t"                                      \
    "punpckldq %%mm1, %%mm0\n\t"                                 \
    "punpckhdq %%mm1, %%mm4\n\t"                                 \
    STORE " %%mm0, (%[to0])\n\t"                                 \
    STORE " %%mm4, (%[to1])\n\t"                                 \
    "movq 8(%[lower]), %%mm2\n\t"                                \
    "movq 8(%[upper]), %%mm3\n\t"                                \
    "movq %%mm2, %%mm5\n\t"                                      \
    "punpckldq %%mm3, %%mm2\n\t"                                 \
    "punpckhdq %%mm3, %%mm5\n\t"                                 \
    STORE " %%mm2, (%[to2])\n\t"                                 \
    STORE " %%mm5, (%[to3])\n\t"

template <CopyPolicy P>
inline void scatterEight(const float *lower, const float *upper, float *to0, float *to1,
                         float *to2, float *to3) {
#define SOAFFT_MMX_OPERANDS                                                              \
    : : [lower] "r"(lower), [upper] "r"(upper), [to0] "r"(to0), [to1] "r"(to1),          \
      [to2] "r"(to2), [to3] "r"(to3), [ahead] "i"(P.prefetchBytes)                     \
    : "mm0", "mm1", "mm2", "mm3", "mm4", "mm5", "memory"
    if constexpr (P.prefetchBytes == 0) {
        __asm__ volatile(SOAFFT_MMX_SCATTER("", "", "movq") SOAFFT_MMX_OPERANDS);
    } else if constexpr (P.nonTemporalStores) {
        __asm__ volatile(SOAFFT_MMX_SCATTER("prefetcht0 %c[ahead](%[lower])\n\t",
                                            "prefetcht0 %c[ahead](%[upper])\n\t", "movntq")
                             SOAFFT_MMX_OPERANDS);
    } else {
        __asm__ volatile(SOAFFT_MMX_SCATTER("prefetcht0 %c[ahead](%[lower])\n\t",
                                            "prefetcht0 %c[ahead](%[upper])\n\t", "movq")
                             SOAFFT_MMX_OPERANDS);
    }
#undef SOAFFT_MMX_OPERANDS
}

#undef SOAFFT_MMX_SCATTER

// dst[rev(k)] = src[k] for both arrays; m a power of two, at least 8. The
// loop tests its count after each iteration, so it runs at least once.
template <CopyPolicy P>
void copyBitReversed(std::uint32_t m, const float *srcRe, const float *srcIm, float *dstRe,
                     float *dstIm) {
    if constexpr (P.emptyOnEntry) emptyMmxState();
    const std::uint32_t h = m / 2;
    if constexpr (P.prefetchBytes != 0) {
        prefetchT0(srcRe);
        prefetchT0(srcIm);
        prefetchT0(srcRe + h);
        prefetchT0(srcIm + h);
    }
    const std::uint32_t topBit = m / 8;  // highest bit of r, in positions
    std::uint32_t r = 0;                 // 2 * rev(t), always even
    std::uint32_t i = 0;
    std::uint32_t iterations = m >> 3;
    do {
        scatterEight<P>(srcRe + i, srcRe + i + h, dstRe + r, dstRe + r + m / 2, dstRe + r + m / 4,
                        dstRe + r + 3 * m / 4);
        scatterEight<P>(srcIm + i, srcIm + i + h, dstIm + r, dstIm + r + m / 2, dstIm + r + m / 4,
                        dstIm + r + 3 * m / 4);
        r = nextBitReversed(r, topBit);
        i += 4;
    } while (--iterations != 0);
    emptyMmxState();
}

}  // namespace mmx
}  // namespace SOAFFT_ISA_NS
}  // namespace soafft
