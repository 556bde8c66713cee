// The backends of one instruction set (compiled per instruction set, like
// every source of kernels/ and reorder/ that names SOAFFT_ISA_NS): this
// compilation's copies and networks, and the same as the 32-bit build
// composes them.
#include "kernels/networks.h"
#include "kernels/radix4_kernels_of_isa.h"
#include "kernels/radix4_sse_network_choice.h"
#include "plugin/backend.h"
#include "plugin/twiddles.h"
#include "reorder/bit_reverse_copy.h"

#define SOAFFT_STRING2(x) #x
#define SOAFFT_STRING(x) SOAFFT_STRING2(x)

namespace soafft::backends {

// Both backends of this compilation move the data with the same copies.
constexpr BitReverseCopies kCopies = {bitReverseCopy, bitReverseCopy_SSECacheCtl,
                                      bitReverseCopy_3DNCacheCtl, bitReverseCopy_3DNECacheCtl};

constinit const Backend SOAFFT_ISA = {
    SOAFFT_STRING(SOAFFT_ISA),
    Isa::SOAFFT_ISA,
    kCopies,
    difRadix2_SSE,
    Radix4KernelsOfIsa::networks(),
    prepareRadix4Twiddles,
};

namespace x86_32 {
// The same copies and networks, the radix-4 table from fsin and fcos, and the
// SSE radix-4 networks' first pass in x87 arithmetic whenever the caller's
// x87 or SSE control state would make the packed-double pass differ from it.
constinit const Backend SOAFFT_ISA = {
    SOAFFT_STRING(SOAFFT_ISA) "_x86_32",
    Isa::SOAFFT_ISA,
    kCopies,
    difRadix2_SSE,
    Radix4KernelsOfIsa::networks<PrefetchT0, SseNetworkX87WhereNeeded>(),
    buildRadix4TwiddlesX87,
};
}  // namespace x86_32

}  // namespace soafft::backends
