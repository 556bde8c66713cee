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
// Memory: the table of m points is 6m bytes (3m/4 floats in each of two
// arrays). The store allocates room for the table of maxPoints points when it
// is created, never more, and writes it only as far as the largest size asked
// for; pages it never writes are, on Linux, address space only. A size above
// maxPoints gets the whole stored table and the rest of its triples computed
// into the caller's arrays.
//
// Threads: the table only grows, and a float below the held size never
// changes. The held size is an atomic: a caller reads it (acquire) and copies
// the floats below it with no lock. A caller that needs more takes the grow
// mutex, writes the triples past the held size (where no reader looks) and
// then stores the new size (release); a caller that waited there finds the
// table already grown.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

#if defined(_WIN32)
#include "plugin/windows/srw_mutex.h"
#endif

namespace soafft {

#if defined(_WIN32)
using GrowMutex = windows::SrwMutex;
#else
using GrowMutex = std::mutex;
#endif

class Radix4TableCache {
public:
    // maxPoints: a power of two, at least 16.
    explicit Radix4TableCache(std::uint32_t maxPoints);
    Radix4TableCache(const Radix4TableCache &) = delete;
    Radix4TableCache &operator=(const Radix4TableCache &) = delete;

    // Writes the radix-4 table of n points (a power of two, at least 16) to
    // twRe/twIm[0 .. 3n/4 - 1], exactly as buildRadix4Twiddles does.
    void copyTable(std::uint32_t n, float *twRe, float *twIm);

    // The size whose table is held (0: none yet) and the bytes it fills.
    std::uint32_t heldPoints() const { return points_.load(std::memory_order_acquire); }
    std::size_t heldBytes() const { return bytesOfTable(heldPoints()); }

    std::uint32_t maxPoints() const { return maxPoints_; }
    static constexpr std::size_t bytesOfTable(std::uint32_t points) {
        return 2 * (3 * static_cast<std::size_t>(points) / 4) * sizeof(float);
    }

private:
    // Makes the held table at least `points` points large.
    void grow(std::uint32_t points);

    const std::uint32_t maxPoints_;
    // Room for the table of maxPoints points; the first 3 * points_ / 4
    // floats of each are the table of points_ points.
    const std::unique_ptr<float[]> re_, im_;
    std::atomic<std::uint32_t> points_{0};
    GrowMutex growMutex_;
};

// The plug-in's store: tables up to 2^22 points, so at most 24 MiB. It is
// created on the first radix-4 call and freed with the library's other
// static objects when the library is unloaded (or the process ends).
inline constexpr std::uint32_t kRadix4CachePoints = 1u << 22;
Radix4TableCache &radix4TableCache();

}  // namespace soafft
