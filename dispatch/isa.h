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

// X(name) for each instruction set, narrowest first; the namespace of its
// pieces is isa_<name>.
#define SOAFFT_FOR_EACH_ISA(X) X(sse2) X(avx2) X(avx512)

namespace soafft {

// Ordered: each set includes everything of the ones before it.
enum class Isa { sse2, avx2, avx512 };

}  // namespace soafft
