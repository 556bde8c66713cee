// Where fftbench runs a plug-in's code: never in its own process, but in an
// executor of one of two forms, a forked child that loads the plug-in
// (forked_child.h) or fftbench-runner started under wine for a Windows DLL
// (runner_form.h). Both answer in the same frames (frames.h), which
// collect_outcome.h folds into the outcome the verdict judges.
#pragma once

#include <cstdint>
#include <string>

#include "host/executor/outcome.h"
#include "host/executor/runner_launch.h"
#include "host/measure/run_settings.h"

namespace fftbench {

class Executor {
public:
    // A forked child of fftbench.
    Executor() = default;
    // fftbench-runner, started by `runner`; `startSeconds` is what it may
    // take to start before its first frame, on top of any first call.
    Executor(RunnerCommand runner, double startSeconds);

    // Empty for a forked child.
    const RunnerCommand &runner() const { return runner_; }

    // What the plug-in at `path` says of itself, within `timeoutSeconds`.
    ChildOutcome describe(const std::string &path, double timeoutSeconds) const;

    // One entry at one size, timed and checked against FFTW: the first frame
    // within `firstTimeout` seconds (and the runner's start), each later one
    // within `timeout`.
    ChildOutcome measure(const std::string &path, std::uint32_t slot, std::int32_t n,
                         const RunSettings &settings, double firstTimeout, double timeout,
                         const ChildWatch &watch = {}) const;

private:
    RunnerCommand runner_;
    double startSeconds_ = 0;
};

}  // namespace fftbench
