// How a network issues cache hints. The kernels take one of these as a
// template argument, so the plain and the cache-control network of a family
// are one source: the hints never change a load, a store or an operation.
#pragma once

#include <xmmintrin.h>

#include <cstdint>

#include "dispatch/isa.h"

namespace soafft {
inline namespace SOAFFT_ISA_NS {

// The plain networks: no hints at all.
struct NoPrefetch {
    static constexpr bool kHints = false;
    static constexpr unsigned kDistance = 0;
    static void at(const float *) {}
    static void ahead(const float *) {}
};

// Read hint into the first-level cache (prefetcht0), at a stream position
// (`at`) or DistanceBytes past it (`ahead`). The address is formed as an
// integer: hints near the end of an array point past it, which is harmless
// for a prefetch (it never faults) but not a valid pointer.
template <unsigned DistanceBytes>
struct PrefetchT0 {
    static constexpr bool kHints = true;
    static constexpr unsigned kDistance = DistanceBytes;
    static void at(const float *p) { hint(reinterpret_cast<std::uintptr_t>(p)); }
    static void ahead(const float *p) { hint(reinterpret_cast<std::uintptr_t>(p) + DistanceBytes); }

private:
    static void hint(std::uintptr_t address) {
        _mm_prefetch(reinterpret_cast<const char *>(address), _MM_HINT_T0);
    }
};

}  // namespace SOAFFT_ISA_NS
}  // namespace soafft
