// Vectors whose storage starts on a 16-byte boundary. Every array that a
// bit-reversal copy or a network reads or writes must be aligned so; the
// plain std::allocator gives only 8 bytes on the Win32 heap.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace soafft::test {

template <class T>
struct Aligned16Allocator {
    using value_type = T;
    static constexpr std::align_val_t kAlignment{16};

    Aligned16Allocator() = default;
    template <class U>
    Aligned16Allocator(const Aligned16Allocator<U> &) noexcept {}

    T *allocate(std::size_t count) {
        return static_cast<T *>(::operator new(count * sizeof(T), kAlignment));
    }
    void deallocate(T *p, std::size_t) noexcept { ::operator delete(p, kAlignment); }

    template <class U>
    bool operator==(const Aligned16Allocator<U> &) const noexcept {
        return true;
    }
};

// The float vectors of the suites and their models.
using FloatVector = std::vector<float, Aligned16Allocator<float>>;

}  // namespace soafft::test
