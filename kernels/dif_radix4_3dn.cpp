// Radix-4 3DNow! network on the pair-operation layer. The cache-control
// kernel is the same code with read hints 32 bytes ahead (the 3DNow! read
// prefetch into the first-level cache, expressed as prefetcht0).
#include "kernels/networks.h"
#include "kernels/pair_ops.h"
#include "kernels/prefetch_policy.h"
#include "kernels/radix4_first_pass_pairs.h"
#include "kernels/radix4_passes.h"

namespace soafft {

namespace {
using Pairs = PairsSse2;
}  // namespace

void difRadix4_3DN(std::uint32_t n, float *dstRe, float *dstIm, const float *twRe,
                   const float *twIm) {
    difRadix4<FirstPass3DN<Pairs>, PairLanes<Pairs>, NoPrefetch>(n, dstRe, dstIm, twRe, twIm);
}

void difRadix4_3DNCacheCtl(std::uint32_t n, float *dstRe, float *dstIm, const float *twRe,
                           const float *twIm) {
    difRadix4<FirstPass3DN<Pairs>, PairLanes<Pairs>, PrefetchT0<32>>(n, dstRe, dstIm, twRe, twIm);
}

}  // namespace soafft
