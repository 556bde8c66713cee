// The radix-4 networks of the AVX2 build (files compiled with -mavx2):
// pair vector passes and the packed-double first pass in 32-byte registers.
#pragma once

#include "kernels/lanes_avx2.h"
#include "kernels/radix4_kernels.h"

namespace soafft {
inline namespace SOAFFT_ISA_NAMESPACE {

using Radix4KernelsOfIsa = Radix4Kernels<PairLanesAvx2, DoubleLanesAvx2, radix4::PairLeaf16>;

}  // namespace SOAFFT_ISA_NAMESPACE
}  // namespace soafft
