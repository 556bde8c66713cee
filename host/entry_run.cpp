/*
 * Times one plug-in entry at one size, with one or more callers that each own their arrays, and
 * reports through a channel. The order is fixed: untimed first calls, the planning time if the
 * plug-in gives one, a setup cost measured with loops = 0, a calibrated loop count, repeated timed
 * rounds, and a check of every caller's arrays. A report goes out after each call as progress; the
 * last one has final set.
 */
#include "host/entry_run.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <latch>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "host/array_fill.h"
#include "host/guarded_arrays.h"
#include "host/reference.h"
#include "host/timing.h"

namespace fftbench {
namespace {

struct Caller {
    std::unique_ptr<ArraySet> arrays;
    std::vector<float> sourceRe, sourceIm;  // what the source must still hold
};

// The plug-in takes the arrays in a fixed order: source, destination, twiddle table.
void call(const Plugin &plugin, std::uint32_t slot, std::int32_t n, ArraySet &a,
          std::int32_t loops) {
    plugin.run(slot, n, a[kSrcRe], a[kSrcIm], a[kDstRe], a[kDstIm], a[kTwRe], a[kTwIm], loops);
}

// Wall time of all callers running `loops` transforms at once.
double timeTogether(const Plugin &plugin, std::uint32_t slot, std::int32_t n,
                    std::vector<Caller> &callers, std::int32_t loops) {
    using Clock = std::chrono::steady_clock;
    std::vector<Clock::time_point> starts(callers.size()), ends(callers.size());
    // Every thread fills its twiddles before it waits here. All calls then start together, and the
    // fill falls outside the timed span.
    std::latch ready(static_cast<std::ptrdiff_t>(callers.size()));
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < callers.size(); ++t)
        threads.emplace_back([&, t] {
            ArraySet &a = *callers[t].arrays;
            fillRadix2Twiddles(a.size(), a[kTwRe], a[kTwIm]);
            ready.arrive_and_wait();
            starts[t] = Clock::now();
            call(plugin, slot, n, a, loops);
            ends[t] = Clock::now();
        });
    for (std::thread &t : threads) t.join();
    // The span runs from the earliest start to the latest end. With starts at 0 and 1 ms and ends
    // at 5 and 6 ms, it is 6 ms.
    return std::chrono::duration<double>(*std::max_element(ends.begin(), ends.end()) -
                                         *std::min_element(starts.begin(), starts.end()))
        .count();
}

}  // namespace

void measureEntry(const Plugin &plugin, std::uint32_t slot, std::int32_t n,
                  const RunSettings &settings, const ReportChannel &channel) {
    const std::size_t count = static_cast<std::size_t>(n);
    // A thread count of zero or below is taken as one caller.
    const int threadCount = std::max(1, settings.threads);
    std::vector<Caller> callers(static_cast<std::size_t>(threadCount));
    for (int t = 0; t < threadCount; ++t) {
        Caller &c = callers[static_cast<std::size_t>(t)];
        c.arrays = std::make_unique<ArraySet>(count);
        ArraySet &a = *c.arrays;
        // Each caller draws from its own seeds: seed+2t for the real part and seed+2t+1 for the
        // imaginary part. With seed 7, caller 1 gets 9 and 10.
        fillRandom(a[kSrcRe], count, settings.seed + 2 * static_cast<std::uint32_t>(t));
        fillRandom(a[kSrcIm], count, settings.seed + 2 * static_cast<std::uint32_t>(t) + 1);
        // NaN in the destination: an entry that leaves it alone fails the check.
        std::fill_n(a[kDstRe], count, std::numeric_limits<float>::quiet_NaN());
        std::fill_n(a[kDstIm], count, std::numeric_limits<float>::quiet_NaN());
        c.sourceRe.assign(a[kSrcRe], a[kSrcRe] + count);
        c.sourceIm.assign(a[kSrcIm], a[kSrcIm] + count);
    }
    ChildReport report;
    auto single = [&](std::int32_t loops) {
        ArraySet &a = *callers[0].arrays;
        // The twiddles are refilled before every single-caller timing, outside timeOnce, so each
        // timed call starts from the same table.
        fillRadix2Twiddles(count, a[kTwRe], a[kTwIm]);
        return timeOnce([&] { call(plugin, slot, n, a, loops); });
    };

    // First calls, untimed: a planning peer plans here.
    for (Caller &c : callers) {
        fillRadix2Twiddles(count, (*c.arrays)[kTwRe], (*c.arrays)[kTwIm]);
        call(plugin, slot, n, *c.arrays, 1);
        channel.send(report);
    }
    double planSeconds = 0;
    std::uint32_t planFlags = 0;
    // The plan figures go into the report only when the plug-in gives them; otherwise they keep
    // their defaults.
    if (plugin.planningTime(slot, n, planSeconds, planFlags)) {
        report.planSeconds = planSeconds;
        report.planFlags = planFlags;
    }

    // What a call does once whatever its `loops` (an entry's twiddle table)
    // is timed with loops = 0 and taken out: the figure is the time of one
    // transform, also at large sizes, where a call holds only a few of them.
    std::vector<double> setups;
    for (int r = 0; r < 3; ++r) setups.push_back(single(0));
    // The setup cost is the median of three loops = 0 calls.
    const double setupSeconds = summarize(setups).median;
    const auto transformsOnly = [&](std::int32_t loops) {
        // The result is clamped at zero, so noise larger than the transforms cannot give a
        // negative time.
        return std::max(0.0, single(loops) - setupSeconds);
    };

    const std::int32_t loops =
        calibrateLoops(transformsOnly, settings.minTimeSeconds, [&] { channel.send(report); });
    std::vector<double> perTransform;
    for (int r = 0; r < std::max(1, settings.repeat); ++r) {
        const double seconds =
            threadCount == 1
                ? transformsOnly(loops)
                : std::max(0.0, timeTogether(plugin, slot, n, callers, loops) - setupSeconds);
        // The time is in nanoseconds per transform across all callers. For example, 0.02 s with
        // 1000 loops and 2 threads gives 0.02e9 / 2000 = 10000 ns.
        perTransform.push_back(seconds * 1e9 / (static_cast<double>(loops) * threadCount));
        channel.send(report);
    }
    const TimeStats stats = summarize(perTransform);
    report.loops = loops;
    report.nsMin = stats.min;
    report.nsMedian = stats.median;

    // The check, on what the last timed call left in every caller's arrays.
    report.error = 0;
    std::string damaged;
    for (std::size_t t = 0; t < callers.size(); ++t) {
        const ArraySet &a = *callers[t].arrays;
        const double error = relativeError(count, a[kSrcRe], a[kSrcIm], a[kDstRe], a[kDstIm]);
        // The worst error is kept. A NaN error fails error <= report.error and is taken, and from
        // then on the first test stops any further change.
        if (!std::isnan(report.error) && !(error <= report.error)) report.error = error;
        if (std::memcmp(a[kSrcRe], callers[t].sourceRe.data(), count * sizeof(float)) != 0 ||
            std::memcmp(a[kSrcIm], callers[t].sourceIm.data(), count * sizeof(float)) != 0)
            report.sourceChanged |= 1u << std::min<std::size_t>(t, 31);
        for (const std::string &name : a.damagedCanaries())
            if (damaged.find(name) == std::string::npos) damaged += (damaged.empty() ? "" : ",") + name;
    }
    // At most size-1 bytes are copied, so a longer list is cut short.
    std::strncpy(report.damaged, damaged.c_str(), sizeof report.damaged - 1);
    report.final = 1;
    channel.send(report);
}

}  // namespace fftbench
