// The cache-control radix-4 networks (with their one-trip repetitions where
// the set has them) and the bit-reversal copies of each instruction set with
// a policy that records the address of every hint instead of prefetching.
// radix4_hints.cpp, compiled once per instruction set like the library's own
// sources, instantiates them; they share the list below.
#pragma once

#include <cstdint>
#include <vector>

#include "dispatch/isa.h"
#include "kernels/networks.h"
#include "reorder/bit_reverse_copy.h"
#include "simd/cache_control.h"

namespace soafft::test {

// Appends to `recorded`, the list of recorded hints (recorded_hints.cpp).
// Not inline: the files compiled for wider instruction sets must not hold
// their own copies of library code (std::vector) that the linker might then
// pick for every caller.
void recordHint(std::uintptr_t address);
extern std::vector<std::uintptr_t> recorded;

namespace recording {
// The networks of each instruction set whose cache-control members record
// (the plain ones prefetch nothing anyway): recording::sse2, ::avx2, ::avx512;
// and scheduled for eight vector registers, as the 32-bit backends run them:
// recording::eight::sse2 and so on.
#define SOAFFT_DECLARE_RECORDING(isa) extern const Radix4Networks isa;
SOAFFT_FOR_EACH_ISA(SOAFFT_DECLARE_RECORDING)
namespace eight {
SOAFFT_FOR_EACH_ISA(SOAFFT_DECLARE_RECORDING)
}
#undef SOAFFT_DECLARE_RECORDING

// The four copies of each set, recording (copies::sse2 and so on), and the
// largest vector each copies whole in registers (0: none), below the tiles.
struct RecordingCopies {
    BitReverseCopies copies;
    std::uint32_t wholeInRegistersUpTo;
};
namespace copies {
#define SOAFFT_DECLARE_RECORDING(isa) extern const RecordingCopies isa;
SOAFFT_FOR_EACH_ISA(SOAFFT_DECLARE_RECORDING)
#undef SOAFFT_DECLARE_RECORDING
}  // namespace copies
}  // namespace recording

inline namespace SOAFFT_ISA_NS {
// Records what CacheHints<C> would issue: nothing where C hints nothing.
template <CacheControl C>
struct RecordingPrefetch {
    static constexpr bool kHints = C.prefetchBytes != 0;
    static constexpr unsigned kDistance = C.prefetchBytes;
    static void at(const float *p) {
        if constexpr (kHints) recordHint(reinterpret_cast<std::uintptr_t>(p));
    }
    static void ahead(const float *p) {
        if constexpr (kHints) recordHint(reinterpret_cast<std::uintptr_t>(p) + kDistance);
    }
};
}  // namespace SOAFFT_ISA_NS

}  // namespace soafft::test
