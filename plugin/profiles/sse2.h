// The SSE2 profile: every network and copy in 16-byte registers.
#pragma once

#include "kernels/lanes.h"
#include "kernels/radix4_pair_leaf16.h"
#include "plugin/profiles/profile.h"
#include "reorder/tile_sse2.h"
#include "simd/sse2.h"

namespace soafft {
inline namespace SOAFFT_ISA_NS {

template <>
struct Profile<Isa::sse2> {
    // A 16-byte register holds four floats or two doubles, matching four float lanes and two
    // blocks of four points per packed-double step.
    static constexpr unsigned kFloatLanes = 4, kDoubleBlocks = 2;
    template <class Butterfly, Registers R>
    using PairLeaf = radix4::PairLeaf16<Butterfly, R>;
    // Void: with this set the SSE networks have no packed-double leaf.
    template <class DoubleLanes, Registers R>
    using SseLeaf = void;
    using Transpose = reorder::TransposeSSE2;
    // Void here, like the next two, so copy and first passes never run in one trip, and no small
    // vector is copied whole in registers.
    template <class Butterfly, class Lanes>
    using ChunkLanes = void;
    using Radix2ChunkLanes = void;
    using RegisterCopy = void;
    static constexpr Registers kX86_32Registers = Registers::eight;
};

}  // namespace SOAFFT_ISA_NS
}  // namespace soafft
