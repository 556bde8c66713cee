// Several FFTW_PATIENT plannings of one size: the plans are timed in turn and
// the one with the lowest median kept (peers/fftw/fastest_plan.h); planning
// ahead runs such plannings after all others, and what they gave reaches
// the timed run's report.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/plugins/plugin_loader.h"
#include "host/run/bench.h"
#include "host/tests/test_run_settings.h"
#include "host/run/plan_ahead.h"
#include "peers/fftw/fastest_plan.h"
#include "soafft/peer_extensions.h"

namespace fftbench {
namespace {

TEST(PlanChoice, TheLowestMedianWinsNotOneLuckyRound) {
    const struct {
        std::vector<std::vector<double>> rounds;  // per plan, its time in each round
        std::size_t fastest;
    } cases[] = {
        {{{5, 5, 5}, {1, 9, 9}, {4, 4, 6}}, 2},  // plan 1's single fast round does not count
        {{{3, 3, 3}, {3, 3, 3}}, 0},             // equal: the first
        {{{7}, {2}, {9}}, 1},
        {{{8, 8, 8, 8}, {9, 2, 2, 9}}, 1},       // an even count of rounds: the middle two
    };
    for (const auto &c : cases) {
        std::vector<std::size_t> order, seen(c.rounds.size(), 0);
        const int rounds = static_cast<int>(c.rounds[0].size());
        const fftwpeer::PlanTimes times = fftwpeer::timeInTurn(c.rounds.size(), rounds, [&](std::size_t i) {
            order.push_back(i);
            return c.rounds[i][seen[i]++];
        });
        EXPECT_EQ(times.fastest, c.fastest);
        ASSERT_EQ(times.medians.size(), c.rounds.size());
        // In turn: every plan once per round, in the same order each round.
        for (std::size_t k = 0; k < order.size(); ++k) EXPECT_EQ(order[k], k % c.rounds.size());
    }
}

TEST(PlanChoice, RepeatedPlanningsComeLastAndTheirSpreadReachesTheReport) {
    char directory[] = "/tmp/plan_choice_XXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    const std::string wisdom = std::string(directory) + "/wisdom.dat";
    setenv(PEER_ENV_WISDOM, wisdom.c_str(), 1);
    setenv(PEER_ENV_TIMELIMIT, "", 1);

    const auto peer = Plugin::load(FFTW_PEER);
    const std::vector<BenchTarget> targets{{peer.get(), {2}}};  // PATIENT
    RunSettings settings = onceEach({64, 128, 256});
    settings.planJobs = 2;
    settings.plannings = 3;
    settings.repeatedPlanningFrom = 128;

    std::vector<AheadPlan> seen;
    RunObserver observer;
    observer.planned = [&](std::size_t done, std::size_t, const AheadPlan &p) {
        if (done) seen.push_back(p);
    };
    const RunReport report = runBenchmark(targets, settings, observer);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].n, 64);  // planned once, before the repeated ones
    EXPECT_EQ(seen[0].spread.plannings, 0u);
    for (const AheadPlan &p : {seen[1], seen[2]}) {
        EXPECT_GE(p.n, 128);
        EXPECT_TRUE(p.failure.empty()) << p.failure;
        EXPECT_EQ(p.spread.plannings, 3u) << p.n;
        EXPECT_GT(p.spread.fastestNs, 0) << p.n;
        EXPECT_LE(p.spread.fastestNs, p.spread.slowestNs) << p.n;
    }
    for (const EntryResult &r : report.results) {
        ASSERT_TRUE(r.ok()) << r.n << ": " << r.detail;
        EXPECT_EQ(r.plannings, r.n >= 128 ? 3u : 0u) << r.n;
        if (r.n >= 128) {
            EXPECT_GT(r.planFastestNs, 0) << r.n;
            EXPECT_LE(r.planFastestNs, r.planSlowestNs) << r.n;
        }
    }

    unsetenv(PEER_ENV_WISDOM);
    for (const char *file : {"/wisdom.dat", "/wisdom.dat.lock"}) std::remove((directory + std::string(file)).c_str());
    rmdir(directory);
}

}  // namespace
}  // namespace fftbench
