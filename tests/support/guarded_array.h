// Test arrays that catch writes outside themselves: each array ends exactly
// at an inaccessible guard page (a write past the end faults at once) and a
// canary region in front of it is checked afterwards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace soafft::test {

class GuardedArray {
public:
    // `count` floats whose first element lies `offsetFloats` floats after a
    // 64-byte boundary, so tests can choose the alignment. The floats are
    // filled with `fill`; the canary in front holds a fixed pattern.
    explicit GuardedArray(std::size_t count, std::size_t offsetFloats = 0, float fill = 0.0f);
    ~GuardedArray();
    GuardedArray(const GuardedArray &) = delete;
    GuardedArray &operator=(const GuardedArray &) = delete;

    float *data() { return data_; }
    const float *data() const { return data_; }
    std::size_t size() const { return count_; }
    float &operator[](std::size_t i) { return data_[i]; }
    float operator[](std::size_t i) const { return data_[i]; }

    // True while every canary byte in front of the array is intact.
    bool canaryIntact() const;
    // The array's contents as bit patterns.
    std::vector<std::uint32_t> bits() const;
    // Bit patterns of any float vector, for comparisons with bits().
    static std::vector<std::uint32_t> bits(const std::vector<float> &values);

private:
    std::size_t count_;
    float *data_;
    unsigned char *mapping_;
    std::size_t mappingBytes_;
    unsigned char *canary_;
    std::size_t canaryBytes_;
};

// Bit pattern of a float and back.
std::uint32_t bitsOf(float f);
float floatOf(std::uint32_t bits);

// Uniform random floats in [-1, 1] from a fixed seed.
std::vector<float> randomFloats(std::size_t count, std::uint32_t seed);

}  // namespace soafft::test
