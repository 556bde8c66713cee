/*
 * Runs one entry in the child process: it loads the plug-in, makes the untimed first calls and
 * gathers what the peer tells of its planning, times the calls, checks the arrays the last timed
 * call left, and sends the final report over the channel. firstCalls has to come before measure,
 * because the peer plans in its first call.
 */
#include "host/run/entry_run.h"

#include <cmath>

#include "host/measure/entry_measure.h"
#include "host/run/reference.h"

namespace fftbench {

namespace {

EntryCall callOf(const PluginExports &plugin, std::uint32_t slot, std::int32_t n) {
    // The lambda holds the exports by reference, so they must outlive every call of it;
    // measureEntry keeps them alive for its whole body.
    return [&plugin, slot, n](ArraySet &a, std::int32_t loops) {
        plugin.run(slot, n, a[kSrcRe], a[kSrcIm], a[kDstRe], a[kDstIm], a[kTwRe], a[kTwIm], loops);
    };
}

}  // namespace

void firstCalls(const PluginExports &plugin, std::uint32_t slot, std::int32_t n,
                EntryMeasurement &measurement, const ReportChannel &channel, runner::Checked &checked) {
    measurement.firstCalls(callOf(plugin, slot, n), [&] { channel.progress(); });
    if (!plugin.planningTime) return;
    std::uint32_t planFlags = 0;
    const double planSeconds = plugin.planningTime(slot, n, &planFlags);
    // A negative time means the peer gave none, and then planSeconds and planFlags stay as Checked
    // left them.
    if (planSeconds >= 0) {
        checked.planSeconds = planSeconds;
        checked.planFlags = planFlags;
    }
    // Only a size planned more than once has a spread to report.
    runner::PlanSpread &spread = checked.planSpread;
    spread = {};
    if (!plugin.planningSpread) return;
    const std::uint32_t plannings = plugin.planningSpread(slot, n, &spread.fastestNs, &spread.slowestNs);
    if (plannings > 1) spread.plannings = plannings;
    else spread = {};
}

void measureEntry(const std::string &path, std::uint32_t slot, std::int32_t n,
                  const RunSettings &settings, const ReportChannel &channel) {
    const PluginExports plugin = openPlugin(path);
    EntryMeasurement measurement(n, settings);
    runner::Checked checked;
    firstCalls(plugin, slot, n, measurement, channel, checked);

    checked.figures = measurement.measure(callOf(plugin, slot, n), [&] { channel.progress(); });

    // The check, on what the last timed call left in every caller's arrays.
    checked.error = checked.rmsError = 0;
    // worseError keeps the worse figure across callers, so one thread's bad arrays decide the
    // whole entry's error.
    for (std::size_t t = 0; t < measurement.callerCount(); ++t) {
        const ArraySet &a = measurement.arrays(t);
        const ResultError e = resultError(a.size(), a[kSrcRe], a[kSrcIm], a[kDstRe], a[kDstIm]);
        checked.error = worseError(checked.error, e.max);
        checked.rmsError = worseError(checked.rmsError, e.rms);
    }
    channel.finish(checked);
}

}  // namespace fftbench
