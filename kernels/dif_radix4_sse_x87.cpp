// The SSE radix-4 network with its first pass in x87 arithmetic
// (radix4_first_pass_x87.h), which the 32-bit build runs: the vector passes
// of radix4_passes.h in 16-byte registers after it. Compiled once.
#include "kernels/networks.h"
#include "kernels/prefetch_policy.h"
#include "kernels/radix4_first_pass_x87.h"
#include "kernels/radix4_passes.h"
#include "kernels/lanes.h"

namespace soafft::x87mmx {

void difRadix4_SSE(std::uint32_t n, float *dstRe, float *dstIm, const float *twRe,
                   const float *twIm) {
    difRadix4<Radix4FirstPassX87, AlignedQuadLanes, NoPrefetch>(n, dstRe, dstIm, twRe, twIm);
}

void difRadix4_SSECacheCtl(std::uint32_t n, float *dstRe, float *dstIm, const float *twRe,
                           const float *twIm) {
    difRadix4<Radix4FirstPassX87, AlignedQuadLanes, PrefetchT0<32>>(n, dstRe, dstIm, twRe, twIm);
}

}  // namespace soafft::x87mmx
