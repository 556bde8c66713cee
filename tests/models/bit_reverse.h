// Plain scalar model of the bit-reversal permutation.
#pragma once

#include <cstdint>
#include <vector>

namespace soafft::model {

inline std::uint32_t reverseBits(std::uint32_t value, unsigned bits) {
    std::uint32_t out = 0;
    for (unsigned b = 0; b < bits; ++b) out |= ((value >> b) & 1u) << (bits - 1 - b);
    return out;
}

inline unsigned log2Exact(std::uint32_t n) {
    unsigned l = 0;
    while ((1u << l) < n) ++l;
    return l;
}

// dst[rev(k)] = src[k] for k = 0 .. src.size()-1 (a power of two).
template <typename T, typename Allocator>
std::vector<T, Allocator> bitReversed(const std::vector<T, Allocator> &src) {
    const auto n = static_cast<std::uint32_t>(src.size());
    const unsigned bits = log2Exact(n);
    std::vector<T, Allocator> dst(n);
    for (std::uint32_t k = 0; k < n; ++k) dst[reverseBits(k, bits)] = src[k];
    return dst;
}

}  // namespace soafft::model
