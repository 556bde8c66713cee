// Plug-in code that does more than its entry's work, in fftbench's child
// process or in fftbench-runner alike: a call that leaves the floating-point
// control state changed is reported and shows no speed; an entry that starts
// a process that outlives the call is not "timed-out", and nothing it started
// survives; what an entry prints stays out of fftbench's output and is told
// in the row. And a constructor that crashes leaves one reason, not a dead
// fftbench.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <thread>

#include "host/measure/fp_control.h"
#include "host/run/bench.h"
#include "host/tests/test_run_settings.h"

namespace fftbench {
namespace {

TEST(FpControl, TellsWhatChangedAndIgnoresExceptionFlags) {
    const struct {
        FpControl before, after;
        const char *expected;
    } cases[] = {
        {{0x1F80, 0x037F}, {0x1FA1, 0x037F}, ""},
        {{0x1F80, 0x037F}, {0x9FC0, 0x037F}, "MXCSR 0x1f80 -> 0x9fc0 (flush to zero, denormals are zero)"},
        {{0x1F80, 0x037F}, {0x5F80, 0x037F}, "MXCSR 0x1f80 -> 0x5f80 (rounding up)"},
        {{0x1F80, 0x037F}, {0x1D80, 0x037F}, "MXCSR 0x1f80 -> 0x1d80 (exception masks)"},
        {{0x1F80, 0x027F}, {0x1F80, 0x007F}, "x87 control word 0x027f -> 0x007f (24-bit precision)"},
        {{0x1F80, 0x037F}, {0x7F80, 0x0F7F},
         "MXCSR 0x1f80 -> 0x7f80 (rounding toward zero), x87 control word 0x037f -> 0x0f7f (rounding toward zero)"},
    };
    for (const auto &c : cases) EXPECT_EQ(describeFpControlChange(c.before, c.after), c.expected);
}

class HostileEntries : public ::testing::TestWithParam<bool> {
protected:
    std::unique_ptr<Plugin> load() const {
        return GetParam() ? Plugin::loadThroughRunner(MISBEHAVING_PLUGIN, {FFTBENCH_RUNNER})
                          : Plugin::load(MISBEHAVING_PLUGIN);
    }
};

TEST_P(HostileEntries, AChangedControlStateIsReportedWithoutASpeed) {
    const auto plugin = load();
    const struct {
        std::uint32_t slot;
        const char *detail;
    } cases[] = {
        {10, "MXCSR 0x1f80 -> 0x9fc0 (flush to zero, denormals are zero)"},
        {11, "x87 control word 0x037f -> 0x007f (24-bit precision)"},
    };
    for (const auto &c : cases) {
        const EntryResult r = runOne(*plugin, c.slot, 64, quickSettings(3.0));
        EXPECT_EQ(r.status, Status::FpControlChanged) << r.entry << ": " << r.detail;
        EXPECT_EQ(r.detail, c.detail) << r.entry;
        EXPECT_TRUE(std::isnan(r.gflops())) << r.entry << " reported a speed";
        EXPECT_LT(r.error, 1e-6) << r.entry;  // restored after each call: the result stays right
    }
}

// A process still there after fftbench is done with its group: alive, and
// not a zombie waiting for init to reap it.
bool running(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    const std::size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z';
}

TEST_P(HostileEntries, AnEntryThatForksReturnsAndLeavesNothingRunning) {
    const auto plugin = load();
    // A file of this test process's own: ctest runs both forms at once.
    const std::string pids = ::testing::TempDir() + "fftbench_fork_pids_" + std::to_string(getpid());
    std::remove(pids.c_str());
    setenv("FFTBENCH_TEST_PIDS", pids.c_str(), 1);
    const EntryResult r = runOne(*plugin, 8, 64, quickSettings(3.0));
    unsetenv("FFTBENCH_TEST_PIDS");
    EXPECT_EQ(r.status, Status::Ok) << r.detail;
    EXPECT_GT(r.gflops(), 0.0);

    std::ifstream log(pids);
    int pid = 0, group = 0, count = 0;
    while (log >> pid >> group) {
        ++count;
        EXPECT_NE(group, getpgrp()) << "the child shares fftbench's process group";
        for (int wait = 0; running(pid) && wait < 100; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(running(pid)) << "process " << pid << " outlived its child";
        if (running(pid)) kill(pid, SIGKILL);
    }
    EXPECT_GE(count, 1) << "the entry forked nothing";
    std::remove(pids.c_str());
}

TEST_P(HostileEntries, WhatAnEntryPrintsIsToldInItsRow) {
    const auto plugin = load();
    const EntryResult r = runOne(*plugin, 9, 64, quickSettings(3.0));
    EXPECT_EQ(r.status, Status::Ok) << r.detail;
    EXPECT_GT(r.gflops(), 0.0);
    EXPECT_EQ(r.detail.rfind("printed ", 0), 0u) << r.detail;
    EXPECT_NE(r.detail.find(": \"misbehaving slot 9 on std"), std::string::npos) << r.detail;
}

INSTANTIATE_TEST_SUITE_P(Isolation, HostileEntries, ::testing::Values(false, true),
                         [](const auto &instance) { return instance.param ? "ThroughRunner" : "InProcess"; });

}  // namespace
}  // namespace fftbench
