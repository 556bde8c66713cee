// Planning ahead of timing: the reference entry of every planning peer (the
// FFTW_PATIENT plans the ratios divide by) at every size, several sizes at
// once in child processes of their own. The peer keeps each plan as wisdom,
// so the timed run that follows, pinned to one CPU, takes every plan from
// there. At 2^19 and 2^20 one such planning takes minutes; one after the
// other they were most of a run.
// From settings.repeatedPlanningFrom to repeatedPlanningTo (16384 to 65536),
// where two plannings of one size can give plans of quite different speed,
// the peer plans `settings.plannings` times from empty wisdom and keeps the
// plan that runs fastest; those plannings run one after another, after the
// others, on the timing CPU (`settings.cpu`), so that no planning of this
// run disturbs what they measure. Larger sizes are planned once: one
// planning of 2^18 takes two minutes, of 2^19 five, per FFTW build.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "host/executor/frames.h"
#include "host/run/bench.h"

namespace fftbench {

struct AheadPlan {
    std::string plugin;  // the peer's label
    std::uint32_t slot = 0;
    std::string entry;   // the slot's name
    std::int32_t n = 0;
    double seconds = -1;      // as the peer reported it; negative: none
    std::uint32_t flags = 0;  // PEER_PLAN_*
    std::string failure;      // why the planning child did not report
    frames::PlanSpread spread;  // of several plannings
};


// Called once with (0, plans in all, an empty plan) before the first planning
// starts, then as each ends, from the thread that waited on it, one call at a
// time: (plans finished, plans in all, the one that finished).
using AheadObserver = std::function<void(std::size_t, std::size_t, const AheadPlan &)>;

// Plans `settings.reference` of every in-process planning plug-in among
// `targets` at every size, `jobs` at a time, largest sizes first; then the
// repeated plannings, one at a time.
std::vector<AheadPlan> planAhead(const std::vector<BenchTarget> &targets, const RunSettings &settings,
                                 int jobs, const AheadObserver &observer = {});

// One line on `out` when the planning starts, one for a planning that took a
// second or more or failed, and one when the last has ended: planning ahead
// of a long sweep takes minutes, and shows that it is going on.
void reportAheadPlan(std::FILE *out, std::size_t done, std::size_t total, const AheadPlan &plan);

// What the timed run reports of a plan: where it took the plan from wisdom
// stored by planning ahead, the planning's own time, flags and spread instead.
void applyAheadPlan(const std::vector<AheadPlan> &planned, EntryResult &result);

}  // namespace fftbench
