#include "host/run/bench.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <future>
#include <fmt/format.h>

#include "host/run/beside_timing.h"
#include "host/run/machine_info.h"
#include "host/run/memory_bound.h"
#include "host/run/cpu_affinity.h"
#include "host/run/plan_ahead.h"
#include "host/run/verdict.h"
#include "host/measure/timing.h"

namespace fftbench {
namespace {

// Emulated cells checked at once beside the timed ones: each is a runner
// under an emulator, one CPU's work, and three leave CPUs for the machine's
// other work.
constexpr int kCheckedBesideJobs = 3;

// The alignment an entry's arrays need, told by its flags: 16 bytes for SSE
// entries (flag 0x008; their networks move the destination and twiddles with
// aligned 16-byte loads and stores), a float's otherwise.
std::int32_t requiredAlignment(std::uint32_t flags) { return (flags & 0x008) ? 16 : 4; }

EntryResult blankResult(const Plugin &plugin, std::uint32_t slot, std::int32_t n, int threads) {
    EntryResult result;
    result.plugin = plugin.label();
    result.slot = slot;
    result.entry = plugin.slots()[slot].name;
    result.n = n;
    result.threads = threads;
    return result;
}

// The strongest plan of the reference entry at one size: the fastest checked
// one among every plug-in that has it (each FFTW build), a complete plan
// before any that the planning limit cut short.
std::vector<EntryResult>::iterator strongestReference(std::vector<EntryResult>::iterator first,
                                                      std::vector<EntryResult>::iterator last,
                                                      const std::string &reference) {
    auto best = last;
    for (auto r = first; r != last; ++r) {
        if (reference.empty() || r->entry != reference || !r->ok()) continue;
        if (best == last || (best->planTimeLimited && !r->planTimeLimited) ||
            (best->planTimeLimited == r->planTimeLimited && r->gflops() > best->gflops()))
            best = r;
    }
    return best;
}

// Ratios to the reference and memory bounds for the results of one size.
void relate(std::vector<EntryResult>::iterator first, std::vector<EntryResult>::iterator last,
            const RunSettings &settings, const CopyTime *copy, RunReport &report) {
    const auto reference = strongestReference(first, last, settings.reference);
    if (reference != last)
        report.references.push_back(
            {reference->n, reference->plugin, reference->entry, reference->planTimeLimited});
    for (auto r = first; r != last; ++r) {
        if (reference != last && r->ok()) {
            r->ratio = r->gflops() / reference->gflops();
            // Only a ratio there is can stand on a weakened plan (an
            // emulated row has none).
            r->ratioVsLimited = !std::isnan(r->ratio) && reference->planTimeLimited;
        }
        if (copy) {
            r->passes = passesFromName(r->entry, r->n);
            if (r->passes > 0) r->boundNs = 1.3 * (r->passes + 1) * copy->nsMedian;
        }
    }
}

// Only a speed gains from another round; and a plan cut short is not kept,
// so another round would search for it again, for the whole limit.
bool worthAnotherRound(const EntryResult &first) {
    return first.ok() && !first.emulated && !first.planTimeLimited;
}

// One record of an entry's rounds: the first, unless a later one failed;
// its time the median of the rounds' medians, its best the best of all.
EntryResult combineRounds(const std::vector<EntryResult> &rounds) {
    for (const EntryResult &r : rounds)
        if (!r.ok()) return r;
    EntryResult combined = rounds.front();
    if (rounds.size() < 2 || combined.emulated) return combined;
    std::vector<double> medians, preps;
    for (const EntryResult &r : rounds) {
        medians.push_back(r.nsMedian);
        preps.push_back(r.prepNs);
        combined.nsMin = std::min(combined.nsMin, r.nsMin);
        combined.error = std::max(combined.error, r.error);
        combined.rmsError = std::max(combined.rmsError, r.rmsError);
    }
    combined.roundNs = medians;
    combined.nsMedian = summarize(medians).median;
    combined.prepNs = summarize(preps).median;
    return combined;
}

}  // namespace

double firstCallAllowance(const Plugin &plugin, const RunSettings &settings) {
    if (!plugin.plans()) return 0.0;
    return settings.planTimeLimitSeconds > 0 ? settings.planTimeLimitSeconds : 3600.0;
}

EntryResult runOne(const Plugin &plugin, std::uint32_t slot, std::int32_t n,
                   const RunSettings &settings, const ChildWatch &watch) {
    EntryResult result = blankResult(plugin, slot, n, settings.threads);
    const std::int32_t alignment = requiredAlignment(plugin.slots()[slot].flags);
    if (settings.offsetBytes % alignment != 0) {
        result.status = Status::NotRun;
        result.detail = fmt::format("needs {}-byte aligned arrays; offset {} breaks that", alignment,
                                    settings.offsetBytes);
        return result;
    }
    const double firstTimeout = settings.timeoutSeconds + firstCallAllowance(plugin, settings);
    // Under an emulator the times are the emulator's and are dropped below,
    // so the entry runs once, untimed in effect: one call of one loop is
    // all the check needs, and a sweep to 2^20 stays within minutes.
    RunSettings used = settings;
    if (!plugin.emulation().empty()) {
        used.minTimeSeconds = 0;
        used.repeat = 1;
    }
    const ChildOutcome outcome =
        plugin.executor().measure(plugin.path(), slot, n, used, firstTimeout, settings.timeoutSeconds, watch);
    judge(outcome, settings.maxError, settings.timeoutSeconds, result);
    if (!plugin.emulation().empty()) {
        // The check stands; the times are the emulator's, not the code's.
        result.emulated = true;
        result.nsMin = result.nsMedian = result.prepNs = kNaN;
    }
    return result;
}

RunReport runBenchmark(const std::vector<BenchTarget> &targets, const RunSettings &settings,
                       const RunObserver &observer) {
    RunReport report;
    report.settings = settings;
    report.machine = describeMachine();
    for (const BenchTarget &t : targets)
        report.plugins.push_back({t.plugin->label(), t.plugin->path(), t.plugin->creatorSignature(),
                                  t.plugin->circuitSignature(), t.plugin->entryCount(),
                                  t.plugin->emulation(), t.plugin->build()});

    // A CPU that cannot be had ends the run before the planning, not after.
    if (settings.cpu >= 0) requireUsableCpu(settings.cpu);
    // One job ahead would only plan in another process what the timed run
    // plans itself.
    const std::vector<AheadPlan> planned =
        settings.planJobs < 2 ? std::vector<AheadPlan>{}
                              : planAhead(targets, settings, settings.planJobs, observer.planned);

    // The cells of an emulated plug-in are checked, not timed (runOne drops
    // their times), and each takes seconds of emulation: they run on the
    // other CPUs, a few at once, while the timed cells run on --cpu, and
    // take their places among the results as if run in turn. The workers
    // are made before this thread keeps to --cpu, from the CPUs it had; all
    // cells are handed over now, so that they keep ahead of the timed ones.
    BesideTiming beside(settings.cpu, kCheckedBesideJobs);
    if (settings.cpu >= 0) pinToCpu(settings.cpu);
    const auto checkedBeside = [&](const BenchTarget &t) {
        return beside.active() && !t.plugin->emulation().empty();
    };
    std::vector<std::deque<std::future<EntryResult>>> besideCells(settings.sizes.size());
    for (std::size_t s = 0; s < settings.sizes.size(); ++s)
        for (const BenchTarget &t : targets)
            if (checkedBeside(t))
                for (const std::uint32_t slot : t.slots)
                    besideCells[s].push_back(beside.submit(
                        [&settings, plugin = t.plugin, slot, n = settings.sizes[s]] {
                            return runOne(*plugin, slot, n, settings);
                        }));

    std::size_t cellsPerSize = 0, timedDone = 0;
    for (const BenchTarget &t : targets) cellsPerSize += t.slots.size();
    const std::size_t roundCount = static_cast<std::size_t>(std::max(1, settings.rounds));
    const std::size_t total = cellsPerSize * settings.sizes.size() * roundCount;

    for (std::size_t s = 0; s < settings.sizes.size(); ++s) {
        const std::int32_t n = settings.sizes[s];
        // Round after round over the entries of this size, so that an entry
        // and the reference it is divided by are timed minutes apart at
        // most, whatever the machine does meanwhile.
        std::vector<std::vector<EntryResult>> rounds(cellsPerSize);
        for (std::size_t round = 0; round < roundCount; ++round) {
            std::size_t cell = 0;
            for (const BenchTarget &t : targets)
                for (const std::uint32_t slot : t.slots) {
                    std::vector<EntryResult> &cellRounds = rounds[cell++];
                    if (checkedBeside(t)) continue;  // counted as it finishes
                    if (round > 0 && !worthAnotherRound(cellRounds.front())) {
                        ++timedDone;
                        continue;
                    }
                    if (observer.entryStarts)
                        observer.entryStarts(timedDone + beside.finished() * roundCount, total,
                                             blankResult(*t.plugin, slot, n, settings.threads),
                                             t.plugin->plans());
                    cellRounds.push_back(runOne(*t.plugin, slot, n, settings, observer.child));
                    applyAheadPlan(planned, cellRounds.back());
                    ++timedDone;
                }
        }
        std::size_t cell = 0;
        for (const BenchTarget &t : targets)
            for (std::size_t i = 0; i < t.slots.size(); ++i, ++cell)
                if (checkedBeside(t)) {
                    rounds[cell].push_back(besideCells[s].front().get());
                    besideCells[s].pop_front();
                    applyAheadPlan(planned, rounds[cell].back());
                }
        const std::size_t firstOfSize = report.results.size();
        for (std::vector<EntryResult> &cellRounds : rounds) report.results.push_back(combineRounds(cellRounds));
        const CopyTime *copy = nullptr;
        if (n >= settings.boundFrom) {
            report.copies.push_back(measureCopy(n, settings));
            copy = &report.copies.back();
        }
        relate(report.results.begin() + static_cast<std::ptrdiff_t>(firstOfSize),
               report.results.end(), settings, copy, report);
    }
    return report;
}

}  // namespace fftbench
