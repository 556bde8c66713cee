// Where a network's arrays need only be 16-byte aligned, a move of W floats
// may span two cache lines. A pass whose span (the radix-4 networks: the
// quarter-span) is at least kPeelSpan then goes four floats at a time up to
// the first offset where both arrays are aligned to W floats, W at a time
// from there, and four at a time again for what is left. Every block of a
// pass lies a multiple of 64 bytes from the first, so the offset is the same
// throughout it. Each butterfly is lane-wise, so which vector takes it
// changes nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dispatch/isa.h"

namespace soafft {
inline namespace SOAFFT_ISA_NS {

inline constexpr std::size_t kPeelSpan = 64;

// The floats of a span taken four at a time before both arrays are aligned
// to W floats: none below kPeelSpan, or where re and im lie at different
// offsets from that alignment (no offset aligns both).
template <unsigned W>
inline std::size_t peeledHead(const float *re, const float *im, std::size_t span) {
    constexpr std::uintptr_t kBytes = W * sizeof(float);
    const std::uintptr_t r = reinterpret_cast<std::uintptr_t>(re);
    const std::uintptr_t i = reinterpret_cast<std::uintptr_t>(im);
    if (span < kPeelSpan || (r - i) % kBytes != 0) return 0;
    return (kBytes - r % kBytes) % kBytes / sizeof(float);
}

}  // namespace SOAFFT_ISA_NS
}  // namespace soafft
