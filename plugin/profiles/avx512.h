// The AVX-512 profile (F, DQ, VL, BW): the vector passes, the three-pass
// leaf of the pair and SSE networks (the SSE networks' 16-point leaf below
// 64-point blocks and with the x87 first pass), the packed-double first
// pass, the copies' tiles and their small vectors whole, all in 64-byte
// registers.
#pragma once

#include "kernels/lanes.h"
#include "kernels/radix2_chunk_lanes_avx512.h"
#include "kernels/radix4_chunk_lanes_avx512.h"
#include "kernels/radix4_first_pass_double.h"
#include "kernels/radix4_pair_leaf64_avx512.h"
#include "plugin/profiles/profile.h"
#include "reorder/register_copy_avx512.h"
#include "reorder/tile_avx512.h"
#include "simd/avx2.h"
#include "simd/avx512.h"
#include "simd/sse2.h"

namespace soafft {
inline namespace SOAFFT_ISA_NS {

template <>
struct Profile<Isa::avx512> {
    static constexpr unsigned kFloatLanes = 16, kDoubleBlocks = 8;
    template <class Butterfly, Registers R>
    using PairLeaf = radix4::PairLeaf64Avx512<Butterfly, R>;
    template <class DoubleLanes, Registers R>
    using SseLeaf =
        radix4::Leaf64Avx512<radix4::ButterflyWidened<DoubleLanes>, radix4::SseChunkHints, R>;
    // In 64-bit mode's 32 registers, from 1024 to 8192 points, the plain
    // radix-4 networks' copy and first three passes in one trip, one
    // 64-point chunk a lane (at 256 and 512 every pass in registers), and
    // the pair networks' cache-control twins' with their hints; from 256 to
    // 8192 points the plain radix-2 entry's copy and its passes inside 16-
    // to 64-point chunks likewise.
    // 32-bit mode has eight.
#if defined(__x86_64__)
    template <class Butterfly, class Lanes>
    using ChunkLanes = radix4::ChunkLanes<Butterfly, Lanes>;
    using Radix2ChunkLanes = radix2::ChunkLanes;
#else
    template <class Butterfly, class Lanes>
    using ChunkLanes = void;
    using Radix2ChunkLanes = void;
#endif
    using Transpose = reorder::TransposeAVX512;
    using RegisterCopy = reorder::CopyInRegisters<128>;
    static constexpr Registers kX86_32Registers = Registers::eight;
};

}  // namespace SOAFFT_ISA_NS
}  // namespace soafft
