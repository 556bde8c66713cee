// Radix-4 3DNow! network, its pair operations on SSE2, AVX2 or AVX-512
// lanes. The cache-control kernel is the same code with read hints 32 bytes
// ahead (the 3DNow! read prefetch into the first-level cache, expressed as
// prefetcht0). Compiled per instruction set; see radix4_kernels.h.
#include "kernels/networks.h"
#include "kernels/radix4_kernel_sets.h"

namespace soafft {

void difRadix4_3DN(std::uint32_t n, float *dstRe, float *dstIm, const float *twRe,
                   const float *twIm) {
    radix4Kernels().pairs3DN(n, dstRe, dstIm, twRe, twIm);
}

void difRadix4_3DNCacheCtl(std::uint32_t n, float *dstRe, float *dstIm, const float *twRe,
                           const float *twIm) {
    radix4Kernels().pairs3DNCacheCtl(n, dstRe, dstIm, twRe, twIm);
}

}  // namespace soafft
