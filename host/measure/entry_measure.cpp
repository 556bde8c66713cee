/*
 * Times one plug-in entry at one size, on one ArraySet per calling thread that the constructor
 * builds and fills once and every later call reuses. firstCalls makes one untimed call per caller.
 * measure first times calls with loops = 0 to find the per-call preparation, then calibrates a
 * loop count and repeats timed calls, on one thread or on all callers at once. Afterwards it
 * compares each caller's source with the copy taken at construction and collects the arrays whose
 * canaries were written. Every call is bracketed by checkFpControl, which restores the
 * floating-point control state and keeps the first change seen.
 */
#include "host/measure/entry_measure.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <limits>

#include "host/measure/array_fill.h"
#include "host/measure/thread_group.h"
#include "host/measure/timing.h"

namespace fftbench {

void fillSource(ArraySet &arrays, std::uint32_t seed, std::size_t t) {
    // Two seeds per caller: caller t fills the real part from seed + 2t and the imaginary part
    // from seed + 2t + 1. With seed 1, caller 2 uses 5 and 6, so no two arrays of any callers
    // share a seed.
    const auto offset = 2 * static_cast<std::uint32_t>(t);
    fillRandom(arrays[kSrcRe], arrays.size(), seed + offset);
    fillRandom(arrays[kSrcIm], arrays.size(), seed + offset + 1);
}

std::uint64_t fingerprint(const float *values, std::size_t count) {
    // FNV-1a over the raw bytes, with each byte XORed in before the multiply. count floats give
    // count * 4 bytes, so equal bit patterns, NaNs included, give equal fingerprints.
    std::uint64_t hash = 14695981039346656037ull;
    const auto *bytes = reinterpret_cast<const unsigned char *>(values);
    for (std::size_t i = 0; i < count * sizeof(float); ++i) {
        hash ^= bytes[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

EntryMeasurement::EntryMeasurement(std::int32_t n, const RunSettings &settings)
    : n_(n), settings_(settings), callers_(static_cast<std::size_t>(std::max(1, settings.threads))) {
    const auto count = static_cast<std::size_t>(n);
    for (std::size_t t = 0; t < callers_.size(); ++t) {
        Caller &c = callers_[t];
        c.arrays = std::make_unique<ArraySet>(count, static_cast<std::size_t>(settings.offsetBytes),
                                              settings.layout);
        ArraySet &a = *c.arrays;
        fillSource(a, settings.seed, t);
        // NaN in the destination: an entry that leaves it alone fails the check.
        std::fill_n(a[kDstRe], count, std::numeric_limits<float>::quiet_NaN());
        std::fill_n(a[kDstIm], count, std::numeric_limits<float>::quiet_NaN());
        // Copies of the freshly filled sources, which measure compares the arrays against after
        // the last timed call.
        c.sourceRe.assign(a[kSrcRe], a[kSrcRe] + count);
        c.sourceIm.assign(a[kSrcIm], a[kSrcIm] + count);
    }
}

void EntryMeasurement::checkFpControl(const FpControl &before) {
    const FpControl after = readFpControl();
    const std::string change = describeFpControlChange(before, after);
    // Nothing changed, so the state is left as the call left it.
    if (change.empty()) return;
    restoreFpControl(before);
    bool noted = false;
    // Only the thread that flips fpNoted_ from false writes fpControl_. Later changes on any
    // thread are still undone but not recorded.
    if (fpNoted_.compare_exchange_strong(noted, true)) fpControl_ = change;
}

void EntryMeasurement::firstCalls(const EntryCall &call, const std::function<void()> &tick) {
    for (Caller &c : callers_) {
        // Twiddles are refilled before every call, in single and together too, so each call starts
        // from the same table whatever an earlier call left in it.
        fillRadix2Twiddles(c.arrays->size(), (*c.arrays)[kTwRe], (*c.arrays)[kTwIm]);
        const FpControl before = readFpControl();
        // One transform per caller, all on this thread, one caller after another.
        call(*c.arrays, 1);
        checkFpControl(before);
        tick();
    }
}

double EntryMeasurement::single(const EntryCall &call, std::int32_t loops) {
    // Timed alone, always on caller 0's arrays.
    ArraySet &a = *callers_[0].arrays;
    fillRadix2Twiddles(a.size(), a[kTwRe], a[kTwIm]);
    const FpControl before = readFpControl();
    const double seconds = timeOnce([&] { call(a, loops); });
    checkFpControl(before);
    return seconds;
}

// Wall time of all callers running `loops` transforms at once.
double EntryMeasurement::together(const EntryCall &call, std::int32_t loops) {
    using Clock = std::chrono::steady_clock;
    const std::size_t count = callers_.size();
    std::vector<Clock::time_point> starts(count), ends(count);
    std::atomic<std::size_t> ready{0};
    runOnThreads(count, [&](std::size_t t) {
        ArraySet &a = *callers_[t].arrays;
        fillRadix2Twiddles(a.size(), a[kTwRe], a[kTwIm]);
        // Each thread announces that it is ready and then spins until all are, so the calls begin
        // as close together as the threads allow.
        ready.fetch_add(1);
        const FpControl before = readFpControl();
        while (ready.load() < count) {
        }
        starts[t] = Clock::now();
        call(a, loops);
        ends[t] = Clock::now();
        checkFpControl(before);
    });
    // Earliest start to latest end, so the figure covers the slowest caller.
    return std::chrono::duration<double>(*std::max_element(ends.begin(), ends.end()) -
                                         *std::min_element(starts.begin(), starts.end()))
        .count();
}

Measurement EntryMeasurement::measure(const EntryCall &call, const std::function<void()> &tick) {
    Measurement m;
    // What a call does once whatever its `loops` (an entry's twiddle table)
    // is timed with loops = 0 and taken out: the figure is the time of one
    // transform, also at large sizes, where a call holds only a few of them.
    std::vector<double> preparations;
    // The median of three loops = 0 calls is the preparation estimate.
    for (int r = 0; r < 3; ++r) preparations.push_back(single(call, 0));
    const double prepSeconds = summarize(preparations).median;
    m.prepNs = prepSeconds * 1e9;
    const auto transformsOnly = [&](std::int32_t loops) {
        // Clamped at zero, since timing noise can make a short call look faster than the
        // preparation alone.
        return std::max(0.0, single(call, loops) - prepSeconds);
    };

    m.loops = calibrateLoops(transformsOnly, settings_.minTimeSeconds, tick);
    const std::size_t threadCount = callers_.size();
    std::vector<double> perTransform;
    for (int r = 0; r < std::max(1, settings_.repeat); ++r) {
        const double seconds = threadCount == 1
                                   ? transformsOnly(m.loops)
                                   : std::max(0.0, together(call, m.loops) - prepSeconds);
        // Nanoseconds per transform over all callers: 0.04 s for 1000 loops on 2 threads gives
        // 0.04e9 / 2000 = 20000 ns.
        perTransform.push_back(seconds * 1e9 / (static_cast<double>(m.loops) * static_cast<double>(threadCount)));
        tick();
    }
    const TimeStats stats = summarize(perTransform);
    m.nsMin = stats.min;
    m.nsMedian = stats.median;

    const std::size_t bytes = static_cast<std::size_t>(n_) * sizeof(float);
    for (std::size_t t = 0; t < threadCount; ++t) {
        const ArraySet &a = *callers_[t].arrays;
        // Any byte that differs from the construction copy sets the caller's bit. Callers from 31
        // on all share bit 31.
        if (std::memcmp(a[kSrcRe], callers_[t].sourceRe.data(), bytes) != 0 ||
            std::memcmp(a[kSrcIm], callers_[t].sourceIm.data(), bytes) != 0)
            m.sourceChanged |= 1u << std::min<std::size_t>(t, 31);
        // Whole names only: "dstRe" is not already there because
        // "behind dstRe" is.
        for (const std::string &name : a.damagedCanaries()) {
            // Both sides are wrapped in commas. With damaged "behind dstRe", listed is ",behind
            // dstRe," and wanted ",dstRe," is not in it, so dstRe is added. A name another caller
            // already reported is not added twice.
            std::string listed = ",", wanted = ",";
            listed.append(m.damaged).push_back(',');
            wanted.append(name).push_back(',');
            if (listed.find(wanted) == std::string::npos)
                m.damaged += (m.damaged.empty() ? "" : ",") + name;
        }
    }
    // The first change seen across all calls of this object, those of firstCalls included.
    m.fpControl = fpControl_;
    return m;
}

}  // namespace fftbench
