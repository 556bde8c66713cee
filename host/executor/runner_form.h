// The executor's second form: fftbench-runner (host/runner/), for a plug-in
// fftbench cannot load itself (a Windows DLL, under wine). The runner times
// the entry with fftbench's own measurement and sends the destination
// arrays back in a Result frame; they are checked here against FFTW, on the
// input fftbench fills from the same seed, and the outcome holds the same
// Checked frame a forked child sends.
#pragma once

#include <cstdint>
#include <string>

#include "host/executor/outcome.h"
#include "host/executor/runner_launch.h"
#include "host/measure/run_settings.h"

namespace fftbench {

ChildOutcome measureThroughRunner(const RunnerCommand &runner, const std::string &plugin,
                                  std::uint32_t slot, std::int32_t n, const RunSettings &settings,
                                  double firstTimeout, double timeout, const ChildWatch &watch = {});

// The plug-in's description, or why there is none: an Error or Crash frame
// gives the runner's reason, unprefixed.
ChildOutcome describeThroughRunner(const RunnerCommand &runner, const std::string &plugin,
                                   double timeoutSeconds);

}  // namespace fftbench
