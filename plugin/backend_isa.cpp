// The backends of one instruction set (compiled per instruction set, like
// every source of kernels/ and reorder/ that names SOAFFT_ISA_NS): this
// compilation's copies and networks, and the same with the x87 and MMX
// pieces of the 32-bit build.
#include "kernels/networks.h"
#include "kernels/radix4_kernels_of_isa.h"
#include "plugin/backend.h"
#include "plugin/twiddles.h"
#include "reorder/bit_reverse_copy.h"

#define SOAFFT_STRING2(x) #x
#define SOAFFT_STRING(x) SOAFFT_STRING2(x)

namespace soafft::backends {
namespace {

constexpr Radix4Networks kRadix4 = Radix4KernelsOfIsa::networks();

// The SSE radix-4 networks with the x87 first pass, the others of this
// instruction set.
constexpr Radix4Networks withX87FirstPass(Radix4Networks networks) {
    networks.sse = soafft::x87mmx::difRadix4_SSE;
    networks.sseCacheCtl = soafft::x87mmx::difRadix4_SSECacheCtl;
    return networks;
}

}  // namespace

constinit const Backend SOAFFT_ISA = {
    SOAFFT_STRING(SOAFFT_ISA),
    Isa::SOAFFT_ISA,
    {bitReverseCopy, bitReverseCopy_SSECacheCtl, bitReverseCopy_3DNCacheCtl,
     bitReverseCopy_3DNECacheCtl},
    difRadix2_SSE,
    kRadix4,
    prepareRadix4Twiddles,
};

namespace x87mmx {
constinit const Backend SOAFFT_ISA = {
    SOAFFT_STRING(SOAFFT_ISA) "_x87mmx",
    Isa::SOAFFT_ISA,
    {soafft::x87mmx::bitReverseCopy, soafft::x87mmx::bitReverseCopy_SSECacheCtl,
     soafft::x87mmx::bitReverseCopy_3DNCacheCtl, soafft::x87mmx::bitReverseCopy_3DNECacheCtl},
    difRadix2_SSE,
    withX87FirstPass(kRadix4),
    soafft::x87mmx::buildRadix4Twiddles,
};
}  // namespace x87mmx

}  // namespace soafft::backends
