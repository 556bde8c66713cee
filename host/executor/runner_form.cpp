/*
 * Runs a measurement or a description through the external runner process and, for a measurement,
 * judges the returned arrays here. measureThroughRunner gives collectOutcome a takeResult
 * callback. takeResult refills each caller's input from the seed and compares its fingerprints
 * with the runner's to confirm both filled the same data. It then checks the runner's destinations
 * against FFTW, keeping the worst error across callers.
 */
#include "host/executor/runner_form.h"

#include <algorithm>

#include "host/executor/collect_outcome.h"
#include "host/executor/reference.h"
#include "host/executor/run_request.h"
#include "host/measure/entry_measure.h"
#include "host/measure/guarded_arrays.h"

namespace fftbench {
namespace {

// The result as fftbench judges it: the runner's figures, and the error of
// its destinations against FFTW on fftbench's own fill of the same input.
void takeResult(const frames::Result &r, std::int32_t n, const RunSettings &settings,
                ChildOutcome &outcome) {
    // Starting as Exited means every early return leaves a failed outcome with its reason in why;
    // only a full pass reaches Finished.
    outcome.kind = ChildOutcome::Exited;
    // A thread count below 1 counts as one caller.
    const std::size_t callers = static_cast<std::size_t>(std::max(1, settings.threads));
    // Two arrays per caller, index 2t the real part and 2t + 1 the imaginary, e.g. 4 threads give
    // 8 destinations and 8 fingerprints.
    if (r.destinations.size() != 2 * callers || r.sourceFingerprints.size() != 2 * callers) {
        outcome.why = "runner returned arrays for another number of threads";
        return;
    }
    frames::Checked &checked = outcome.checked;
    checked.figures = r.figures;
    // Errors start at 0 so that worseError raises them to the largest per-caller value, or to NaN
    // if any caller's result held NaN.
    checked.error = checked.rmsError = 0;
    const auto count = static_cast<std::size_t>(n);
    for (std::size_t t = 0; t < callers; ++t) {
        ArraySet input(count);
        // The caller index is passed along with the seed, since the runner's fill for caller t is
        // what must be reproduced here.
        fillSource(input, settings.seed, t);
        if (fingerprint(input[kSrcRe], count) != r.sourceFingerprints[2 * t] ||
            fingerprint(input[kSrcIm], count) != r.sourceFingerprints[2 * t + 1]) {
            outcome.why = "runner filled another input than fftbench from the same seed";
            return;
        }
        const auto &re = r.destinations[2 * t], &im = r.destinations[2 * t + 1];
        if (re.size() != count || im.size() != count) {
            outcome.why = "runner returned arrays of another size";
            return;
        }
        // The check runs on fftbench's own input, so the runner's input enters only through the
        // fingerprint match above.
        const ResultError e = resultError(count, input[kSrcRe], input[kSrcIm], re.data(), im.data());
        checked.error = worseError(checked.error, e.max);
        checked.rmsError = worseError(checked.rmsError, e.rms);
    }
    outcome.kind = ChildOutcome::Finished;
}

}  // namespace

ChildOutcome measureThroughRunner(const RunnerCommand &runner, const std::string &plugin,
                                  std::uint32_t slot, std::int32_t n, const RunSettings &settings,
                                  double firstTimeout, double timeout, const ChildWatch &watch) {
    Collecting how;
    // The lambda captures n and settings by reference, so it may be used only while this call is
    // running.
    how.takeResult = [&](const frames::Result &r, ChildOutcome &outcome) { takeResult(r, n, settings, outcome); };
    how.errorPrefix = "runner: ";
    const std::vector<std::string> arguments = frames::runArguments({plugin, slot, n, settings});
    return collectOutcome(startRunner(runner, arguments), firstTimeout, timeout, watch, how);
}

ChildOutcome describeThroughRunner(const RunnerCommand &runner, const std::string &plugin,
                                   double timeoutSeconds) {
    // A description uses one timeout for the first and later reports, no watch, and a default
    // Collecting without the result check and error prefix that a measurement sets.
    return collectOutcome(startRunner(runner, {"describe", plugin}), timeoutSeconds, timeoutSeconds, {}, {});
}

}  // namespace fftbench
