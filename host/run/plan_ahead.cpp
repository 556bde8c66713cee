#include "host/run/plan_ahead.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include <fmt/format.h>

#include "host/run/entry_run.h"
#include "host/results/figures.h"
#include "host/run/verdict.h"
#include "soafft/peer_extensions.h"

namespace fftbench {
namespace {

// One planning child: the arrays the timed run will have (same size, same
// offset, same layout, hence the same plan in the peer's wisdom) and the
// first call, in which the peer plans.
AheadPlan planOne(const Plugin &plugin, std::uint32_t slot, std::int32_t n,
                  const RunSettings &settings) {
    AheadPlan plan;
    plan.plugin = plugin.label();
    plan.slot = slot;
    plan.entry = plugin.slots()[slot].name;
    plan.n = n;
    RunSettings one = settings;
    one.threads = 1;
    const ChildOutcome outcome = runIsolated(
        [&](const ReportChannel &channel) {
            const PluginExports exports = openPlugin(plugin.path());
            EntryMeasurement measurement(n, one);
            runner::Checked checked;
            firstCalls(exports, slot, n, measurement, channel, checked);
            channel.finish(checked);
        },
        settings.timeoutSeconds + firstCallAllowance(plugin, settings), settings.timeoutSeconds);
    if (outcome.kind == ChildOutcome::Finished) {
        plan.seconds = outcome.checked.planSeconds;
        plan.flags = outcome.checked.planFlags;
    } else {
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
        if (!t.plugin->plans() || !t.plugin->runner().empty()) continue;
        for (const std::uint32_t slot : t.slots)
            if (t.plugin->slots()[slot].name == settings.reference)
                for (const std::int32_t n : settings.sizes) work.push_back({t.plugin, slot, n});
    }
    // The longest plannings first, so that none starts last and runs alone.
    std::stable_sort(work.begin(), work.end(), [](const Job &a, const Job &b) { return a.n > b.n; });

    if (observer && !work.empty()) observer(0, work.size(), AheadPlan{});
    std::vector<AheadPlan> planned(work.size());
    std::atomic<std::size_t> next{0};
    std::size_t finished = 0;
    std::mutex reporting;
    const auto worker = [&] {
        for (std::size_t i; (i = next++) < work.size();) {
            planned[i] = planOne(*work[i].plugin, work[i].slot, work[i].n, settings);
            std::lock_guard<std::mutex> lock(reporting);
            ++finished;
            if (observer) observer(finished, work.size(), planned[i]);
        }
    };
    std::vector<std::thread> threads;
    const std::size_t count = std::min(work.size(), static_cast<std::size_t>(std::max(1, jobs)));
    for (std::size_t t = 0; t < count; ++t) threads.emplace_back(worker);
    for (std::thread &t : threads) t.join();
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
        fmt::print(out, "fftbench: planned ahead [{}/{}]: {}: {:.0f} s{}{}\n", done, total, what, p.seconds,
                   (p.flags & PEER_PLAN_FROM_WISDOM) ? ", from wisdom" : "",
                   (p.flags & PEER_PLAN_TIME_LIMITED) ? ", time-limited" : "");
    if (done == total) fmt::print(out, "fftbench: planned {} ahead\n", total);
    std::fflush(out);
}

void applyAheadPlan(const std::vector<AheadPlan> &planned, EntryResult &result) {
    if (!result.planFromWisdom) return;
    for (const AheadPlan &p : planned)
        if (p.plugin == result.plugin && p.slot == result.slot && p.n == result.n && p.seconds >= 0) {
            result.planSeconds = p.seconds;
            result.planFromWisdom = (p.flags & PEER_PLAN_FROM_WISDOM) != 0;
            result.planTimeLimited = result.planTimeLimited || (p.flags & PEER_PLAN_TIME_LIMITED) != 0;
            return;
        }
}

}  // namespace fftbench
