#include "host/run/entry_run.h"

#include <cmath>
#include <cstring>

#include "host/measure/entry_measure.h"
#include "host/run/reference.h"

namespace fftbench {

void recordMeasurement(ChildReport &report, const Measurement &m) {
    report.loops = m.loops;
    report.nsMin = m.nsMin;
    report.nsMedian = m.nsMedian;
    report.prepNs = m.prepNs;
    report.sourceChanged = m.sourceChanged;
    std::strncpy(report.damaged, m.damaged.c_str(), sizeof report.damaged - 1);
}

void measureEntry(const Plugin &plugin, std::uint32_t slot, std::int32_t n,
                  const RunSettings &settings, const ReportChannel &channel) {
    EntryMeasurement measurement(n, settings);
    ChildReport report;
    const auto tick = [&] { channel.send(report); };
    const EntryCall call = [&](ArraySet &a, std::int32_t loops) {
        plugin.run(slot, n, a[kSrcRe], a[kSrcIm], a[kDstRe], a[kDstIm], a[kTwRe], a[kTwIm], loops);
    };

    // First calls, untimed: a planning peer plans here.
    measurement.firstCalls(call, tick);
    double planSeconds = 0;
    std::uint32_t planFlags = 0;
    if (plugin.planningTime(slot, n, planSeconds, planFlags)) {
        report.planSeconds = planSeconds;
        report.planFlags = planFlags;
    }

    recordMeasurement(report, measurement.measure(call, tick));

    // The check, on what the last timed call left in every caller's arrays.
    report.error = report.rmsError = 0;
    for (std::size_t t = 0; t < measurement.callerCount(); ++t) {
        const ArraySet &a = measurement.arrays(t);
        const ResultError e = resultError(a.size(), a[kSrcRe], a[kSrcIm], a[kDstRe], a[kDstIm]);
        report.error = worseError(report.error, e.max);
        report.rmsError = worseError(report.rmsError, e.rms);
    }
    report.final = 1;
    channel.send(report);
}

}  // namespace fftbench
