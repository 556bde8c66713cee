// Sizes and slot lists as the command line gives them.
#include <gtest/gtest.h>

#include "host/cli/options.h"

namespace fftbench {
namespace {

// Sizes come back sorted and without repeats ("1024, 64,64" gives 64, 1024). A range doubles from
// its low end to its high end, so 16..128 gives 16, 32, 64, 128, and ranges and single sizes mix
// in one list. Every text in the bad list must throw UsageError.
TEST(Options, ParsesSizes) {
    using V = std::vector<std::int32_t>;
    const struct {
        const char *text;
        V sizes;
    } cases[] = {
        {"64,1024", {64, 1024}},
        {"1024, 64,64", {64, 1024}},
        {"16..128", {16, 32, 64, 128}},
        {"2^18..2^20", {1 << 18, 1 << 19, 1 << 20}},
        {"16..32,2^18", {16, 32, 1 << 18}},
    };
    for (const auto &c : cases) EXPECT_EQ(parseSizes(c.text), c.sizes) << c.text;
    for (const char *bad : {"", "8", "100", "2^30", "64..16", "x", "2^", "16..", "-16"})
        EXPECT_THROW(parseSizes(bad), UsageError) << bad;
    // 13 sizes from 16 to 65536, as many as the powers of two from 2^4 to 2^16.
    EXPECT_EQ(defaultSizes().front(), 16);
    EXPECT_EQ(defaultSizes().back(), 65536);
    EXPECT_EQ(defaultSizes().size(), 13u);
}

// Slots also come back sorted and without repeats, and a range a-b includes both ends. 15 is
// accepted and 16 is refused.
TEST(Options, ParsesSlots) {
    using V = std::vector<std::uint32_t>;
    EXPECT_EQ(parseSlots("0,2-3"), (V{0, 2, 3}));
    EXPECT_EQ(parseSlots("7,0-1,1"), (V{0, 1, 7}));
    EXPECT_EQ(parseSlots("15"), (V{15}));
    for (const char *bad : {"", "16", "-1", "3-1", "a", "1,,2"}) EXPECT_THROW(parseSlots(bad), UsageError) << bad;
}

}  // namespace
}  // namespace fftbench
