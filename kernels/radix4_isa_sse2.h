// The radix-4 networks of the SSE2 build: 16-byte registers throughout.
#pragma once

#include "kernels/radix4_kernels.h"

namespace soafft {
inline namespace SOAFFT_ISA_NAMESPACE {

using Radix4KernelsOfIsa = Radix4Kernels<PairLanesSse2, DoubleLanesSse2, radix4::PairLeaf16>;

}  // namespace SOAFFT_ISA_NAMESPACE
}  // namespace soafft
