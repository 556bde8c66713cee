// Starting fftbench-runner (host/runner/) for one request and reading its
// description of a plug-in: what loading a plug-in through the runner needs.
// Measuring through it is host/run/runner_client.h.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "host/isolation/child_process.h"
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

// Starts `runner` with `arguments` as a child process (child_process.h): its
// standard output, where it sends its frames, is the report pipe, and its
// standard error, where it points the plug-in's standard output, the output
// pipe.
ChildProcess startRunner(const RunnerCommand &runner, const std::vector<std::string> &arguments);

// The plug-in's description, read through the runner. Throws
// std::runtime_error with the runner's reason, or RunnerSilent.
runner::Description describeThroughRunner(const RunnerCommand &runner, const std::string &plugin,
                                          double timeoutSeconds);

}  // namespace fftbench
