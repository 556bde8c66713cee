// An emulated plug-in's cells, checked on the CPUs other than the timing one
// while the timed cells run on it: each result in its own place, a failure
// its own, and no worker nor any child of one on the timing CPU.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "host/run/beside_timing.h"
#include "host/run/bench.h"
#include "host/tests/test_run_settings.h"

namespace fftbench {
namespace {

// The test thread's CPUs, given back when the test ends (runBenchmark pins
// the thread that calls it).
class KeptAffinity {
public:
    KeptAffinity() { sched_getaffinity(0, sizeof set_, &set_); }
    ~KeptAffinity() { sched_setaffinity(0, sizeof set_, &set_); }
    const cpu_set_t &set() const { return set_; }

private:
    cpu_set_t set_;
};

// A CPU to time on, where there is another to check beside it.
int timingCpuOrSkip() {
    const std::vector<int> others = cpusBesides(-1);
    return others.size() < 2 ? -1 : others.back();
}

TEST(BesideTiming, NoWorkerNorItsChildrenOnTheTimingCpu) {
    const int timing = timingCpuOrSkip();
    if (timing < 0) GTEST_SKIP() << "one CPU only";
    const KeptAffinity kept;
    std::vector<std::future<EntryResult>> results;
    {
        BesideTiming beside(timing, 3);
        ASSERT_TRUE(beside.active());
        // The caller keeps its CPUs.
        cpu_set_t now;
        ASSERT_EQ(sched_getaffinity(0, sizeof now, &now), 0);
        EXPECT_TRUE(CPU_EQUAL(&now, &kept.set()));
        for (int i = 0; i < 6; ++i)
            results.push_back(beside.submit([timing] {
                EntryResult r;
                cpu_set_t set;
                sched_getaffinity(0, sizeof set, &set);
                r.threads = CPU_ISSET(timing, &set) ? 1 : 0;
                // And a child of the worker, as a runner is.
                const pid_t child = fork();
                if (child == 0) {
                    sched_getaffinity(0, sizeof set, &set);
                    _exit(CPU_ISSET(timing, &set) ? 1 : 0);
                }
                int status = 0;
                waitpid(child, &status, 0);
                r.slot = WIFEXITED(status) ? WEXITSTATUS(status) : 2;
                return r;
            }));
        for (auto &f : results) {
            const EntryResult r = f.get();
            EXPECT_EQ(r.threads, 0) << "a worker may run on the timing CPU";
            EXPECT_EQ(r.slot, 0u) << "a worker's child may run on the timing CPU";
        }
        EXPECT_EQ(beside.finished(), results.size());
    }
    // Not pinned, nothing is kept off anything: no workers.
    EXPECT_FALSE(BesideTiming(-1, 3).active());
}

// The misbehaving plug-in twice: through the runner, as an emulated DLL runs
// (checked beside), and loaded as it is (timed). Every cell must land where
// a run in turn puts it, with its own verdict.
TEST(BesideTiming, EmulatedCellsLandInTheirPlacesWithTheirOwnVerdicts) {
    const int timing = timingCpuOrSkip();
    if (timing < 0) GTEST_SKIP() << "one CPU only";
    const KeptAffinity kept;
    const auto emulated = Plugin::loadThroughRunner(MISBEHAVING_PLUGIN, {FFTBENCH_RUNNER}, "a test's emulator");
    const auto timed = Plugin::load(MISBEHAVING_PLUGIN);
    // crash, zeros, the control; the control timed.
    const std::vector<BenchTarget> targets{{emulated.get(), {0, 5, 7}}, {timed.get(), {7}}};
    RunSettings settings = onceEach({32, 64, 128});
    settings.rounds = 2;
    settings.timeoutSeconds = 20;
    settings.cpu = timing;
    std::size_t starts = 0;
    RunObserver observer;
    observer.entryStarts = [&](std::size_t index, std::size_t total, const EntryResult &r, bool) {
        EXPECT_EQ(r.plugin, timed->label()) << "an emulated cell reported as the timed one";
        EXPECT_LT(index, total);
        ++starts;
    };
    const RunReport report = runBenchmark(targets, settings, observer);
    EXPECT_EQ(starts, settings.sizes.size() * 2);  // the timed cell, in each round
    ASSERT_EQ(report.results.size(), settings.sizes.size() * 4);
    struct Expected {
        const Plugin *plugin;
        std::uint32_t slot;
        Status status;
    };
    const Expected cells[] = {{emulated.get(), 0, Status::Crashed},
                              {emulated.get(), 5, Status::Wrong},
                              {emulated.get(), 7, Status::Ok},
                              {timed.get(), 7, Status::Ok}};
    for (std::size_t i = 0; i < report.results.size(); ++i) {
        const EntryResult &r = report.results[i];
        const Expected &e = cells[i % 4];
        EXPECT_EQ(r.n, settings.sizes[i / 4]) << i;
        EXPECT_EQ(r.plugin, e.plugin->label()) << i;
        EXPECT_EQ(r.slot, e.slot) << i;
        EXPECT_EQ(r.status, e.status) << i << ": " << r.detail;
        EXPECT_EQ(r.emulated, e.plugin == emulated.get()) << i;
        if (e.plugin == timed.get()) {
            EXPECT_EQ(r.roundNs.size(), 2u) << i;
        }
    }
}

}  // namespace
}  // namespace fftbench
