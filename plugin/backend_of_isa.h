// How the backends of one instruction set are put together from the pieces
// of its compilation. Included only by plugin/backends/<isa>.cpp, each
// compiled with that set's options (soafft_add_isa_library).
#pragma once

#include "kernels/networks.h"
#include "kernels/radix4_kernels_of_isa.h"
#include "kernels/radix4_sse_network_choice.h"
#include "plugin/backend.h"
#include "plugin/twiddles.h"
#include "reorder/bit_reverse_copy.h"

namespace soafft {
inline namespace SOAFFT_ISA_NS {

// Both backends of a compilation move the data with the same copies.
inline constexpr BitReverseCopies kCopiesOfIsa = {
    .plain = bitReverseCopy,
    .sseCacheCtl = bitReverseCopy_SSECacheCtl,
    .cacheCtl3DN = bitReverseCopy_3DNCacheCtl,
    .cacheCtl3DNE = bitReverseCopy_3DNECacheCtl,
};

// The x86-64 backend of instruction set `isa`: the radix-4 table from the
// per-process store, the SSE radix-4 networks' first pass in packed double.
template <Isa isa>
constexpr Backend x86_64BackendOf(const char *name) {
    static_assert(isa == Isa::SOAFFT_ISA, "a backend compiled with another set's options");
    return {.name = name,
            .isa = isa,
            .copies = kCopiesOfIsa,
            .radix2 = difRadix2_SSE,
            .radix4 = Radix4KernelsOfIsa::networks(),
            .radix4Table = prepareRadix4Twiddles,
            .sseFirstPass = SseFirstPass::packedDouble};
}

// The same as the 32-bit build composes it: the radix-4 table from fsin and
// fcos, the SSE radix-4 networks' first pass in x87 arithmetic whenever the
// caller's x87 or SSE control state would make the packed-double pass
// differ from it, and the radix-4 networks scheduled for the eight vector
// registers of 32-bit mode (the one place that chooses them; the x86-64
// backends keep the schedules for all of theirs).
template <Isa isa>
constexpr Backend x86_32BackendOf(const char *name) {
    Backend backend = x86_64BackendOf<isa>(name);
    backend.radix4 =
        Radix4KernelsFor<Registers::eight>::networks<CacheHints, SseNetworkX87WhereNeeded>();
    backend.radix4Table = buildRadix4TwiddlesX87;
    backend.sseFirstPass = SseFirstPass::x87WhereNeeded;
    return backend;
}

}  // namespace SOAFFT_ISA_NS
}  // namespace soafft
