// The cache-control radix-4 networks of each instruction-set build with a
// policy that records the address of every hint instead of prefetching.
// Each build is instantiated in a file of its own compiled for that
// instruction set (radix4_hints_<isa>.cpp); they share the list below.
#pragma once

#include <cstdint>

#include "kernels/radix4_kernel_sets.h"

namespace soafft::test {

// Appends to the list of recorded hints. Not inline: the files compiled
// for wider instruction sets must not hold their own copies of library
// code (std::vector) that the linker might then pick for every caller.
void recordHint(std::uintptr_t address);

// Kernel sets whose cache-control members record (the plain ones prefetch
// nothing anyway).
extern const Radix4KernelSet kRecordingSse2, kRecordingAvx2, kRecordingAvx512;

namespace {

template <unsigned DistanceBytes>
struct RecordingPrefetch {
    static constexpr bool kHints = true;
    static constexpr unsigned kDistance = DistanceBytes;
    static void at(const float *p) { recordHint(reinterpret_cast<std::uintptr_t>(p)); }
    static void ahead(const float *p) {
        recordHint(reinterpret_cast<std::uintptr_t>(p) + DistanceBytes);
    }
};

}  // namespace
}  // namespace soafft::test
