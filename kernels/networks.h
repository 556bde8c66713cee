// The in-place decimation-in-frequency networks. Each takes the destination
// vector in bit-reversed order and leaves the forward transform in natural
// order; the twiddle table is only read.
#pragma once

#include <cstdint>

#include "dispatch/isa.h"

namespace soafft {

using NetworkFn = void (*)(std::uint32_t n, float *dstRe, float *dstIm, const float *twRe,
                           const float *twIm);

// What one instruction set's radix-4 networks are made of, beside them
// (describeSlot reports it).
struct Radix4NetworkShape {
    // The SSE networks' packed-double first pass: blocks of four points a step.
    std::uint32_t firstPassDoubleBlocks;
    // The pair networks: floats a register in the vector passes, and the
    // points of the leaf that keeps their first passes in registers where
    // the radix-4 blocks are that large (a 16-point leaf below).
    std::uint32_t pairFloats, pairLeafPoints;
    // The sizes at which the plain networks' repetitions take their copy
    // along in one trip (Radix4Networks::*Repeats; 0 and 0: none), those at
    // which they do every pass in registers, those at which the copy goes
    // straight into the 64-point leaf's registers, and the size at which the
    // copy's register goes straight into the whole network (0: none).
    std::uint32_t oneTripFrom = 0, oneTripTo = 0, wholeFrom = 0, wholeTo = 0, leafWholeFrom = 0,
                  leafWholeTo = 0, copyIntoNetworkAt = 0;
    // Where the networks run 32 points whole in 32-byte registers (the pair
    // networks and the plain SSE network; radix4_network32.h).
    bool wholeAt32 = false;
};

// A plain entry's repetitions in one function: the bit-reversal copy of
// src into dst and the network, `loops` times, with the network's table (a
// radix-4 entry's n/4 triples, the radix-2 entry's reordered lower half);
// false, having done nothing, for a size it leaves to the copy and the
// network apart.
using Radix4RepeatFn = bool (*)(std::uint32_t n, const float *srcRe, const float *srcIm,
                                float *dstRe, float *dstIm, const float *twRe,
                                const float *twIm, std::int32_t loops);

// The six radix-4 networks over the table of twiddle triples (positions
// 0 .. 3n/4-1); n >= 16.
struct Radix4Networks {
    // SSE: first pass at 53 bits (packed double; in the 32-bit build x87
    // arithmetic when the caller's control state would make them differ),
    // vector passes in the widest float vectors; dst 16-byte aligned. The cache-control
    // network hints 32 bytes ahead.
    NetworkFn sse, sseCacheCtl;
    // Pair-operation networks (3DNow! and extended 3DNow! schedules); float
    // alignment only. Their cache-control networks hint 32 and 64 bytes ahead.
    NetworkFn pairs3DN, pairs3DNCacheCtl, pairs3DNE, pairs3DNECacheCtl;
    // The plain networks' repetitions with their copy in one trip, where
    // the instruction set has them (null elsewhere); and the pair networks'
    // cache-control twins' with their cache-control copy, hints kept.
    Radix4RepeatFn sseRepeats = nullptr, pairs3DNRepeats = nullptr, pairs3DNERepeats = nullptr;
    Radix4RepeatFn pairs3DNCacheCtlRepeats = nullptr, pairs3DNECacheCtlRepeats = nullptr;
    Radix4NetworkShape shape;
};

inline namespace SOAFFT_ISA_NS {
// Radix 2 in single precision, W floats a vector (the profile's lanes;
// dif_radix2_sse.h, instantiated per instruction set by
// plugin/radix2_of_isa.cpp; the name is the schedule's); reads the
// bit-reversed radix-2 table (positions 0 .. n/2-1). n >= 8, all four
// arrays 16-byte aligned.
template <unsigned W>
void difRadix2_SSE(std::uint32_t n, float *dstRe, float *dstIm, const float *twRe,
                   const float *twIm);
// The same passes from span `first` on, where the smaller ones are done
// (first a power of two, at most 4096 and at most n).
template <unsigned W>
void difRadix2From(std::uint32_t n, std::uint32_t first, float *dstRe, float *dstIm,
                   const float *twRe, const float *twIm);
}  // namespace SOAFFT_ISA_NS

}  // namespace soafft
