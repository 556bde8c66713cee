#include "plugin/radix4_table_cache.h"

#include <algorithm>

#include "plugin/twiddles.h"

namespace soafft {

// Default-initialised: the floats are not written until the table reaches them.
Radix4TableCache::Radix4TableCache(std::uint32_t maxPoints)
    : maxPoints_(maxPoints),
      re_(new float[3 * static_cast<std::size_t>(maxPoints) / 4]),
      im_(new float[3 * static_cast<std::size_t>(maxPoints) / 4]) {}

void Radix4TableCache::grow(std::uint32_t points) {
    const std::lock_guard<GrowMutex> growing(growMutex_);
    // Only a grower changes the size, and this one holds the mutex.
    const std::uint32_t held = points_.load(std::memory_order_relaxed);
    if (held >= points) return;  // another caller has grown it meanwhile
    // The triples past the held ones; readers copy only below `held`.
    buildRadix4TwiddlesFrom(held / 4, points, re_.get(), im_.get());
    points_.store(points, std::memory_order_release);
}

void Radix4TableCache::copyTable(std::uint32_t n, float *twRe, float *twIm) {
    const std::uint32_t needed = std::min(n, maxPoints_);
    std::uint32_t held = points_.load(std::memory_order_acquire);
    if (held < needed) {
        grow(needed);
        held = points_.load(std::memory_order_acquire);
    }
    const std::uint32_t copied = std::min(n, held);
    const std::size_t floats = 3 * static_cast<std::size_t>(copied) / 4;
    std::copy_n(re_.get(), floats, twRe);
    std::copy_n(im_.get(), floats, twIm);
    // Above the bound: the stored table is the first part of this one.
    if (copied < n) buildRadix4TwiddlesFrom(copied / 4, n, twRe, twIm);
}

Radix4TableCache &radix4TableCache() {
    static Radix4TableCache cache(kRadix4CachePoints);
    return cache;
}

}  // namespace soafft
