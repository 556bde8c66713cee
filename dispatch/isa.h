// The instruction sets that the library is compiled for, and the namespace
// that keeps each compilation's code apart.
//
// Every source of an instruction-set-specific piece is compiled once per
// instruction set (soafft_add_isa_library in cmake/IsaLibraries.cmake), with that
// set's compiler options and SOAFFT_ISA_NS naming it: isa_sse2, isa_avx2 or
// isa_avx512. Inline functions and template instances of two such
// compilations have the same source but different code; the linker would
// keep one copy for all of them, possibly one that the processor cannot run.
// So every header used by such a source puts all its code, inline helpers
// included, in the inline namespace SOAFFT_ISA_NS. A source compiled only
// once, with the baseline options, gets the namespace `baseline`.
#pragma once

#ifndef SOAFFT_ISA_NS
#define SOAFFT_ISA_NS baseline
#endif

// The instruction sets, listed per architecture: X(name) for each, narrowest
// first, each set including everything of the ones before it in its list;
// the namespace of its pieces is isa_<name>. cmake/IsaLibraries.cmake reads
// the line of the architecture it builds for and checks that every set has
// what it needs: README.md, "Adding an instruction set", is the recipe.
//
// x86 (32- and 64-bit):
#define SOAFFT_ISAS_X86(X) X(sse2) X(avx2) X(avx512)

// The list of this build's architecture.
#if defined(__x86_64__) || defined(__i386__)
#define SOAFFT_FOR_EACH_ISA(X) SOAFFT_ISAS_X86(X)
#else
#error "no instruction sets are listed for this architecture"
#endif

namespace soafft {

// Ordered as the list.
#define SOAFFT_ISA_ENUMERATOR(name) name,
enum class Isa { SOAFFT_FOR_EACH_ISA(SOAFFT_ISA_ENUMERATOR) };
#undef SOAFFT_ISA_ENUMERATOR

#define SOAFFT_ISA_COUNT(name) +1
inline constexpr int kIsaCount = 0 SOAFFT_FOR_EACH_ISA(SOAFFT_ISA_COUNT);
#undef SOAFFT_ISA_COUNT

inline constexpr Isa kWidestIsa = static_cast<Isa>(kIsaCount - 1);

inline namespace SOAFFT_ISA_NS {
// The set's name as in the list (and in SOAFFT_ISA values).
constexpr const char *isaName(Isa isa) {
#define SOAFFT_ISA_NAME(name) \
    if (isa == Isa::name) return #name;
    SOAFFT_FOR_EACH_ISA(SOAFFT_ISA_NAME)
#undef SOAFFT_ISA_NAME
    return "";
}
}  // namespace SOAFFT_ISA_NS

}  // namespace soafft
