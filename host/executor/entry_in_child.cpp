#include "host/executor/entry_in_child.h"

#include "host/executor/forked_child.h"
#include "host/executor/reference.h"
#include "host/measure/entry_measure.h"
#include "host/measure/plugin_exports.h"

namespace fftbench {
namespace {

// The untimed first call of every caller of `measurement`, in which a
// planning peer plans (a progress report after each); what the peer tells of
// that planning goes into `checked`.
void firstCalls(const PluginExports &plugin, std::uint32_t slot, std::int32_t n,
                EntryMeasurement &measurement, const ReportChannel &channel, frames::Checked &checked) {
    measurement.firstCalls(entryCall(plugin, slot, n), [&] { channel.progress(); });
    if (!plugin.planningTime) return;
    std::uint32_t planFlags = 0;
    const double planSeconds = plugin.planningTime(slot, n, &planFlags);
    if (planSeconds >= 0) {
        checked.planSeconds = planSeconds;
        checked.planFlags = planFlags;
    }
    // Only a size planned more than once has a spread to report.
    frames::PlanSpread &spread = checked.planSpread;
    spread = {};
    if (!plugin.planningSpread) return;
    const std::uint32_t plannings = plugin.planningSpread(slot, n, &spread.fastestNs, &spread.slowestNs);
    if (plannings > 1) spread.plannings = plannings;
    else spread = {};
}

// In the child: loads the plug-in, sends a progress report after every call
// and the Checked frame at the end.
void measureEntry(const std::string &path, std::uint32_t slot, std::int32_t n,
                  const RunSettings &settings, const ReportChannel &channel) {
    const PluginExports plugin = openPlugin(path);
    EntryMeasurement measurement(n, settings);
    frames::Checked checked;
    firstCalls(plugin, slot, n, measurement, channel, checked);

    checked.figures = measurement.measure(entryCall(plugin, slot, n), [&] { channel.progress(); });

    // The check, on what the last timed call left in every caller's arrays.
    checked.error = checked.rmsError = 0;
    for (std::size_t t = 0; t < measurement.callerCount(); ++t) {
        const ArraySet &a = measurement.arrays(t);
        const ResultError e = resultError(a.size(), a[kSrcRe], a[kSrcIm], a[kDstRe], a[kDstIm]);
        checked.error = worseError(checked.error, e.max);
        checked.rmsError = worseError(checked.rmsError, e.rms);
    }
    channel.finish(checked);
}

}  // namespace

ChildOutcome measureInChild(const std::string &path, std::uint32_t slot, std::int32_t n,
                            const RunSettings &settings, double firstTimeout, double timeout,
                            const ChildWatch &watch) {
    return runInChild([&](const ReportChannel &channel) { measureEntry(path, slot, n, settings, channel); },
                      firstTimeout, timeout, watch);
}

ChildOutcome planInChild(const std::string &path, std::uint32_t slot, std::int32_t n,
                         const RunSettings &settings, const std::function<void()> &prepare,
                         double firstTimeout, double timeout) {
    return runInChild(
        [&](const ReportChannel &channel) {
            if (prepare) prepare();
            const PluginExports exports = openPlugin(path);
            RunSettings one = settings;
            one.threads = 1;
            EntryMeasurement measurement(n, one);
            frames::Checked checked;
            firstCalls(exports, slot, n, measurement, channel, checked);
            channel.finish(checked);
        },
        firstTimeout, timeout);
}

}  // namespace fftbench
