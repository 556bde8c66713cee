// A per-process store of the radix-4 twiddle table, so that a call copies
// its table instead of computing n/4 triples of sines and cosines.
//
// One table serves every size: triple t of the table of n points has the
// angle rev(t) * K/n over log2(n) - 2 bits, and in the table of 2n points
// rev(t) has one more bit, a zero at the bottom, while the step is halved
// exactly; both products are the same double. So the table of n points is
// the first 3n/4 floats of the table of any larger size, and the store holds
// only the table of the largest size asked for so far, up to its bound.
//
// Memory: one table of m points is 6m bytes (3m/4 floats in each of two
// arrays). The store holds at most one table of maxPoints points; a larger
// size gets the stored table and the rest of its triples computed into the
// caller's arrays. While the table grows, the previous one (at most half as
// large) lives on until the new one replaces it.
//
// Threads: callers copy from the held table under a shared lock. Growing is
// serialised by a mutex of its own; the grower computes the new table
// outside the shared lock and only swaps it in under the exclusive lock, and
// a caller that waited to grow finds the table another caller has grown.
// The table never shrinks.
#pragma once

#include <xmmintrin.h>

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <shared_mutex>
#include <vector>

namespace soafft {

class Radix4TableCache {
public:
    // maxPoints: a power of two, at least 16.
    explicit Radix4TableCache(std::uint32_t maxPoints) : maxPoints_(maxPoints) {}
    Radix4TableCache(const Radix4TableCache &) = delete;
    Radix4TableCache &operator=(const Radix4TableCache &) = delete;

    // Writes the radix-4 table of n points (a power of two, at least 16) to
    // twRe/twIm[0 .. 3n/4 - 1], exactly as buildRadix4Twiddles does.
    void copyTable(std::uint32_t n, float *twRe, float *twIm);

    // The size whose table is held (0: none yet) and the bytes it takes.
    std::uint32_t heldPoints() const;
    std::size_t heldBytes() const { return bytesOfTable(heldPoints()); }

    std::uint32_t maxPoints() const { return maxPoints_; }
    static constexpr std::size_t bytesOfTable(std::uint32_t points) {
        return 2 * (3 * static_cast<std::size_t>(points) / 4) * sizeof(float);
    }

private:
    // Copies the first 3 * min(n, held) / 4 floats of each array; returns
    // how many points that covered (0: the table holds fewer than `needed`).
    std::uint32_t copyHeld(std::uint32_t n, std::uint32_t needed, float *twRe, float *twIm) const;
    // Makes the held table at least `points` points large.
    void grow(std::uint32_t points);

    const std::uint32_t maxPoints_;
    mutable std::shared_mutex tableMutex_;  // shared: copying out; exclusive: swapping in
    std::uint32_t points_ = 0;
    std::vector<float> re_, im_;  // 3 * points_ / 4 floats each
    std::mutex growMutex_;
};

// The plug-in's store: tables up to 2^22 points, so at most 24 MiB. It is
// created on the first radix-4 call and freed with the library's other
// static objects when the library is unloaded.
inline constexpr std::uint32_t kRadix4CachePoints = 1u << 22;
Radix4TableCache &radix4TableCache();

// Whether the SSE control register holds what the library's own arithmetic
// starts with: every exception masked, rounding to nearest, neither flush
// to zero nor denormals as zero. Under it the table is a function of n alone.
inline bool sseControlIsDefault() { return (_mm_getcsr() & 0xFFC0u) == 0x1F80u; }

}  // namespace soafft
