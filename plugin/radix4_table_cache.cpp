#include "plugin/radix4_table_cache.h"

#include <algorithm>

#include "plugin/twiddles.h"

namespace soafft {

std::uint32_t Radix4TableCache::heldPoints() const {
    const std::shared_lock<std::shared_mutex> lock(tableMutex_);
    return points_;
}

std::uint32_t Radix4TableCache::copyHeld(std::uint32_t n, std::uint32_t needed, float *twRe,
                                         float *twIm) const {
    const std::shared_lock<std::shared_mutex> lock(tableMutex_);
    if (points_ < needed) return 0;
    const std::uint32_t points = std::min(n, points_);
    const std::size_t floats = 3 * static_cast<std::size_t>(points) / 4;
    std::copy_n(re_.data(), floats, twRe);
    std::copy_n(im_.data(), floats, twIm);
    return points;
}

void Radix4TableCache::grow(std::uint32_t points) {
    const std::lock_guard<std::mutex> growing(growMutex_);
    // Only a grower changes the table, so while this one holds growMutex_
    // the table can be read without the shared lock.
    if (points_ >= points) return;  // another caller has grown it meanwhile

    // The new table: the held one as its first part, the triples after it
    // computed. Callers keep copying from the held one meanwhile.
    std::vector<float> re(3 * static_cast<std::size_t>(points) / 4), im(re.size());
    std::copy(re_.begin(), re_.end(), re.begin());
    std::copy(im_.begin(), im_.end(), im.begin());
    buildRadix4Twiddles(points, re.data(), im.data(), points_ / 4);
    {
        const std::unique_lock<std::shared_mutex> lock(tableMutex_);
        re_.swap(re);
        im_.swap(im);
        points_ = points;
    }
    // The previous table is freed here, outside the lock.
}

void Radix4TableCache::copyTable(std::uint32_t n, float *twRe, float *twIm) {
    const std::uint32_t needed = std::min(n, maxPoints_);
    std::uint32_t copied = copyHeld(n, needed, twRe, twIm);
    if (copied == 0) {
        grow(needed);
        copied = copyHeld(n, needed, twRe, twIm);
    }
    // Above the bound: the stored table is the first part of this one.
    if (copied < n) buildRadix4Twiddles(n, twRe, twIm, copied / 4);
}

Radix4TableCache &radix4TableCache() {
    static Radix4TableCache cache(kRadix4CachePoints);
    return cache;
}

}  // namespace soafft
