// What a profile holds: every choice that one instruction set makes, in
// one place, so that the backends of that set follow from it
// (plugin/backends_of_isa.cpp, compiled once per set with SOAFFT_ISA_PROFILE
// naming plugin/profiles/<isa>.h). Each set's header specialises Profile
// for its set and includes the vocabulary and the pieces it names:
//   kFloatLanes         floats a vector: the radix-2 network, the SSE and the
//                       pair networks' vector passes;
//   kDoubleBlocks       blocks of four points a step of the SSE networks'
//                       packed-double first pass;
//   PairLeaf<B, R>      the pair networks' widest leaf (first passes in
//                       registers), for butterfly B and registers R;
//   SseLeaf<DL, R>      the SSE networks' packed-double leaf over double
//                       lanes DL, or void where they have none;
//   ChunkLanes<B, L>    where the plain networks' repetitions (and the pair
//                       networks' cache-control twins', hints kept) take
//                       the copy along (one 64-point chunk a lane, copy and
//                       first passes in one trip), or void;
//   Radix2ChunkLanes    the same for the plain radix-2 entry (its copy and
//                       the passes inside each chunk in one trip), or void;
//   Transpose           the bit-reversal copies' 16 x 16 tile transposer;
//   RegisterCopy        the copies of small vectors whole in registers
//                       (its largest size is the limit), or void;
//   kX86_32Registers    the registers the 32-bit backend's radix-4 networks
//                       are scheduled for (the eight of 32-bit mode).
#pragma once

#include "dispatch/isa.h"

namespace soafft {
inline namespace SOAFFT_ISA_NS {

template <Isa>
struct Profile;

}  // namespace SOAFFT_ISA_NS
}  // namespace soafft
