// --offset and --layout: every array of an entry starts that many bytes past
// a 64-byte boundary, staggered at six addresses modulo 4096 or paged at one,
// in fftbench's own child process and in fftbench-runner alike (seen by a
// plug-in that records its pointers), the guard pages and canaries still
// catch a write outside the arrays, and an entry whose alignment contract the
// offset breaks is not run, with the reason.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "host/run/bench.h"
#include "host/measure/guarded_arrays.h"
#include "host/cli/options.h"
#include "host/measure/run_settings.h"

namespace fftbench {
namespace {

struct Recorded {
    unsigned slot = 99;
    unsigned residue[6] = {};
};

std::vector<Recorded> readLog(const std::string &path) {
    std::vector<Recorded> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        Recorded r;
        fields >> r.slot;
        for (unsigned &m : r.residue) fields >> m;
        lines.push_back(r);
    }
    return lines;
}

class Offset : public ::testing::TestWithParam<bool> {};  // through the runner?

TEST_P(Offset, ShiftsEveryArrayAndSkipsEntriesWhoseContractItBreaks) {
    const std::string log = ::testing::TempDir() + "fftbench_pointers_" + (GetParam() ? "runner" : "local");
    setenv("FFTBENCH_TEST_POINTER_LOG", log.c_str(), 1);
    const auto plugin = GetParam() ? Plugin::loadThroughRunner(POINTER_PLUGIN, {FFTBENCH_RUNNER})
                                   : Plugin::load(POINTER_PLUGIN);
    RunSettings settings;
    settings.minTimeSeconds = 0.0005;
    settings.repeat = 1;
    constexpr auto staggered = ArrayLayout::Staggered, paged = ArrayLayout::Paged;
    const struct {
        std::int32_t offset;
        unsigned slot;
        Status status;
        ArrayLayout layout = ArrayLayout::Staggered;
    } cases[] = {
        {0, 0, Status::Ok},  {16, 0, Status::Ok},     {16, 1, Status::Ok},
        {4, 1, Status::Ok},  {4, 0, Status::NotRun},  {8, 0, Status::NotRun},
        {0, 0, Status::Ok, paged}, {16, 1, Status::Ok, paged}, {4, 1, Status::Ok, staggered},
    };
    for (const auto &c : cases) {
        std::remove(log.c_str());
        settings.offsetBytes = c.offset;
        settings.layout = c.layout;
        const EntryResult r = runOne(*plugin, c.slot, 32, settings);
        const auto recorded = readLog(log);
        SCOPED_TRACE(::testing::Message() << "offset " << c.offset << ", slot " << c.slot << ", "
                                          << layoutName(c.layout));
        ASSERT_EQ(r.status, c.status) << r.detail;
        if (c.status == Status::NotRun) {
            EXPECT_EQ(r.detail, "needs 16-byte aligned arrays; offset " + std::to_string(c.offset) + " breaks that");
            EXPECT_TRUE(recorded.empty()) << "the entry was called";
            continue;
        }
        ASSERT_EQ(recorded.size(), 1u);
        EXPECT_EQ(recorded[0].slot, c.slot);
        const unsigned *residue = recorded[0].residue;
        for (int i = 0; i < kArrayCount; ++i) {
            EXPECT_EQ(residue[i] % 64, static_cast<unsigned>(c.offset)) << arrayName(i);
            // Paged, arrays of 32 points all end at their guard page: one
            // address modulo 4096. Staggered, each its own.
            for (int j = 0; j < i; ++j)
                EXPECT_EQ(residue[i] == residue[j], c.layout == paged) << arrayName(i) << " " << arrayName(j);
        }
    }
    std::remove(log.c_str());
    unsetenv("FFTBENCH_TEST_POINTER_LOG");
}

INSTANTIATE_TEST_SUITE_P(, Offset, ::testing::Values(false, true),
                         [](const auto &test) { return test.param ? "ThroughRunner" : "InProcess"; });

// At an offset the array no longer ends at its guard page: the bytes between
// are canary, so a write just past the end is still found, and one before
// the start too.
TEST(OffsetArrays, CanariesGuardBothEndsAtAnOffset) {
    for (std::size_t offset : {0u, 4u, 16u, 62u}) {
        ArraySet a(64, offset);
        for (int i = 0; i < kArrayCount; ++i)
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a[i]) % 64, offset) << arrayName(i);
        EXPECT_TRUE(a.damagedCanaries().empty());
        if (offset && offset <= 60) {  // at 62 a float past the end is in the guard page
            a[kDstRe][64] = 1.0f;
            a[kTwIm][-1] = 1.0f;
            EXPECT_EQ(a.damagedCanaries(), (std::vector<std::string>{"behind dstRe", "twIm"}));
        }
    }
    EXPECT_THROW(ArraySet(64, 3), std::invalid_argument);
    EXPECT_THROW(ArraySet(64, 64), std::invalid_argument);
}

TEST(OffsetOption, AcceptsEvenBytesBelow64Only) {
    EXPECT_EQ(parseOffset("16"), 16);
    EXPECT_EQ(parseOffset("0"), 0);
    for (const char *bad : {"-16", "3", "64", "abc", "", "1e1"}) EXPECT_THROW(parseOffset(bad), UsageError) << bad;
}

}  // namespace
}  // namespace fftbench
