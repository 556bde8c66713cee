// The radix-4 networks of the AVX-512 build (files compiled with -mavx512f
// -mavx512dq -mavx512vl): pair vector passes, the pairs' three-pass leaf and
// the packed-double first pass in 64-byte registers.
#pragma once

#include "kernels/lanes_avx512.h"
#include "kernels/radix4_kernels.h"
#include "kernels/radix4_pair_leaf64_avx512.h"

namespace soafft {
inline namespace SOAFFT_ISA_NAMESPACE {

using Radix4KernelsOfIsa =
    Radix4Kernels<PairLanesAvx512, DoubleLanesAvx512, radix4::PairLeaf64Avx512>;

}  // namespace SOAFFT_ISA_NAMESPACE
}  // namespace soafft
