// Every entry runs in a child process between guard pages and canaries: an
// entry that crashes, hangs, writes outside its arrays or computes a wrong
// result is reported as such, and the run goes on.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <thread>
#include <vector>

#include "host/executor/forked_child.h"
#include "host/run/bench.h"
#include "host/tests/test_run_settings.h"
#include "host/measure/guarded_arrays.h"
#include "soafft/peer_extensions.h"

namespace fftbench {
namespace {

RunSettings oneSizeQuickly() {
    RunSettings s = quickSettings(1.0);
    s.sizes = {64};
    s.planTimeLimitSeconds = 0;
    return s;
}

// The same plug-in loaded into fftbench, or measured by fftbench-runner (its
// POSIX build, which differs from the Windows one only in how it loads the
// plug-in and traps faults) and answered through the runner's frames.
std::unique_ptr<Plugin> loadMisbehaving(bool throughRunner) {
    return throughRunner ? Plugin::loadThroughRunner(MISBEHAVING_PLUGIN, {FFTBENCH_RUNNER})
                         : Plugin::load(MISBEHAVING_PLUGIN);
}

class BrokenEntries : public ::testing::TestWithParam<bool> {};

TEST_P(BrokenEntries, EachIsReportedAndTheRunGoesOn) {
    const auto plugin = loadMisbehaving(GetParam());
    const struct {
        std::uint32_t slot;
        Status status;
        const char *detail;
    } cases[] = {
        {0, Status::Crashed, "SIGSEGV"},
        {1, Status::Crashed, "SIGILL"},
        {2, Status::TimedOut, "killed"},
        {3, Status::OutOfBounds, "wrote past the end of dstRe (byte 0 behind it"},
        {4, Status::OutOfBounds, "wrote in front of dstIm (canary)"},
        {5, Status::Wrong, "over the bound"},
        {6, Status::OutOfBounds, "wrote into the source arrays"},
    };
    BenchTarget target{plugin.get(), {}};
    for (const auto &c : cases) target.slots.push_back(c.slot);
    target.slots.push_back(7);
    // Paged, dstRe ends at its guard page: the write past its end faults at once.
    RunSettings settings = oneSizeQuickly();
    settings.layout = ArrayLayout::Paged;
    const RunReport report = runBenchmark({target}, settings);

    ASSERT_EQ(report.results.size(), std::size(cases) + 1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const EntryResult &r = report.results[i];
        EXPECT_EQ(r.status, cases[i].status) << r.entry << ": " << r.detail;
        EXPECT_NE(r.detail.find(cases[i].detail), std::string::npos) << r.entry << ": " << r.detail;
        EXPECT_TRUE(std::isnan(r.gflops())) << r.entry << " reported a speed";
    }
    const EntryResult &control = report.results.back();
    EXPECT_EQ(control.status, Status::Ok) << control.detail;
    EXPECT_LT(control.error, 1e-6);
    EXPECT_GT(control.gflops(), 0.0);
    EXPECT_GE(control.prepNs, 0.0);
}

TEST_P(BrokenEntries, ThreadsEachCheckTheirOwnArrays) {
    const auto plugin = loadMisbehaving(GetParam());
    RunSettings settings = oneSizeQuickly();
    settings.threads = 3;
    EXPECT_EQ(runOne(*plugin, 7, 64, settings).status, Status::Ok);
    const EntryResult broken = runOne(*plugin, 4, 64, settings);
    EXPECT_EQ(broken.status, Status::OutOfBounds) << broken.detail;
}

// Staggered, dstRe ends before canary bytes, which the write past its end spoils.
TEST_P(BrokenEntries, AWritePastTheEndOfStaggeredArraysSpoilsTheCanaryBehind) {
    const auto plugin = loadMisbehaving(GetParam());
    const EntryResult r = runOne(*plugin, 3, 64, oneSizeQuickly());
    EXPECT_EQ(r.status, Status::OutOfBounds) << r.detail;
    EXPECT_NE(r.detail.find("wrote behind dstRe (canary)"), std::string::npos) << r.detail;
}

INSTANTIATE_TEST_SUITE_P(Isolation, BrokenEntries, ::testing::Values(false, true),
                         [](const auto &instance) { return instance.param ? "ThroughRunner" : "InProcess"; });

TEST(Isolation, PeerEntriesPassTheCheckAndReportPlanning) {
    unsetenv(PEER_ENV_WISDOM);
    const auto peer = Plugin::load(FFTW_PEER);
    for (std::uint32_t slot : {0u, 1u}) {
        const EntryResult r = runOne(*peer, slot, 256, oneSizeQuickly());
        EXPECT_EQ(r.status, Status::Ok) << r.entry << ": " << r.detail;
        EXPECT_GE(r.planSeconds, 0.0) << r.entry;
        EXPECT_FALSE(r.planFromWisdom) << r.entry;
    }
}

TEST(GuardedArrays, AlignedWithDistancesFixedByN) {
    ArraySet a(1024, 0, ArrayLayout::Paged), b(1024, 0, ArrayLayout::Paged);  // twRe ends at its guard page
    for (int i = 0; i < kArrayCount; ++i) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a[i]) % 64, 0u) << arrayName(i);
        EXPECT_EQ(a[i] - a[kSrcRe], b[i] - b[kSrcRe]) << arrayName(i);
    }
    FaultPlace place;
    ASSERT_TRUE(ArraySet::locateFault(a[kTwRe] + 1024 + 3, place));
    EXPECT_EQ(place.array, kTwRe);
    EXPECT_TRUE(place.pastEnd);
    EXPECT_EQ(place.distance, 12);
    EXPECT_FALSE(ArraySet::locateFault(a[kTwRe] + 10, place));
    EXPECT_TRUE(a.damagedCanaries().empty());
    a[kDstIm][-3] = 1.0f;
    EXPECT_EQ(a.damagedCanaries(), std::vector<std::string>{"dstIm"});
}

}  // namespace
}  // namespace fftbench

namespace fftbench {
namespace {

// Children started from several threads at once (planning ahead does so):
// a child must not hold another's pipe open, or that one's end is not seen
// until it exits too, and a child that finished is killed as silent.
TEST(Isolation, ChildrenStartedTogetherEachEndOnTheirOwn) {
    constexpr int kChildren = 8;
    std::vector<ChildOutcome> outcomes(kChildren);
    std::vector<std::thread> threads;
    for (int i = 0; i < kChildren; ++i)
        threads.emplace_back([i, &outcomes] {
            outcomes[i] = runInChild(
                [i](const ReportChannel &channel) {
                    usleep(static_cast<useconds_t>(i) * 300000);  // the later ones outlive the others
                    channel.finish(frames::Checked{});
                },
                10.0, 0.25);
        });
    for (std::thread &t : threads) t.join();
    for (int i = 0; i < kChildren; ++i)
        EXPECT_EQ(outcomes[i].kind, ChildOutcome::Finished) << "child " << i;
}

}  // namespace
}  // namespace fftbench

namespace fftbench {
namespace {

// What a child prints is told in one bounded, escaped line, however much it
// is and whatever bytes it holds; the last line is what a dying loader said.
TEST(CapturedOutput, TellsABoundedEscapedLineOfWhatWasWritten) {
    const std::string flood(1 << 20, 'x');
    const struct {
        std::string written, excerpt, lastLine;
    } cases[] = {
        {"", "", ""},
        {"\n  \nhello\tworld\x01\r\nlast one\r\n\n", "printed 29 bytes: \"hello\\x09world\\x01\"", "last one"},
        {flood, "printed 1048576 bytes: \"" + std::string(80, 'x') + "...\"", std::string(240, 'x') + "..."},
    };
    for (const auto &c : cases) {
        CapturedOutput output;
        for (std::size_t at = 0; at < c.written.size(); at += 4000)
            output.add(c.written.data() + at, std::min<std::size_t>(4000, c.written.size() - at));
        EXPECT_EQ(output.bytes(), c.written.size());
        EXPECT_EQ(output.excerpt(), c.excerpt);
        EXPECT_EQ(output.lastLine(), c.lastLine);
    }
    EXPECT_EQ(oneLine("a\nb\x7F" "c"), "a\\x0Ab\\x7Fc");
}

}  // namespace
}  // namespace fftbench
