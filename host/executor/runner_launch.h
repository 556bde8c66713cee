// Starting fftbench-runner (host/runner/) for one request: its command
// line, its frames on the report pipe.
#pragma once

#include <string>
#include <vector>

#include "host/executor/child_process.h"

namespace fftbench {

// The command that starts the runner, before the request's arguments:
// {"wine", ".../fftbench-runner.exe"} or, for a POSIX build, {".../fftbench-runner"}.
using RunnerCommand = std::vector<std::string>;

// Starts `runner` with `arguments` as a child process (child_process.h): its
// standard output, where it sends its frames, is the report pipe, and its
// standard error, where it points the plug-in's standard output, the output
// pipe.
ChildProcess startRunner(const RunnerCommand &runner, const std::vector<std::string> &arguments);

}  // namespace fftbench
