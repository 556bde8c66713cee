// The choice of backend, made here and only here.
#include "plugin/backend.h"

#include <cstdlib>
#include <cstring>

#include "dispatch/cpu_features.h"

namespace soafft {
namespace {

#define SOAFFT_BACKEND_OF(isa) &backends::isa,
constexpr const Backend *kX86_64Backends[] = {SOAFFT_FOR_EACH_ISA(SOAFFT_BACKEND_OF)};
#undef SOAFFT_BACKEND_OF
#define SOAFFT_BACKEND_OF(isa) &backends::x86_32::isa,
constexpr const Backend *kX86_32Backends[] = {SOAFFT_FOR_EACH_ISA(SOAFFT_BACKEND_OF)};
#undef SOAFFT_BACKEND_OF

// The 32-bit build keeps its radix-4 table from fsin and fcos and, where the
// caller's control state asks for it, the x87 first pass of the SSE radix-4
// network; so does its stand-in on x86-64 (cmake/X86_32StandIn.cmake).
#if defined(__i386__) || defined(SOAFFT_X86_32_STAND_IN)
constexpr std::span<const Backend *const> kBuildBackends = kX86_32Backends;
#else
constexpr std::span<const Backend *const> kBuildBackends = kX86_64Backends;
#endif

// The instruction set a SOAFFT_ISA value names; none for any other value.
bool isaNamed(const char *name, Isa &isa) {
    if (name == nullptr) return false;
    for (int i = 0; i < kIsaCount; ++i) {
        if (std::strcmp(name, isaName(static_cast<Isa>(i))) == 0) {
            isa = static_cast<Isa>(i);
            return true;
        }
    }
    return false;
}

}  // namespace

std::span<const Backend *const> x86_64Backends() { return kX86_64Backends; }
std::span<const Backend *const> x86_32Backends() { return kX86_32Backends; }
std::span<const Backend *const> buildBackends() { return kBuildBackends; }

const Backend &widestBackend(const char *cap) {
    Isa limit = kWidestIsa;  // no cap unless SOAFFT_ISA names a set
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
