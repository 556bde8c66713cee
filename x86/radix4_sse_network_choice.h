// The SSE radix-4 network as the 32-bit build runs it: with the
// packed-double first pass (radix4_first_pass_double.h) when that gives the
// results of the x87 first pass (radix4_first_pass_x87.h) under the caller's
// control state, with the x87 first pass otherwise. The state is read once
// per call, at entry (x86/control_state.h), and never changed.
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

#include "x86/control_state.h"
#include "dispatch/isa.h"
#include "x86/radix4_first_pass_x87.h"
#include "kernels/radix4_kernels.h"
#include "kernels/radix4_passes.h"
#include "kernels/lanes.h"

namespace soafft {
inline namespace SOAFFT_ISA_NS {

template <class Profile, Registers R = Registers::all>
struct SseNetworkX87WhereNeeded {
    template <class Prefetch>
    static void run(std::uint32_t n, float *re, float *im, const float *twRe, const float *twIm) {
        if (doubleArithmeticMatchesX87())
            SseNetworkPackedDouble<Profile, R>::template run<Prefetch>(n, re, im, twRe, twIm);
        else
            difRadix4Sse<Profile::kFloatLanes, Radix4FirstPassX87, Prefetch, R>(n, re, im, twRe,
                                                                              twIm);
    }
};

}  // namespace SOAFFT_ISA_NS
}  // namespace soafft
