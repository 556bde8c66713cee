// Test arrays that catch writes outside themselves: each array ends exactly
// at an inaccessible guard page (a write past the end faults at once) and a
// canary region in front of it is checked afterwards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "support/aligned_vector.h"

namespace soafft::test {

// A float given by its bit pattern. It stays an integer until it is stored:
// on 32-bit x86 a float passed or returned by value may travel through an x87
// register, and loading a signalling NaN there quiets it.
struct BitPattern {
    std::uint32_t bits;
};

class GuardedArray {
public:
    // `count` floats whose first element lies `offsetFloats` floats after a
    // 64-byte boundary, so tests can choose the alignment. The floats are
    // filled with `fill`; the canary in front holds a fixed pattern.
    explicit GuardedArray(std::size_t count, std::size_t offsetFloats = 0, float fill = 0.0f);
    // The same, every float holding the bit pattern `fill`.
    GuardedArray(std::size_t count, std::size_t offsetFloats, BitPattern fill);
    ~GuardedArray();
    GuardedArray(const GuardedArray &) = delete;
    GuardedArray &operator=(const GuardedArray &) = delete;

    float *data() { return data_; }
    const float *data() const { return data_; }
    std::size_t size() const { return count_; }
    float &operator[](std::size_t i) { return data_[i]; }
    const float &operator[](std::size_t i) const { return data_[i]; }

    // True while every canary byte in front of the array is intact.
    bool canaryIntact() const;
    // The array's contents as bit patterns.
    std::vector<std::uint32_t> bits() const;
    // Stores bit patterns: float i takes patterns[i].
    void setBits(const std::vector<std::uint32_t> &patterns);
    // Bit patterns of any float vector, for comparisons with bits().
    static std::vector<std::uint32_t> bits(const FloatVector &values);

private:
    std::size_t count_;
    float *data_;
    unsigned char *mapping_;
    std::size_t mappingBytes_;
    unsigned char *canary_;
    std::size_t canaryBytes_;
};

// Bit pattern of a float in memory.
std::uint32_t bitsOf(const float &f);

// Uniform random floats in [-1, 1] from a fixed seed.
FloatVector randomFloats(std::size_t count, std::uint32_t seed);

}  // namespace soafft::test
