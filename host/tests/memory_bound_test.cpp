// The number of passes read from an entry's name, and the bound beside it.
#include <gtest/gtest.h>

#include "host/run/memory_bound.h"

namespace fftbench {
namespace {

TEST(MemoryBound, PassesFollowTheRadixInTheName) {
    const struct {
        const char *name;
        std::int32_t n;
        int passes;
    } cases[] = {
        {"周波数/基数2/バタフライ5/SOA/SSE", 1 << 18, 18},
        {"周波数/基数4/SOA/SSE", 1 << 18, 9},
        {"周波数/基数4/SOA/3DNE/キャッシュ制御", 1 << 19, 10},  // final radix-2 pass
        {"split radix-4 kernel", 1 << 20, 10},
        {"Radix 8", 1 << 18, 6},
        {"FFTW_PATIENT", 1 << 18, 0},
        {"radix 3", 1 << 18, 0},
    };
    for (const auto &c : cases) EXPECT_EQ(passesFromName(c.name, c.n), c.passes) << c.name;
}

}  // namespace
}  // namespace fftbench
