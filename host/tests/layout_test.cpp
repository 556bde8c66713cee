// Where the guarded arrays lie: staggered, the six start at six addresses
// modulo 4096, at least 64 bytes apart, so that no two alias in the cache's
// sets; paged, each in pages of its own ending at its guard page. The offset
// applies on top of either, and the guard pages and canaries catch a write
// just outside any array in both.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/measure/guarded_arrays.h"

namespace fftbench {
namespace {

std::uintptr_t address(const ArraySet &a, int i) { return reinterpret_cast<std::uintptr_t>(a[i]); }

// Distance between two addresses on the 4096-byte circle of the cache's sets.
std::uintptr_t circularDistance(std::uintptr_t x, std::uintptr_t y) {
    const std::uintptr_t d = (x - y) % 4096;
    return d < 4096 - d ? d : 4096 - d;
}

TEST(Layout, StaggeredArraysStartAtTheirOwnAddressModulo4096) {
    for (const std::size_t n : {16u, 1024u, 65536u})
        for (const std::size_t offset : {0u, 16u, 62u}) {
            const ArraySet a(n, offset, ArrayLayout::Staggered);
            for (int i = 0; i < kArrayCount; ++i) {
                EXPECT_EQ(address(a, i) % 64, offset) << n << " " << arrayName(i);
                for (int j = 0; j < i; ++j)
                    EXPECT_GE(circularDistance(address(a, i), address(a, j)), 64u)
                        << "N " << n << ", offset " << offset << ": " << arrayName(i) << ", " << arrayName(j);
            }
        }
}

TEST(Layout, PagedArraysEndAtTheirGuardPage) {
    for (const std::size_t offset : {0u, 16u}) {
        const ArraySet a(1024, offset, ArrayLayout::Paged);
        for (int i = 0; i < kArrayCount; ++i) {
            // 1024 floats fill a page: every array starts on one, or at an
            // offset 64 - offset bytes before one, so that it ends as far
            // before its guard page.
            EXPECT_EQ(address(a, i) % 4096, offset ? 4096 - (64 - offset) : 0) << arrayName(i);
            FaultPlace place;
            ASSERT_TRUE(ArraySet::locateFault(a[i] + 1024 + (offset ? 16 : 0), place)) << arrayName(i);
            EXPECT_EQ(place.array, i);
            EXPECT_TRUE(place.pastEnd);
        }
    }
}

// In both layouts: a write one float past an array's end or before its
// start spoils a canary, one at the next guard page faults, and the fault is
// put down to the array in front of it.
TEST(Layout, GuardsAndCanariesHoldInBothLayouts) {
    for (const ArrayLayout layout : {ArrayLayout::Staggered, ArrayLayout::Paged})
        for (const std::size_t offset : {0u, 16u}) {
            SCOPED_TRACE(std::string(layoutName(layout)) + ", offset " + std::to_string(offset));
            ArraySet a(256, offset, layout);
            EXPECT_TRUE(a.damagedCanaries().empty());
            a[kSrcIm][-1] = 1.0f;
            std::vector<std::string> expected = {"srcIm"};
            // Paged at offset 0 the end is the guard page itself; otherwise canary.
            if (layout == ArrayLayout::Staggered || offset) {
                a[kDstIm][256] = 1.0f;
                expected.push_back("behind dstIm");
            }
            EXPECT_EQ(a.damagedCanaries(), expected);

            // The first byte of the guard page behind each array.
            for (int i = 0; i < kArrayCount; ++i) {
                const std::uintptr_t end = address(a, i) + 256 * sizeof(float);
                const auto *guard = reinterpret_cast<const void *>((end + 4095) / 4096 * 4096);
                FaultPlace place;
                ASSERT_TRUE(ArraySet::locateFault(guard, place)) << arrayName(i);
                EXPECT_EQ(place.array, i);
                EXPECT_TRUE(place.pastEnd);
                EXPECT_EQ(place.distance, static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(guard) - end));
            }
        }
}

}  // namespace
}  // namespace fftbench
