// Counting in bit-reversed order: the copies' destination index and the
// radix-4 table's exponent advance this way.
#pragma once

#include <cstdint>

#include "dispatch/isa.h"

namespace soafft {
inline namespace SOAFFT_ISA_NS {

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
