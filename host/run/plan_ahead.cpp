/*
 * Runs the reference entry's plannings in child processes ahead of timing, so that a timed run
 * finds its plan in the peer's wisdom. applyAheadPlan later puts the times and flags gathered here
 * into those results. Jobs go largest first across a few threads, and the repeated plannings come
 * last, one after another on this thread.
 */
#include "host/run/plan_ahead.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include <stdlib.h>

#include <fmt/format.h>

#include "host/run/cpu_affinity.h"
#include "host/executor/entry_in_child.h"
#include "host/results/figures.h"
#include "host/run/verdict.h"
#include "soafft/peer_extensions.h"

namespace fftbench {
namespace {

// One planning child: the arrays the timed run will have (same size, same
// offset, same layout, hence the same plan in the peer's wisdom) and the
// first call, in which the peer plans.
AheadPlan planOne(const Plugin &plugin, std::uint32_t slot, std::int32_t n, const RunSettings &settings,
                  bool repeated) {
    AheadPlan plan;
    plan.plugin = plugin.label();
    plan.slot = slot;
    plan.entry = plugin.slots()[slot].name;
    plan.n = n;
    const ChildOutcome outcome = planInChild(
        plugin.path(), slot, n, settings,
        [&] {
            // The number of plannings reaches the peer through PEER_ENV_PLANNINGS; a repeated
            // planning is kept on the timing CPU, where the timed run will be.
            setenv(PEER_ENV_PLANNINGS, std::to_string(repeated ? settings.plannings : 1).c_str(), 1);
            if (repeated && settings.cpu >= 0) pinToCpu(settings.cpu);
        },
        settings.timeoutSeconds + firstCallAllowance(plugin, settings) * (repeated ? settings.plannings : 1),
        settings.timeoutSeconds);
    if (outcome.kind == ChildOutcome::Finished) {
        plan.seconds = outcome.checked.planSeconds;
        plan.flags = outcome.checked.planFlags;
        plan.spread = outcome.checked.planSpread;
    } else {
        // A failed planning is judged as a timed run would be, and only the judged detail is kept.
        EntryResult judged;
        judge(outcome, settings.maxError, settings.timeoutSeconds, judged);
        plan.failure = judged.detail;
    }
    return plan;
}

}  // namespace

std::vector<AheadPlan> planAhead(const std::vector<BenchTarget> &targets, const RunSettings &settings,
                                 int jobs, const AheadObserver &observer) {
    struct Job {
        const Plugin *plugin;
        std::uint32_t slot;
        std::int32_t n;
    };
    std::vector<Job> work;
    if (settings.reference.empty()) return {};
    for (const BenchTarget &t : targets) {
        // A plug-in behind a runner plans in another process image, where
        // this one cannot reach it.
        if (!t.plugin->plans() || !t.plugin->executor().runner().empty()) continue;
        for (const std::uint32_t slot : t.slots)
            if (t.plugin->slots()[slot].name == settings.reference)
                for (const std::int32_t n : settings.sizes) work.push_back({t.plugin, slot, n});
    }
    // The longest plannings first, so that none starts last and runs alone;
    // the repeated ones after all others.
    const auto repeated = [&](const Job &j) {
        return settings.plannings > 1 && j.n >= settings.repeatedPlanningFrom && j.n <= settings.repeatedPlanningTo;
    };
    std::stable_sort(work.begin(), work.end(), [&](const Job &a, const Job &b) {
        // Jobs that are not repeated sort before repeated ones, and each group by N descending: A
        // (4096), B (65536, repeated), C (1024) become A, C, B.
        return repeated(a) != repeated(b) ? repeated(b) : a.n > b.n;
    });
    // together counts the jobs that are not repeated at the front, the only ones the threads
    // share.
    const std::size_t together = static_cast<std::size_t>(
        std::find_if(work.begin(), work.end(), repeated) - work.begin());

    if (observer && !work.empty()) observer(0, work.size(), AheadPlan{});
    std::vector<AheadPlan> planned(work.size());
    std::atomic<std::size_t> next{0};
    std::size_t finished = 0;
    std::mutex reporting;
    const auto plan = [&](std::size_t i) {
        // Each job writes only its own slot of planned, so the lock guards just the count and the
        // observer.
        planned[i] = planOne(*work[i].plugin, work[i].slot, work[i].n, settings, repeated(work[i]));
        std::lock_guard<std::mutex> lock(reporting);
        ++finished;
        if (observer) observer(finished, work.size(), planned[i]);
    };
    const auto worker = [&] {
        for (std::size_t i; (i = next++) < together;) plan(i);
    };
    std::vector<std::thread> threads;
    // There are no more threads than shared jobs, and none when every job is repeated.
    const std::size_t count = std::min(together, static_cast<std::size_t>(std::max(1, jobs)));
    for (std::size_t t = 0; t < count; ++t) threads.emplace_back(worker);
    for (std::thread &t : threads) t.join();
    // Repeated plannings run here one at a time after the threads have joined, so none shares the
    // machine with another planning.
    for (std::size_t i = together; i < work.size(); ++i) plan(i);
    return planned;
}

void reportAheadPlan(std::FILE *out, std::size_t done, std::size_t total, const AheadPlan &p) {
    if (done == 0) {
        fmt::print(out, "fftbench: planning {} FFTW plans ahead of timing, the largest first\n", total);
        std::fflush(out);
        return;
    }
    const std::string what = fmt::format("{} {}, N = {}", p.plugin, p.entry, sizeLabel(p.n));
    if (!p.failure.empty())
        fmt::print(out, "fftbench: planning ahead [{}/{}]: {}: {}\n", done, total, what, p.failure);
    else if (p.seconds >= 1)
        fmt::print(out, "fftbench: planned ahead [{}/{}]: {}: {:.0f} s{}{}{}\n", done, total, what, p.seconds,
                   (p.flags & PEER_PLAN_FROM_WISDOM) ? ", from wisdom" : "",
                   (p.flags & PEER_PLAN_TIME_LIMITED) ? ", time-limited" : "",
                   p.spread.plannings > 1
                       ? fmt::format(", {} plannings, their plans {:.1f} to {:.1f} GFLOPS, the fastest kept",
                                     p.spread.plannings, flopsPerTransform(p.n) / p.spread.slowestNs,
                                     flopsPerTransform(p.n) / p.spread.fastestNs)
                       : "");
    if (done == total) fmt::print(out, "fftbench: planned {} ahead\n", total);
    std::fflush(out);
}

void applyAheadPlan(const std::vector<AheadPlan> &planned, EntryResult &result) {
    // Only a result whose plan came from wisdom takes the figures planned ahead.
    if (!result.planFromWisdom) return;
    for (const AheadPlan &p : planned)
        if (p.plugin == result.plugin && p.slot == result.slot && p.n == result.n && p.seconds >= 0) {
            result.planSeconds = p.seconds;
            result.planFromWisdom = (p.flags & PEER_PLAN_FROM_WISDOM) != 0;
            // time-limited stays set if either the timed run or the planning ahead met the limit.
            result.planTimeLimited = result.planTimeLimited || (p.flags & PEER_PLAN_TIME_LIMITED) != 0;
            if (p.spread.plannings > 1) {
                result.plannings = p.spread.plannings;
                result.planFastestNs = p.spread.fastestNs;
                result.planSlowestNs = p.spread.slowestNs;
            }
            return;
        }
}

}  // namespace fftbench
