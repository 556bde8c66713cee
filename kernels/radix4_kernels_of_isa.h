// The radix-4 networks of the compilation's instruction set
// (Radix4KernelsOfIsa): which lane sets and which leaf each one uses.
//  - SSE2: 16-byte registers throughout;
//  - AVX2: vector passes (SSE and pair) and the packed-double first pass in
//    32-byte registers;
//  - AVX-512 (F, DQ, VL, BW): vector passes, the three-pass leaf (pair
//    and SSE networks; the SSE networks' 16-point leaf below 64-point
//    blocks and with the x87 first pass) and the packed-double first pass
//    in 64-byte registers.
#pragma once

#include "dispatch/isa.h"
#include "kernels/lanes.h"
#include "kernels/radix4_kernels.h"
#include "kernels/radix4_pair_leaf16.h"
#if defined(__AVX512F__)
#include "kernels/radix4_pair_leaf64_avx512.h"
#endif

namespace soafft {
inline namespace SOAFFT_ISA_NS {

// The widest pair leaf, scheduled for registers R.
template <Registers R>
struct WidestPairLeafFor {
#if defined(__AVX512F__)
    template <class Butterfly>
    using Leaf = radix4::PairLeaf64Avx512<Butterfly, R>;
#else
    template <class Butterfly>
    using Leaf = radix4::PairLeaf16<Butterfly, R>;
#endif
};

// The networks scheduled for registers R: all of them (the x86-64
// backends), or the eight of 32-bit mode (the 32-bit backends).
template <Registers R>
using Radix4KernelsFor = Radix4Kernels<PairLanes<kWidestFloatLanes, R>,
                                       DoubleLanes<kWidestDoubleBlocks>,
                                       WidestPairLeafFor<R>::template Leaf, R>;

using Radix4KernelsOfIsa = Radix4KernelsFor<Registers::all>;

}  // namespace SOAFFT_ISA_NS
}  // namespace soafft
