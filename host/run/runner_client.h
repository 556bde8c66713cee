// fftbench's side of fftbench-runner (host/runner/): starting it for a
// request, reading its frames with the same timeouts as any child process,
// and turning them into what fftbench reports.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/isolation/isolation.h"
#include "host/measure/run_settings.h"
#include "host/measure/runner_protocol.h"

namespace fftbench {

// The command that starts the runner, before the request's arguments:
// {"wine", ".../fftbench-runner.exe"} or, for a POSIX build, {".../fftbench-runner"}.
using RunnerCommand = std::vector<std::string>;

// The runner gave no answer at all: it (or wine) could not start, died, or
// timed out. The message is the last line it wrote on standard error.
struct RunnerSilent : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The plug-in's description, read through the runner. Throws
// std::runtime_error with the runner's reason, or RunnerSilent.
runner::Description describeThroughRunner(const RunnerCommand &runner, const std::string &plugin,
                                          double timeoutSeconds);

// One entry at one size, measured by the runner; the result it returns is
// checked here against FFTW as for any plug-in, on the input fftbench fills
// from the same seed.
ChildOutcome runThroughRunner(const RunnerCommand &runner, const std::string &plugin,
                              std::uint32_t slot, std::int32_t n, const RunSettings &settings,
                              double firstTimeout, double timeout,
                              const ChildWatch &watch = {});

}  // namespace fftbench
