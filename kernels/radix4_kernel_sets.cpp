/*
 * Returns the widest radix-4 kernel set this processor runs: it tests cpuHasAvx512DqVl, then
 * cpuHasAvx2, and falls back to SSE2.
 */
#include "kernels/radix4_kernel_sets.h"

#include "plugin/cpu_features.h"

namespace soafft {

const Radix4KernelSet &radix4Kernels() {
    // Because this is a function-local static, the processor tests run only on the first call, and
    // every later call returns the same reference.
    static const Radix4KernelSet &chosen = cpuHasAvx512DqVl() ? kRadix4Avx512
                                           : cpuHasAvx2()     ? kRadix4Avx2
                                                              : kRadix4Sse2;
    return chosen;
}

}  // namespace soafft
