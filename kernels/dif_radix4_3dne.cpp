// Radix-4 extended 3DNow! network on the pair-operation layer: the 3DNow!
// network with its own first pass (pfpnacc, pswapd). The cache-control kernel
// is the same code with read hints 64 bytes ahead.
#include "kernels/networks.h"
#include "kernels/pair_ops.h"
#include "kernels/prefetch_policy.h"
#include "kernels/radix4_first_pass_pairs.h"
#include "kernels/radix4_passes.h"

namespace soafft {

namespace {
using Pairs = PairsSse2;
}  // namespace

void difRadix4_3DNE(std::uint32_t n, float *dstRe, float *dstIm, const float *twRe,
                    const float *twIm) {
    difRadix4<FirstPass3DNE<Pairs>, PairLanes<Pairs>, NoPrefetch>(n, dstRe, dstIm, twRe, twIm);
}

void difRadix4_3DNECacheCtl(std::uint32_t n, float *dstRe, float *dstIm, const float *twRe,
                            const float *twIm) {
    difRadix4<FirstPass3DNE<Pairs>, PairLanes<Pairs>, PrefetchT0<64>>(n, dstRe, dstIm, twRe, twIm);
}

}  // namespace soafft
