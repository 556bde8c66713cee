// The lane sets the radix-4 networks are written in, built on the SIMD
// vocabulary (simd/): a lane set provides V, kFloats (floats per vector),
// kHintFloats (floats per cache hint of one stream in the network's own
// step: 4 for the SSE networks, one pair for the 3DNow! schedules),
// kSseNetwork (the SSE network's lanes, on arrays that are only 16-byte
// aligned: radix4_passes.h), load, store, add, sub, mul, neg and broadcast.
#pragma once

#include "dispatch/isa.h"
#include "simd/baseline.h"

namespace soafft {
inline namespace SOAFFT_ISA_NS {

enum class Alignment { aligned, unaligned };

// The vector registers a schedule is made for: all that the instruction set
// has in 64-bit mode, or the eight of 32-bit mode (the 32-bit backends,
// plugin/backend_of_isa.h). Only the order of the operations and how many
// values they keep live differ, never the operations.
enum class Registers { all, eight };

// A lane set of W floats: moves with the given alignment, one cache hint per
// HintFloats floats of a stream, steps scheduled for registers R.
template <unsigned W, Alignment A, unsigned HintFloats, bool SseNetwork = false,
          Registers R = Registers::all>
struct FloatLanes : FloatVec<W> {
    using F = FloatVec<W>;
    using typename F::V;
    static constexpr unsigned kFloats = W;
    static constexpr unsigned kHintFloats = HintFloats;
    static constexpr bool kSseNetwork = SseNetwork;
    static constexpr Registers kRegisters = R;

    static V load(const float *p) {
        if constexpr (A == Alignment::aligned) return F::loadAligned(p);
        else return F::loadUnaligned(p);
    }
    static void store(float *p, V v) {
        if constexpr (A == Alignment::aligned) F::storeAligned(p, v);
        else F::storeUnaligned(p, v);
    }
};

// The SSE networks' vector passes in 16-byte registers: aligned moves, one
// hint per stream for every four floats (their step).
using AlignedQuadLanes = FloatLanes<4, Alignment::aligned, 4>;

// The same passes W floats at a time: their arrays are 16-byte aligned, so
// the wider moves are unaligned ones; each vector still issues the hints of
// all the four-float steps it covers.
template <unsigned W, Registers R = Registers::all>
using SseLanes = FloatLanes<W, W == 4 ? Alignment::aligned : Alignment::unaligned, 4, true, R>;

// The 3DNow! networks' vector passes: W floats (W/2 pairs) per vector; their
// arrays need only float alignment, and they hint once per stream for every
// pair (their step).
template <unsigned W, Registers R = Registers::all>
using PairLanes = FloatLanes<W, Alignment::unaligned, 2, false, R>;

}  // namespace SOAFFT_ISA_NS
}  // namespace soafft
