// A whole run: every chosen entry of every plug-in at every size, each in a
// child process of its own, then the figures that relate them (the ratio to
// the reference entry, the memory bound).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/executor/outcome.h"
#include "host/measure/run_settings.h"
#include "host/plugins/plugin_loader.h"
#include "host/results/results.h"

namespace fftbench {

struct AheadPlan;  // plan_ahead.h

struct BenchTarget {
    const Plugin *plugin = nullptr;
    std::vector<std::uint32_t> slots;
};

// What a run tells as it goes; either may be empty.
struct RunObserver {
    // Before each entry: (index from 0, total, the entry's record with
    // plug-in, slot, name and n filled in, whether its plug-in plans).
    std::function<void(std::size_t, std::size_t, const EntryResult &, bool)> entryStarts;
    // While the entry's process runs.
    ChildWatch child;
    // As each planning ahead of timing ends (plan_ahead.h).
    std::function<void(std::size_t, std::size_t, const AheadPlan &)> planned;
};

// Seconds a plug-in's first call may take beyond the timeout: a planning
// peer plans in it and gets the planning limit (an hour when there is none).
double firstCallAllowance(const Plugin &plugin, const RunSettings &settings);

// One entry at one size, isolated and judged.
EntryResult runOne(const Plugin &plugin, std::uint32_t slot, std::int32_t n,
                   const RunSettings &settings, const ChildWatch &watch = {});

// Plans ahead (settings.planJobs at once), keeps to settings.cpu from then
// on, and times every target at every size.
RunReport runBenchmark(const std::vector<BenchTarget> &targets, const RunSettings &settings,
                       const RunObserver &observer = {});

}  // namespace fftbench
