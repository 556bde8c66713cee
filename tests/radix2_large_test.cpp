// The radix-2 network on vectors larger than the first- and second-level
// segments of its cache-blocked schedule (4096 and 65536 points): every
// level of the schedule, and each way the passes left over at the top pair
// up, bit for bit against the scalar model on random data.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "plugin/backend.h"
#include "models/radix2_network.h"
#include "models/twiddles.h"
#include "support/guarded_array.h"

namespace soafft::test {
namespace {

void expectMatchesModel(std::uint32_t n) {
    FloatVector upperRe(n), upperIm(n);
    model::fillRadix2Upper(n, upperRe.data(), upperIm.data());
    const model::SplitTable table = model::radix2Lower(n, upperRe.data(), upperIm.data());
    // Random data stand in for a bit-reversed input: the network treats every
    // position alike, whatever order its input came in.
    auto re = randomFloats(n, 5 * n), im = randomFloats(n, 5 * n + 1);
    GuardedArray dstRe(n), dstIm(n), twRe(n / 2), twIm(n / 2);
    for (std::uint32_t p = 0; p < n; ++p) dstRe[p] = re[p], dstIm[p] = im[p];
    for (std::uint32_t q = 0; q < n / 2; ++q) twRe[q] = table.re[q], twIm[q] = table.im[q];

    chosenBackend().radix2(n, dstRe.data(), dstIm.data(), twRe.data(), twIm.data());
    model::radix2Network(re, im, table.re.data(), table.im.data());

    EXPECT_EQ(dstRe.bits(), GuardedArray::bits(re));
    EXPECT_EQ(dstIm.bits(), GuardedArray::bits(im));
    EXPECT_EQ(twRe.bits(), GuardedArray::bits(table.re)) << "table written";
    EXPECT_EQ(twIm.bits(), GuardedArray::bits(table.im)) << "table written";
    for (const auto *a : {&dstRe, &dstIm, &twRe, &twIm}) EXPECT_TRUE(a->canaryIntact());
}

// 2^17 and 2^19 leave one pass over at the top, 2^18 and 2^20 none.
TEST(Radix2NetworkLarge, MatchesModelBitForBit) {
    for (std::uint32_t n : {1u << 17, 1u << 18, 1u << 19, 1u << 20}) {
        SCOPED_TRACE(n);
        expectMatchesModel(n);
    }
}

}  // namespace
}  // namespace soafft::test
