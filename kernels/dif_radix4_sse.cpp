// Radix-4 SSE network: first pass in packed double (one rounding per
// output), vector passes four lanes wide with aligned 16-byte moves. The
// cache-control kernel is the same code with prefetcht0 hints 32 bytes
// ahead. Compiled per instruction set; see radix4_kernels.h.
#include "kernels/networks.h"
#include "kernels/radix4_kernel_sets.h"

namespace soafft {

void difRadix4_SSE(std::uint32_t n, float *dstRe, float *dstIm, const float *twRe,
                   const float *twIm) {
    radix4Kernels().sse(n, dstRe, dstIm, twRe, twIm);
}

void difRadix4_SSECacheCtl(std::uint32_t n, float *dstRe, float *dstIm, const float *twRe,
                           const float *twIm) {
    radix4Kernels().sseCacheCtl(n, dstRe, dstIm, twRe, twIm);
}

}  // namespace soafft
