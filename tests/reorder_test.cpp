// The four bit-reversal copies of every backend the processor runs against
// the plain permutation model.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "models/bit_reverse.h"
#include "dispatch/cpu_features.h"
#include "plugin/backend.h"
#include "support/guarded_array.h"
#include "support/x87_state.h"

namespace soafft::test {
namespace {

struct CopyVariant {
    std::string name;
    BitReverseCopyFn copy;
    Isa isa;
};

// The copies of every backend of the build: the tiled copies of each
// instruction set, in the x86-64 and the 32-bit build alike.
std::vector<CopyVariant> allVariants() {
    std::vector<CopyVariant> variants;
    for (const Backend *b : buildBackends()) {
        const std::string isa = b->name;
        variants.push_back({isa + "_plain", b->copies.plain, b->isa});
        variants.push_back({isa + "_SSECacheCtl", b->copies.sseCacheCtl, b->isa});
        variants.push_back({isa + "_3DNCacheCtl", b->copies.cacheCtl3DN, b->isa});
        variants.push_back({isa + "_3DNECacheCtl", b->copies.cacheCtl3DNE, b->isa});
    }
    return variants;
}

void PrintTo(const CopyVariant &v, std::ostream *os) { *os << v.name; }

constexpr std::uint32_t kMarker = 0x7FBADBADu;

// Random 32-bit patterns: NaNs with payloads, infinities, denormals and
// negative zeros among them, plus one of each placed deliberately.
std::vector<std::uint32_t> randomPatterns(std::uint32_t m, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<std::uint32_t> v(m);
    for (auto &b : v) b = static_cast<std::uint32_t>(rng());
    v[1] = 0x80000000u;  // negative zero
    v[m - 1] = 0x7F800001u;  // signalling NaN with a payload
    v[m / 2] = 0xFFC12345u;  // quiet negative NaN with a payload
    return v;
}

class CopyTest : public ::testing::TestWithParam<CopyVariant> {
protected:
    void SetUp() override {
        if (!processorRuns(GetParam().isa)) GTEST_SKIP() << "instruction set not available";
    }
};

// Every size from 8 to 2^16, sources ending at a guard page (prefetches run
// past their end), destinations pre-filled with a marker, arrays on 16-byte
// boundaries and one float off them. The processor state is left as found:
// x87 stack empty, control words unchanged.
TEST_P(CopyTest, MatchesPermutationModelBitForBit) {
    for (std::uint32_t m = 8; m <= (1u << 16); m *= 2) {
      for (std::size_t offset : {0u, 1u}) {
        SCOPED_TRACE(::testing::Message() << "m " << m << ", offset " << offset);
        const auto re = randomPatterns(m, m), im = randomPatterns(m, m + 1);
        GuardedArray srcRe(m), srcIm(m, offset), dstRe(m, offset, BitPattern{kMarker}),
            dstIm(m, 3 * offset, BitPattern{kMarker});
        srcRe.setBits(re);
        srcIm.setBits(im);
        const std::uint16_t control = x87Control();
        const std::uint32_t csr = mxcsr();
        GetParam().copy(m, srcRe.data(), srcIm.data(), dstRe.data(), dstIm.data());
        EXPECT_EQ(x87Tags(), 0xFFFF) << "x87 stack left non-empty";
        EXPECT_EQ(x87Control(), control);
        EXPECT_EQ(mxcsr(), csr);
        EXPECT_EQ(dstRe.bits(), model::bitReversed(re));
        EXPECT_EQ(dstIm.bits(), model::bitReversed(im));
        EXPECT_EQ(srcRe.bits(), re);
        EXPECT_EQ(srcIm.bits(), im);
        for (auto *a : {&srcRe, &srcIm, &dstRe, &dstIm}) EXPECT_TRUE(a->canaryIntact());
      }
    }
}

// Only float alignment is required: sources and destinations one float off
// a 16-byte boundary.
TEST_P(CopyTest, WorksOnArraysAlignedOnlyToAFloat) {
    const std::uint32_t m = 256;
    const auto re = randomPatterns(m, 7), im = randomPatterns(m, 8);
    GuardedArray srcRe(m, 1), srcIm(m, 3), dstRe(m, 1), dstIm(m, 2);
    srcRe.setBits(re);
    srcIm.setBits(im);
    GetParam().copy(m, srcRe.data(), srcIm.data(), dstRe.data(), dstIm.data());
    EXPECT_EQ(dstRe.bits(), model::bitReversed(re));
    EXPECT_EQ(dstIm.bits(), model::bitReversed(im));
    for (auto *a : {&srcRe, &srcIm, &dstRe, &dstIm}) EXPECT_TRUE(a->canaryIntact());
}

// The smallest sizes, spelled out: M = 8 is a single iteration, M = 16 two.
TEST_P(CopyTest, SmallestSizesGiveTheKnownOrder) {
    const std::vector<std::vector<std::uint32_t>> orders = {
        {0, 4, 2, 6, 1, 5, 3, 7},
        {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15},
    };
    for (const auto &order : orders) {
        const auto m = static_cast<std::uint32_t>(order.size());
        GuardedArray srcRe(m), srcIm(m), dstRe(m), dstIm(m);
        for (std::uint32_t k = 0; k < m; ++k) {
            srcRe[k] = static_cast<float>(k);
            srcIm[k] = -static_cast<float>(k) - 100.0f;
        }
        GetParam().copy(m, srcRe.data(), srcIm.data(), dstRe.data(), dstIm.data());
        for (std::uint32_t p = 0; p < m; ++p) {
            EXPECT_EQ(dstRe[p], static_cast<float>(order[p])) << "position " << p;
            EXPECT_EQ(dstIm[p], -static_cast<float>(order[p]) - 100.0f) << "position " << p;
        }
    }
}

// The large sizes, where the copies of x86-64 work in tiles: every size from
// the smallest tile to 2^21, tile by tile below 2^13 points, then square
// buffered blocks, then tall ones from 2^16, a few blocks and many.
// Destinations aligned to 16 bytes and to a float only: the streaming stores
// take a different path for each. Sources on a 64-byte boundary and off one
// by 2, 4 and 15 floats: off a line, the blocked copies read each row from
// the two whole lines it spans, and must read nothing before the first
// source float or past the last. (The 32-bit suites stop at 2^18, which
// keeps them short under emulation.)
TEST_P(CopyTest, LargeSizesMatchPermutationModelBitForBit) {
    const std::uint32_t largest = sizeof(void *) == 8 ? 1u << 21 : 1u << 18;
    const struct {
        std::size_t srcRe, srcIm, dst;
    } placements[] = {{0, 2, 0}, {0, 2, 1}, {4, 4, 4}, {15, 4, 0}};
    for (std::uint32_t m = 256; m <= largest; m *= 2) {
        for (const auto &at : placements) {
            SCOPED_TRACE(::testing::Message() << "m=" << m << " sources at " << at.srcRe << ", "
                                              << at.srcIm << ", destinations at " << at.dst);
            const auto re = randomPatterns(m, 3 * m), im = randomPatterns(m, 3 * m + 1);
            GuardedArray srcRe(m, at.srcRe), srcIm(m, at.srcIm),
                dstRe(m, at.dst, BitPattern{kMarker}), dstIm(m, at.dst, BitPattern{kMarker});
            srcRe.setBits(re);
            srcIm.setBits(im);
            GetParam().copy(m, srcRe.data(), srcIm.data(), dstRe.data(), dstIm.data());
            ASSERT_EQ(dstRe.bits(), model::bitReversed(re));
            ASSERT_EQ(dstIm.bits(), model::bitReversed(im));
            for (auto *a : {&srcRe, &srcIm, &dstRe, &dstIm}) ASSERT_TRUE(a->canaryIntact());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllVariants, CopyTest, ::testing::ValuesIn(allVariants()),
                         [](const auto &testInfo) { return testInfo.param.name; });

}  // namespace
}  // namespace soafft::test
