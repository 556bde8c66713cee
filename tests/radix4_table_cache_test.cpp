// The per-process store of the radix-4 table: what it copies into the
// caller's arrays is the model's table bit for bit, whatever the order of
// sizes and however many threads ask at once; it holds one table within its
// bound; and under another SSE control the runners build the table
// themselves.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "dispatch/control_state.h"
#include "models/twiddles.h"
#include "plugin/radix4_table_cache.h"
#include "soafft/soafft.h"
#include "plugin/twiddles.h"
#include "support/guarded_array.h"
#include "support/run_together.h"
#include "support/x87_state.h"

namespace soafft::test {
namespace {

constexpr BitPattern kUntouched{0x42280000};  // 42.0f

// The model tables as bit patterns, each size computed once.
const std::vector<std::uint32_t> &modelBits(std::uint32_t n, bool imaginary) {
    static GrowMutex mutex;
    static std::map<std::uint32_t, std::array<std::vector<std::uint32_t>, 2>> tables;
    const std::lock_guard<GrowMutex> lock(mutex);
    auto found = tables.find(n);
    if (found == tables.end()) {
        const model::SplitTable t = model::radix4Table(n);
        found = tables.emplace(n, std::array{GuardedArray::bits(t.re), GuardedArray::bits(t.im)})
                    .first;
    }
    return found->second[imaginary ? 1 : 0];
}

// Table arrays of n floats, holding kUntouched, ending at a guard page.
struct TableArrays {
    explicit TableArrays(std::uint32_t size)
        : n(size), re(size, 0, kUntouched), im(size, 0, kUntouched) {}
    std::uint32_t n;
    GuardedArray re, im;
};

// Positions 0 .. 3n/4-1 hold the model table, the rest is untouched.
::testing::AssertionResult holdsModelTable(const TableArrays &a) {
    const std::uint32_t used = 3 * a.n / 4;
    const std::vector<std::uint32_t> got[2] = {a.re.bits(), a.im.bits()};
    for (int part = 0; part < 2; ++part) {
        const std::vector<std::uint32_t> &want = modelBits(a.n, part == 1);
        for (std::uint32_t i = 0; i < a.n; ++i) {
            const std::uint32_t expected = i < used ? want[i] : kUntouched.bits;
            if (got[part][i] != expected)
                return ::testing::AssertionFailure()
                       << "n " << a.n << (part ? " im[" : " re[") << i << "] = " << std::hex
                       << got[part][i] << ", expected " << expected;
        }
    }
    if (!a.re.canaryIntact() || !a.im.canaryIntact())
        return ::testing::AssertionFailure() << "n " << a.n << ": written in front of the table";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult copiesModelTable(Radix4TableCache &cache, std::uint32_t n) {
    TableArrays a(n);
    cache.copyTable(n, a.re.data(), a.im.data());
    return holdsModelTable(a);
}

// What the store grows with: the table from a given triple on. Triples
// before it and positions from 3N/4 on are left as they were, the others
// are the model's bit for bit.
TEST(Radix4TableCache, TableFromAGivenTriple) {
    for (std::uint32_t n : {16u, 64u, 1024u, 1u << 15}) {
        const auto expected = model::radix4Table(n);
        const auto wantRe = GuardedArray::bits(expected.re);
        const auto wantIm = GuardedArray::bits(expected.im);
        for (std::uint32_t first : {1u, 3u, n / 8, n / 8 + 5, n / 4 - 1, n / 4}) {
            SCOPED_TRACE(testing::Message() << "n " << n << " from triple " << first);
            GuardedArray twRe(n, 0, kUntouched), twIm(n, 0, kUntouched);
            buildRadix4TwiddlesFrom(first, n, twRe.data(), twIm.data());
            const auto gotRe = twRe.bits(), gotIm = twIm.bits();
            for (std::uint32_t i = 0; i < n; ++i) {
                const bool written = i >= 3 * first && i < 3 * n / 4;
                ASSERT_EQ(gotRe[i], written ? wantRe[i] : kUntouched.bits) << i;
                ASSERT_EQ(gotIm[i], written ? wantIm[i] : kUntouched.bits) << i;
            }
        }
    }
}

// Down from above the bound (the first call already past it), up again, and
// a scattered order; 2^12 points is the bound.
TEST(Radix4TableCache, CopiesTheModelTableInAnyOrderOfSizes) {
    Radix4TableCache cache(1u << 12);
    std::vector<std::uint32_t> sizes;
    for (std::uint32_t n = 1u << 18; n >= 16; n /= 2) sizes.push_back(n);
    for (std::uint32_t n = 16; n <= (1u << 18); n *= 2) sizes.push_back(n);
    for (std::uint32_t n : {1u << 10, 1u << 13, 32u, 1u << 12, 1u << 11, 1u << 16, 64u})
        sizes.push_back(n);
    for (std::uint32_t n : sizes) ASSERT_TRUE(copiesModelTable(cache, n));
}

// A fresh store growing step by step from a small table.
TEST(Radix4TableCache, GrowsFromTheTableItHolds) {
    Radix4TableCache cache(1u << 16);
    for (std::uint32_t n = 16; n <= (1u << 16); n *= 4) {
        ASSERT_TRUE(copiesModelTable(cache, n));
        EXPECT_EQ(cache.heldPoints(), n);
    }
}

// One table: the largest size asked for, up to the bound; never more.
TEST(Radix4TableCache, HoldsOneTableWithinItsBound) {
    constexpr std::uint32_t kBound = 1u << 12;
    Radix4TableCache cache(kBound);
    EXPECT_EQ(cache.heldPoints(), 0u);
    EXPECT_EQ(cache.heldBytes(), 0u);
    ASSERT_TRUE(copiesModelTable(cache, 64));
    EXPECT_EQ(cache.heldPoints(), 64u);
    ASSERT_TRUE(copiesModelTable(cache, 16));
    EXPECT_EQ(cache.heldPoints(), 64u);
    ASSERT_TRUE(copiesModelTable(cache, 1024));
    EXPECT_EQ(cache.heldPoints(), 1024u);
    EXPECT_EQ(cache.heldBytes(), 6u * 1024);
    for (int round = 0; round < 3; ++round) {
        for (std::uint32_t n = 16; n <= (1u << 16); n *= 2) {
            ASSERT_TRUE(copiesModelTable(cache, n));
            EXPECT_LE(cache.heldBytes(), Radix4TableCache::bytesOfTable(kBound)) << n;
        }
    }
    EXPECT_EQ(cache.heldPoints(), kBound);
    EXPECT_EQ(Radix4TableCache::bytesOfTable(kBound), 24576u);
}

// The plug-in's store and its stated bound: 2^22 points, 24 MiB.
TEST(Radix4TableCache, PluginStoreBound) {
    EXPECT_EQ(radix4TableCache().maxPoints(), kRadix4CachePoints);
    EXPECT_EQ(Radix4TableCache::bytesOfTable(kRadix4CachePoints), 24u << 20);
}

// Threads released together, each with arrays of its own, asking a fresh
// store for sizes that make it grow while others copy.
TEST(Radix4TableCache, ConcurrentFirstCallsCopyTheModelTable) {
    Radix4TableCache cache(1u << 16);
    const std::uint32_t sizes[8][3] = {
        {1u << 16, 1u << 10, 1u << 14}, {1u << 8, 1u << 16, 16},       {1u << 14, 1u << 12, 1u << 17},
        {1u << 17, 1u << 6, 1u << 16},  {16, 1u << 15, 1u << 11},      {1u << 12, 1u << 14, 64},
        {1u << 16, 1u << 16, 1u << 9},  {1u << 10, 1u << 13, 1u << 16},
    };
    for (const auto &row : sizes)
        for (std::uint32_t n : row) modelBits(n, false);  // not timed against the store
    std::vector<std::vector<std::unique_ptr<TableArrays>>> results(8);
    runTogether(8, [&](int t) {
        for (std::uint32_t n : sizes[t]) {
            auto a = std::make_unique<TableArrays>(n);
            cache.copyTable(n, a->re.data(), a->im.data());
            results[t].push_back(std::move(a));
        }
    });
    for (const auto &perThread : results)
        for (const auto &a : perThread) EXPECT_TRUE(holdsModelTable(*a));
    EXPECT_EQ(cache.heldPoints(), 1u << 16);
}

// Entries 2 to 7 called from several threads at once with loops = 0 leave
// the model table, through the plug-in's own store.
TEST(Radix4TableCache, EntriesOnSeveralThreadsLeaveTheModelTable) {
    const std::uint32_t sizes[6] = {1u << 14, 1u << 18, 256, 1u << 16, 1u << 18, 1u << 12};
    for (std::uint32_t n : sizes) modelBits(n, false);
    std::vector<std::unique_ptr<TableArrays>> results(6);
    for (std::uint32_t t = 0; t < 6; ++t) results[t] = std::make_unique<TableArrays>(sizes[t]);
    runTogether(6, [&](int t) {
        TableArrays &a = *results[t];
        alignas(16) float unused[4] = {};
        // loops = 0: the table is written, the vectors are not touched.
        runEntry(2 + t, static_cast<std::int32_t>(a.n), unused, unused, unused, unused,
                 a.re.data(), a.im.data(), 0);
    });
    for (const auto &a : results) EXPECT_TRUE(holdsModelTable(*a));
    EXPECT_GE(radix4TableCache().heldPoints(), 1u << 18);
    EXPECT_LE(radix4TableCache().heldBytes(), Radix4TableCache::bytesOfTable(kRadix4CachePoints));
}

// Rounding towards zero: the store (filled under the default control) is
// not used; the call builds the table as it always did, which here differs
// from the model's.
TEST(Radix4TableCache, OtherSseControlBuildsTheTable) {
    constexpr std::uint32_t n = 1u << 12;
    TableArrays fromStore(n), prepared(n), built(n);
    prepareRadix4Twiddles(n, fromStore.re.data(), fromStore.im.data());
    ASSERT_TRUE(holdsModelTable(fromStore));
    const unsigned saved = mxcsr();
    setMxcsr((saved & ~0x6000u) | 0x6000u);
    EXPECT_FALSE(sseControlIsDefault());
    prepareRadix4Twiddles(n, prepared.re.data(), prepared.im.data());
    buildRadix4Twiddles(n, built.re.data(), built.im.data());
    setMxcsr(saved);
    EXPECT_TRUE(sseControlIsDefault());
    EXPECT_EQ(prepared.re.bits(), built.re.bits());
    EXPECT_EQ(prepared.im.bits(), built.im.bits());
    EXPECT_NE(prepared.re.bits(), fromStore.re.bits());
}

}  // namespace
}  // namespace soafft::test
