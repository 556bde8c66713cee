// The choice of backend, made here and only here.
#include "plugin/backend.h"

#include <cstdlib>
#include <cstring>

#include "dispatch/cpu_features.h"

namespace soafft {
namespace {

// The 32-bit build keeps its radix-4 table from fsin and fcos and, where the
// caller's control state asks for it, the x87 first pass of the SSE radix-4
// network.
#if defined(__i386__)
#define SOAFFT_BACKEND_OF(isa) &backends::x86_32::isa,
#else
#define SOAFFT_BACKEND_OF(isa) &backends::isa,
#endif
constexpr const Backend *kBuildBackends[] = {SOAFFT_FOR_EACH_ISA(SOAFFT_BACKEND_OF)};
#undef SOAFFT_BACKEND_OF

// The instruction set a SOAFFT_ISA value names; none for any other value.
bool isaNamed(const char *name, Isa &isa) {
    if (name == nullptr) return false;
#define SOAFFT_MATCH(candidate)                                                                \
    if (std::strcmp(name, #candidate) == 0) {                                                  \
        isa = Isa::candidate;                                                                  \
        return true;                                                                           \
    }
    SOAFFT_FOR_EACH_ISA(SOAFFT_MATCH)
#undef SOAFFT_MATCH
    return false;
}

}  // namespace

std::span<const Backend *const> buildBackends() { return kBuildBackends; }

const Backend &widestBackend(const char *cap) {
    Isa limit = Isa::avx512;  // no cap unless SOAFFT_ISA names a set
    isaNamed(cap, limit);
    const Backend *widest = kBuildBackends[0];
    for (const Backend *backend : kBuildBackends)
        if (backend->isa <= limit && processorRuns(backend->isa)) widest = backend;
    return *widest;
}

const Backend &chosenBackend() {
    // A function-local static: initialised once, thread-safe.
    static const Backend &chosen = widestBackend(std::getenv("SOAFFT_ISA"));
    return chosen;
}

}  // namespace soafft
