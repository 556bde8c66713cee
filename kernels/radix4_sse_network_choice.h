// The SSE radix-4 network as the 32-bit build runs it: with the
// packed-double first pass (radix4_first_pass_double.h) when that gives the
// results of the x87 first pass (radix4_first_pass_x87.h) under the caller's
// control state, with the x87 first pass otherwise. The state is read once
// per call, at entry, and never changed.
//
// Both passes compute each butterfly on the single-precision inputs with
// the same expression shapes and round each output to single once. The x87
// pass keeps its intermediates at the precision of the x87 control word and
// rounds by its rounding control; the packed-double pass works at 53 bits
// and follows MXCSR. They agree when
//  - the x87 precision control selects 53 bits and its rounding control
//    rounds to nearest, and
//  - MXCSR rounds to nearest and neither flushes results to zero (FTZ) nor
//    reads denormal operands as zero (DAZ): a float denormal is an
//    ordinary double, which the x87 loads and stores exactly.
#pragma once

#include <cstdint>

#include "dispatch/isa.h"
#include "kernels/radix4_first_pass_x87.h"
#include "kernels/radix4_kernels.h"
#include "kernels/radix4_passes.h"
#include "kernels/lanes.h"

namespace soafft {
inline namespace SOAFFT_ISA_NS {

// x87 control word: precision control (bits 8-9, 10 = 53 bits) and rounding
// control (bits 10-11, 00 = to nearest).
inline constexpr std::uint16_t kX87PrecisionAndRounding = 0x0F00;
inline constexpr std::uint16_t kX87Precision53Nearest = 0x0200;
// MXCSR: DAZ (bit 6), rounding control (bits 13-14) and FTZ (bit 15).
inline constexpr std::uint32_t kMxcsrDazRoundingFtz = 0xE040;

// True when the control words let double arithmetic give the x87 results:
// x87 at 53 bits rounding to nearest, MXCSR rounding to nearest without FTZ
// or DAZ. Exception masks and flags do not enter.
inline bool doubleArithmeticMatchesX87(std::uint16_t x87Control, std::uint32_t mxcsr) {
    return (x87Control & kX87PrecisionAndRounding) == kX87Precision53Nearest &&
           (mxcsr & kMxcsrDazRoundingFtz) == 0;
}

// The same for the control words in force.
inline bool doubleArithmeticMatchesX87() {
    std::uint16_t x87Control;
    std::uint32_t mxcsr;
    __asm__ volatile("fnstcw %0" : "=m"(x87Control));
    __asm__ volatile("stmxcsr %0" : "=m"(mxcsr));
    return doubleArithmeticMatchesX87(x87Control, mxcsr);
}

template <class DoubleLanes>
struct SseNetworkX87WhereNeeded {
    template <class Prefetch>
    static void run(std::uint32_t n, float *re, float *im, const float *twRe, const float *twIm) {
        if (doubleArithmeticMatchesX87())
            SseNetworkPackedDouble<DoubleLanes>::template run<Prefetch>(n, re, im, twRe, twIm);
        else
            difRadix4Sse<Radix4FirstPassX87, Prefetch>(n, re, im, twRe, twIm);
    }
};

}  // namespace SOAFFT_ISA_NS
}  // namespace soafft
