// The radix-4 kernels are compiled once per instruction set (SSE2, AVX2,
// AVX-512) from the same headers. Inline functions and template instances of
// two such compilations have the same names but different code, and the
// linker would keep one copy for all of them, possibly one the processor
// cannot run. So every kernel header puts its code in an inline namespace
// named after the instruction set of the file that includes it: SOAFFT_ISA,
// set per source file in kernels/CMakeLists.txt, and sse2 when not set.
#pragma once

#ifndef SOAFFT_ISA
#define SOAFFT_ISA sse2
#endif

#define SOAFFT_ISA_JOIN2(a, b) a##b
#define SOAFFT_ISA_JOIN(a, b) SOAFFT_ISA_JOIN2(a, b)
#define SOAFFT_ISA_NAMESPACE SOAFFT_ISA_JOIN(isa_, SOAFFT_ISA)
