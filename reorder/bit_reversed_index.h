// Bit reversal: of one index, and counting in bit-reversed order (the
// copies' destination index and the radix-4 table's exponent advance this
// way).
#pragma once

#include <cstdint>

#include "dispatch/isa.h"

namespace soafft {
inline namespace SOAFFT_ISA_NS {

constexpr std::uint32_t reverseBits(std::uint32_t value, std::uint32_t bits) {
    std::uint32_t out = 0;
    for (std::uint32_t i = 0; i < bits; ++i, value >>= 1) out = (out << 1) | (value & 1u);
    return out;
}

constexpr std::uint32_t log2Of(std::uint32_t powerOfTwo) {
    std::uint32_t bits = 0;
    while ((1u << bits) < powerOfTwo) ++bits;
    return bits;
}

// `index` plus one at `topBit`, the carry running downwards: from 0,
// successive calls give the bit reversals of 1, 2, 3, ... over the bits up
// to topBit (a power of two), and 0 again after the last.
inline std::uint32_t nextBitReversed(std::uint32_t index, std::uint32_t topBit) {
    std::uint32_t carry = topBit;
    index ^= carry;
    while (index < carry) {
        carry >>= 1;
        index ^= carry;
    }
    return index;
}

}  // namespace SOAFFT_ISA_NS
}  // namespace soafft
