// How the backends of one instruction set are put together from its
// profile (plugin/profiles/<isa>.h). Included only by
// plugin/backends_of_isa.cpp, compiled once per set with that set's options
// (soafft_add_isa_library).
#pragma once

#include <type_traits>

#include "kernels/networks.h"
#include "kernels/radix4_kernels.h"
#include "plugin/backend.h"
#include "plugin/twiddles.h"
#include "reorder/bit_reverse_copy.h"
#include "x86/radix4_sse_network_choice.h"

namespace soafft {
inline namespace SOAFFT_ISA_NS {

// The x86-64 backend of instruction set `isa`: the radix-4 table from the
// per-process store, the SSE radix-4 networks' first pass in packed double.
// Both backends of a set move the data with the same copies.
template <Isa isa>
constexpr Backend x86_64BackendOf(const char *name) {
    static_assert(isa == Isa::SOAFFT_ISA, "a backend compiled with another set's options");
    using P = Profile<isa>;
    Backend backend{.name = name,
                    .isa = isa,
                    .copies = kBitReverseCopiesOf<P>,
                    .radix2 = difRadix2_SSE<P::kFloatLanes>,
                    .radix4 = Radix4Kernels<P>::networks(),
                    .radix4Table = prepareRadix4Twiddles,
                    .sseFirstPass = SseFirstPass::packedDouble};
    if constexpr (!std::is_void_v<typename P::Radix2ChunkLanes>) {
        using OneTrip = typename P::Radix2ChunkLanes;
        backend.radix2Repeats = OneTrip::repeat;
        backend.radix2OneTripFrom = OneTrip::kSmallest;
        backend.radix2OneTripTo = OneTrip::kLargest;
        backend.radix2WholeTo = OneTrip::kWholeTo;
    }
    return backend;
}

// The same as the 32-bit build composes it: no one-trip radix-2 repetitions
// (their chunk lanes need 32 registers), the radix-4 table from fsin and
// fcos, the SSE radix-4 networks' first pass in x87 arithmetic whenever the
// caller's x87 or SSE control state would make the packed-double pass
// differ from it, and the radix-4 networks scheduled for the registers of
// 32-bit mode (the profile's kX86_32Registers; the x86-64 backends keep the
// schedules for all of theirs).
template <Isa isa>
constexpr Backend x86_32BackendOf(const char *name) {
    using P = Profile<isa>;
    Backend backend = x86_64BackendOf<isa>(name);
    backend.radix4 = Radix4Kernels<P, P::kX86_32Registers>::template networks<
        CacheHints, SseNetworkX87WhereNeeded>();
    backend.radix2Repeats = nullptr;
    backend.radix2OneTripFrom = backend.radix2OneTripTo = backend.radix2WholeTo = 0;
    backend.radix4Table = buildRadix4TwiddlesX87;
    backend.sseFirstPass = SseFirstPass::x87WhereNeeded;
    return backend;
}

}  // namespace SOAFFT_ISA_NS
}  // namespace soafft
