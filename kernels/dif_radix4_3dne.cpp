// Radix-4 extended 3DNow! network: the 3DNow! network with its own first
// pass (pfpnacc, pswapd). The cache-control kernel is the same code with
// read hints 64 bytes ahead. Compiled per instruction set; see
// radix4_kernels.h.
#include "kernels/networks.h"
#include "kernels/radix4_kernel_sets.h"

namespace soafft {

void difRadix4_3DNE(std::uint32_t n, float *dstRe, float *dstIm, const float *twRe,
                    const float *twIm) {
    radix4Kernels().pairs3DNE(n, dstRe, dstIm, twRe, twIm);
}

void difRadix4_3DNECacheCtl(std::uint32_t n, float *dstRe, float *dstIm, const float *twRe,
                            const float *twIm) {
    radix4Kernels().pairs3DNECacheCtl(n, dstRe, dstIm, twRe, twIm);
}

}  // namespace soafft
