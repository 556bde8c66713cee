// The radix-4 networks of the compilation's instruction set
// (Radix4KernelsOfIsa): which lane sets and which leaf each one uses.
//  - SSE2: 16-byte registers throughout;
//  - AVX2: pair vector passes and the packed-double first pass in 32-byte
//    registers;
//  - AVX-512 (F, DQ, VL, BW): pair vector passes, the pairs' three-pass leaf
//    and the packed-double first pass in 64-byte registers.
#pragma once

#include "dispatch/isa.h"
#include "kernels/radix4_kernels.h"

#if defined(__AVX512F__)
#include "kernels/lanes_avx512.h"
#include "kernels/radix4_pair_leaf64_avx512.h"
#elif defined(__AVX2__)
#include "kernels/lanes_avx2.h"
#endif

namespace soafft {
inline namespace SOAFFT_ISA_NS {

#if defined(__AVX512F__)
using Radix4KernelsOfIsa =
    Radix4Kernels<PairLanesAvx512, DoubleLanesAvx512, radix4::PairLeaf64Avx512>;
#elif defined(__AVX2__)
using Radix4KernelsOfIsa = Radix4Kernels<PairLanesAvx2, DoubleLanesAvx2, radix4::PairLeaf16>;
#else
using Radix4KernelsOfIsa = Radix4Kernels<PairLanesSse2, DoubleLanesSse2, radix4::PairLeaf16>;
#endif

}  // namespace SOAFFT_ISA_NS
}  // namespace soafft
