// The six arrays of one runEntry call, each starting `offset` bytes past a
// 64-byte boundary (0 by default), each in pages of its own between
// inaccessible guard pages, with canary bytes in front (a write before the
// start is found afterwards) and between its end and the next guard page (a
// write just past the end is found afterwards, one further faults at once).
// Paged, an array ends at its guard page (with an offset, 64 - offset bytes
// before it); staggered, array k ends k * kStaggerBytes further before it, so
// the six start at six addresses modulo 4096, kStaggerBytes apart.
// They live in one mapping in a fixed order, so the distances between them
// depend only on N, offset and layout: FFTW's plans and wisdom for split
// arrays depend on those distances, so a fixed layout lets wisdom from one
// run serve the next.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/measure/array_layout.h"

namespace fftbench {

enum ArrayIndex { kSrcRe, kSrcIm, kDstRe, kDstIm, kTwRe, kTwIm, kArrayCount };

const char *arrayName(int index);  // "srcRe", ...

// Where a faulting address lies relative to the guarded arrays.
struct FaultPlace {
    int array = -1;              // the array whose end or start the guard page borders
    bool pastEnd = true;         // past its end, or before its start
    std::int64_t distance = 0;   // bytes past the end, or before the start
};

class ArraySet {
public:
    // A multiple of 64, and six of them fit in 4096 bytes.
    static constexpr std::size_t kStaggerBytes = 640;

    // `offset`: even, below 64.
    explicit ArraySet(std::size_t n, std::size_t offset = 0, ArrayLayout layout = ArrayLayout::Staggered);
    ~ArraySet();
    ArraySet(const ArraySet &) = delete;
    ArraySet &operator=(const ArraySet &) = delete;

    std::size_t size() const { return n_; }
    float *operator[](int index) { return data_[index]; }
    const float *operator[](int index) const { return data_[index]; }

    // Names of the arrays whose canary in front has been written, and
    // "behind NAME" for those whose canary behind the end has.
    std::vector<std::string> damagedCanaries() const;

    // Looks up an address in the guard pages of every live ArraySet. Only
    // reads a fixed table, so a signal handler may call it.
    static bool locateFault(const void *address, FaultPlace &place);

private:
    std::size_t n_, tailBytes_[kArrayCount] = {};
    unsigned char *mapping_ = nullptr;
    std::size_t mappingBytes_ = 0, areaBytes_ = 0, page_ = 0;
    float *data_[kArrayCount] = {};
};

}  // namespace fftbench
