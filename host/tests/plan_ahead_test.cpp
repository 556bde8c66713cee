// Planning ahead: FFTW_PATIENT plans made several at once in child processes
// reach the timed run through the wisdom file. Every planning child adds its
// plan to the file under a lock, so none is lost to another child writing at
// the same time; the timed run reports the planning's own time, and a later
// run takes every plan from the file.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "host/plugins/plugin_loader.h"
#include "host/run/bench.h"
#include "host/tests/test_run_settings.h"
#include "host/run/cpu_affinity.h"
#include "host/run/plan_ahead.h"
#include "soafft/peer_extensions.h"

namespace fftbench {
namespace {

TEST(PlanAhead, PlansOfEverySizeReachTheTimedRunAndTheNextOne) {
    char directory[] = "/tmp/plan_ahead_XXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    const std::string wisdom = std::string(directory) + "/wisdom.dat";
    setenv(PEER_ENV_WISDOM, wisdom.c_str(), 1);
    setenv(PEER_ENV_TIMELIMIT, "", 1);

    const auto peer = Plugin::load(FFTW_PEER);
    const std::vector<BenchTarget> targets{{peer.get(), {1, 2}}};  // MEASURE, PATIENT
    RunSettings settings = onceEach({64, 128, 256, 512});
    settings.planJobs = 4;

    std::vector<AheadPlan> seen;
    RunObserver observer;
    bool started = false;
    observer.planned = [&](std::size_t done, std::size_t total, const AheadPlan &p) {
        EXPECT_EQ(total, settings.sizes.size());
        if (done == 0) {  // before the first
            EXPECT_FALSE(started || !seen.empty());
            started = true;
            return;
        }
        EXPECT_EQ(done, seen.size() + 1);
        seen.push_back(p);
    };
    const RunReport first = runBenchmark(targets, settings, observer);
    EXPECT_TRUE(started);
    ASSERT_EQ(seen.size(), settings.sizes.size());  // PATIENT only: MEASURE keeps no wisdom
    for (const AheadPlan &p : seen) {
        EXPECT_EQ(p.entry, "FFTW_PATIENT");
        EXPECT_TRUE(p.failure.empty()) << p.failure;
        EXPECT_GE(p.seconds, 0);
    }
    for (const EntryResult &r : first.results) {
        ASSERT_TRUE(r.ok()) << r.n << " " << r.entry << ": " << r.detail;
        if (r.entry != "FFTW_PATIENT") continue;
        // The plan came from the file, but what it took is the planning's.
        EXPECT_FALSE(r.planFromWisdom) << r.n;
        bool planned = false;
        for (const AheadPlan &p : seen) planned |= p.n == r.n && p.seconds == r.planSeconds;
        EXPECT_TRUE(planned) << r.n;
    }

    settings.planJobs = 1;
    const RunReport second = runBenchmark(targets, settings);
    for (const EntryResult &r : second.results)
        if (r.entry == "FFTW_PATIENT") {
            EXPECT_TRUE(r.planFromWisdom) << r.n << " lost from the file";
        }

    unsetenv(PEER_ENV_WISDOM);
    for (const char *file : {"/wisdom.dat", "/wisdom.dat.lock"}) std::remove((directory + std::string(file)).c_str());
    rmdir(directory);
}

TEST(PlanAhead, NothingToPlanWithoutAPlanningPlugin) {
    const auto plugin = Plugin::load(MISBEHAVING_PLUGIN);
    RunSettings settings;
    settings.sizes = {64};
    EXPECT_TRUE(planAhead({{plugin.get(), {7}}}, settings, 8).empty());
}

TEST(PlanAhead, ACpuThatCannotBeHadIsRefused) {
    EXPECT_THROW(requireUsableCpu(-1), UsageError);
    EXPECT_THROW(requireUsableCpu(100000), UsageError);
    EXPECT_GE(usableCpuCount(), 1);
}

}  // namespace
}  // namespace fftbench
