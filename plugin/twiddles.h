// The two twiddle-table formats the networks read, both in bit-reversed order.
#pragma once

#include <cstdint>

#include "reorder/bit_reverse_copy.h"

namespace soafft {

// Angle constant of the radix-4 table: the single-precision value -6.283184
// (bits 0xC0C90FD8), three units in the last place short of -2*pi. Every
// table angle is taken from it, so the tables match the published values.
inline constexpr float kRadix4AngleConstant = -6.283184f;

// Radix-2 table: positions n/2 .. n-1 hold W^k in natural order (the caller's
// fill); positions 0 .. n/2-1 receive the same values in bit-reversed order,
// moved by the entry's own bit-reversal copy.
void reorderRadix2Twiddles(std::uint32_t n, float *twRe, float *twIm, BitReverseCopyFn copy);

// Radix-4 table: n/4 triples (W^e, W^2e, W^3e) at positions 3t, 3t+1, 3t+2,
// e the bit reversal of t; positions from 3n/4 on are not touched.
void buildRadix4Twiddles(std::uint32_t n, float *twRe, float *twIm);

}  // namespace soafft
