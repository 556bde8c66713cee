// Inlining of the networks' internal calls in the 64-bit Windows DLL.
//
// Under the Windows x64 calling convention a callee keeps rsi, rdi and
// xmm6-xmm15, takes only four arguments in registers and receives a 16-byte
// structure through memory, so each of the radix-2 network's pass functions
// (seven or eight arguments, one a range) pushes, spills and reloads more on
// every call than under the System V convention of the Linux library. With
// many short calls per transform, the DLL took up to 1.25 times the Linux
// library's time for the radix-2 entries at 256 to 4096 points (AMD EPYC,
// Zen 5); inlined, it takes no longer. Marking the helpers sysv_abi
// instead would keep the calls but make GCC 12 (mingw-w64) fail with an
// internal error in the prologue of the Windows-convention caller, so there
// each network's entry point takes every call inline; the grouping of the
// arithmetic does not change. The radix-4 networks, whose passes and
// leaves are calls too, gain from it as well (up to 1.2 times at 64
// points). The Linux library keeps its calls.
#pragma once

#if defined(_WIN64) && defined(__GNUC__)
#define SOAFFT_INLINE_INTERNAL_CALLS __attribute__((flatten))
#else
#define SOAFFT_INLINE_INTERNAL_CALLS
#endif
