// The six radix-4 networks compiled for one instruction set, and the choice
// among the sets for the processor at hand.
#pragma once

#include "kernels/networks.h"

namespace soafft {

struct Radix4KernelSet {
    const char *name;     // the instruction set it was compiled for
    bool (*available)();  // whether this processor runs it
    NetworkFn sse, sseCacheCtl, pairs3DN, pairs3DNCacheCtl, pairs3DNE, pairs3DNECacheCtl;
};

// SSE2 (every x86-64 processor), AVX2, AVX-512 (F, DQ and VL).
extern const Radix4KernelSet kRadix4Sse2, kRadix4Avx2, kRadix4Avx512;

// The widest set this processor runs, chosen on the first call. The
// networks of networks.h all call through it.
const Radix4KernelSet &radix4Kernels();

}  // namespace soafft
