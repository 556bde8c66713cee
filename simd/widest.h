// The vocabulary of the compilation's instruction set: the headers of
// every set it targets, and its widest float and double lanes.
#pragma once

#include "dispatch/isa.h"
#include "simd/sse2.h"
#if defined(__AVX2__)
#include "simd/avx2.h"
#endif
#if defined(__AVX512F__)
#include "simd/avx512.h"
#endif

namespace soafft {
inline namespace SOAFFT_ISA_NS {

#if defined(__AVX512F__)
inline constexpr unsigned kWidestFloatLanes = 16, kWidestDoubleBlocks = 8;
#elif defined(__AVX2__)
inline constexpr unsigned kWidestFloatLanes = 8, kWidestDoubleBlocks = 4;
#else
inline constexpr unsigned kWidestFloatLanes = 4, kWidestDoubleBlocks = 2;
#endif

}  // namespace SOAFFT_ISA_NS
}  // namespace soafft
