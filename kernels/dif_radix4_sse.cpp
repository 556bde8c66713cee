// Radix-4 SSE network: first pass in double (one rounding per output), vector
// passes four lanes wide with aligned 16-byte moves. The cache-control kernel
// is the same code with prefetcht0 hints 32 bytes ahead.
#include "kernels/networks.h"
#include "kernels/prefetch_policy.h"
#include "kernels/radix4_first_pass_double.h"
#include "kernels/radix4_passes.h"
#include "kernels/sse_lanes.h"

namespace soafft {

void difRadix4_SSE(std::uint32_t n, float *dstRe, float *dstIm, const float *twRe,
                   const float *twIm) {
    difRadix4<Radix4FirstPassDouble, SseLanes, NoPrefetch>(n, dstRe, dstIm, twRe, twIm);
}

void difRadix4_SSECacheCtl(std::uint32_t n, float *dstRe, float *dstIm, const float *twRe,
                           const float *twIm) {
    difRadix4<Radix4FirstPassDouble, SseLanes, PrefetchT0<32>>(n, dstRe, dstIm, twRe, twIm);
}

}  // namespace soafft
