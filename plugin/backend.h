// One backend per instruction set: everything an entry runs, the four
// bit-reversal copies, the radix-2 network, the six radix-4 networks and the
// radix-4 table, compiled for that instruction set from its profile
// (plugin/profiles/<isa>.h; backends_of_isa.cpp, put together by
// backend_of_isa.h). The runners take every piece from the backend chosen
// here, once per process.
//
// The 32-bit build has a set of its own (backends::x86_32): the same copies
// and networks, with the radix-4 table from the x87 fsin and fcos, and the
// SSE radix-4 networks' first pass in x87 arithmetic whenever the caller's
// control state would make the packed-double pass give other results
// (x86/radix4_sse_network_choice.h).
#pragma once

#include <cstddef>
#include <span>

#include "dispatch/isa.h"
#include "kernels/networks.h"
#include "plugin/twiddles.h"
#include "reorder/bit_reverse_copy.h"

namespace soafft {

// The first pass of the SSE radix-4 networks.
enum class SseFirstPass {
    packedDouble,    // always in packed double
    x87WhereNeeded,  // in x87 arithmetic unless the control state makes them agree
};

struct Backend {
    const char *name;
    Isa isa;  // what the processor must run
    BitReverseCopies copies;
    // The radix-2 network of both radix-2 entries (their cache control is
    // the copy's).
    NetworkFn radix2;
    // The plain radix-2 entry's repetitions with its copy in one trip, from
    // radix2OneTripFrom to radix2OneTripTo points (null, 0 and 0: none),
    // every span in registers up to radix2WholeTo points.
    Radix4RepeatFn radix2Repeats = nullptr;
    std::uint32_t radix2OneTripFrom = 0, radix2OneTripTo = 0, radix2WholeTo = 0;
    Radix4Networks radix4;
    Radix4TableFn radix4Table;
    SseFirstPass sseFirstPass;
};

namespace backends {
// The backends of each instruction set as the x86-64 build composes them:
// backends::sse2, backends::avx2, backends::avx512.
#define SOAFFT_DECLARE_BACKEND(isa) extern const Backend isa;
SOAFFT_FOR_EACH_ISA(SOAFFT_DECLARE_BACKEND)

namespace x86_32 {
// The same with the x87 table and first pass, as the 32-bit build composes
// them: backends::x86_32::sse2 and so on.
SOAFFT_FOR_EACH_ISA(SOAFFT_DECLARE_BACKEND)
}  // namespace x86_32
#undef SOAFFT_DECLARE_BACKEND
}  // namespace backends

// Each set's backends, narrowest first, as the x86-64 and the 32-bit
// builds compose them.
std::span<const Backend *const> x86_64Backends();
std::span<const Backend *const> x86_32Backends();

// This build's backends, narrowest first: the x86_32 set in the 32-bit
// build and its x86-64 stand-in (preset regs8), the other on x86-64.
std::span<const Backend *const> buildBackends();

// The widest backend the processor runs, no wider than `cap` (the whole set
// without one).
const Backend &widestBackend(const char *cap);

// The backend of this process, chosen on the first call: the widest the
// processor runs, capped by the environment variable SOAFFT_ISA (sse2, avx2
// or avx512; any other value caps nothing).
const Backend &chosenBackend();

}  // namespace soafft
