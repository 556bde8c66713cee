/*
 * Starts fftbench-runner with a run request built from the settings, reads its frames under
 * superviseChild, and turns them into a ChildOutcome. A Result frame goes through takeResult,
 * which confirms the runner filled the same input and then measures the error of its destinations
 * on input filled here. Fault, Crash and Error frames set the outcome directly. Only when no frame
 * answered does the way the process ended (timeout, signal, exit) decide.
 */
#include "host/run/runner_client.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fmt/format.h>
#include <stdexcept>

#include "host/measure/entry_measure.h"
#include "host/measure/guarded_arrays.h"
#include "host/run/reference.h"

namespace fftbench {
namespace {

// The result as fftbench judges it: the runner's figures, and the error of
// its destinations against FFTW on fftbench's own fill of the same input.
void takeResult(const runner::Result &r, std::int32_t n, const RunSettings &settings,
                ChildOutcome &outcome) {
    // Threads are clamped to at least one, and each caller returns a real and an imaginary array
    // and two fingerprints: with 4 threads both vectors must hold 8.
    const std::size_t callers = static_cast<std::size_t>(std::max(1, settings.threads));
    if (r.destinations.size() != 2 * callers || r.sourceFingerprints.size() != 2 * callers) {
        outcome.why = "runner returned arrays for another number of threads";
        return;
    }
    runner::Checked &checked = outcome.checked;
    checked.figures = r.figures;
    // Both start at 0 and take the worse of each caller's figure in turn, so the result is that of
    // the worst thread.
    checked.error = checked.rmsError = 0;
    const auto count = static_cast<std::size_t>(n);
    for (std::size_t t = 0; t < callers; ++t) {
        ArraySet input(count);
        // Each caller index t gets its own fill from the seed; if the runner's fingerprints
        // differ, the error below would be measured against another input, so the result is
        // refused.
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
        // Each early return leaves kind as it was and sets only why.
        const ResultError e = resultError(count, input[kSrcRe], input[kSrcIm], re.data(), im.data());
        checked.error = worseError(checked.error, e.max);
        checked.rmsError = worseError(checked.rmsError, e.rms);
    }
    outcome.kind = ChildOutcome::Finished;
}

}  // namespace

ChildOutcome runThroughRunner(const RunnerCommand &runner, const std::string &plugin,
                              std::uint32_t slot, std::int32_t n, const RunSettings &settings,
                              double firstTimeout, double timeout,
                              const ChildWatch &watch) {
    // In the order the runner's usage expects; minTimeSeconds goes as text with 9 significant
    // digits.
    const ChildProcess child = startRunner(runner,
                      {"run", plugin, std::to_string(slot), std::to_string(n), std::to_string(settings.seed),
                       fmt::format("{:.9g}", settings.minTimeSeconds), std::to_string(settings.repeat),
                       std::to_string(settings.threads), std::to_string(settings.offsetBytes),
                       layoutName(settings.layout)});
    ChildOutcome outcome;
    // Set by any frame that decides the outcome, so the exit status read after it cannot overwrite
    // that verdict.
    bool answered = false;
    ChildExit exit = superviseChild(child, firstTimeout, timeout, [&](int fd) {
        runner::Frame frame;
        try {
            if (!readFrame(fd, frame)) return false;
            switch (frame.type) {
            // Progress changes nothing here, but like every other frame it still reaches
            // watch.reported below.
            case runner::FrameType::Progress: break;
            case runner::FrameType::Result:
                takeResult(runner::decodeResult(frame.payload), n, settings, outcome);
                answered = true;
                break;
            case runner::FrameType::Fault:
                outcome.kind = ChildOutcome::Faulted;
                outcome.fault = runner::decodeFault(frame.payload);
                answered = true;
                break;
            case runner::FrameType::Crash:
                outcome.kind = ChildOutcome::Signaled;
                outcome.why = runner::decodeCrash(frame.payload).what;
                answered = true;
                break;
            case runner::FrameType::Error:
                outcome.why = "runner: " + runner::decodeError(frame.payload);
                answered = true;
                break;
            case runner::FrameType::Description:
            case runner::FrameType::Checked: break;
            }
            if (watch.reported) watch.reported();
            return true;
        } catch (const runner::ProtocolError &e) {
            outcome.why = std::string("runner: ") + e.what();
            answered = true;
            kill(child.pid, SIGKILL);
            return false;
        }
    }, watch.waiting);
    outcome.output = std::move(exit.output);
    // Timeout is tested before the signal, since a child killed for silence may also show as
    // signaled.
    if (!answered && exit.timedOut) {
        outcome.kind = ChildOutcome::TimedOut;
        outcome.silence = exit.silence;
    } else if (!answered && WIFSIGNALED(exit.status)) {
        outcome.kind = ChildOutcome::Signaled;
        outcome.signal = WTERMSIG(exit.status);
    } else if (!answered) {
        outcome.kind = ChildOutcome::Exited;
        // -1 when the status holds neither a signal nor a normal exit.
        outcome.exitCode = WIFEXITED(exit.status) ? WEXITSTATUS(exit.status) : -1;
    }
    return outcome;
}

}  // namespace fftbench
