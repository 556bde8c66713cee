// Measuring one entry through fftbench-runner (host/runner/): reading its
// frames with the same timeouts as any child process, and turning them into
// what fftbench reports.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/isolation/isolation.h"
#include "host/measure/run_settings.h"
#include "host/measure/runner_protocol.h"
#include "host/plugins/runner_process.h"

namespace fftbench {

// One entry at one size, measured by the runner; the result it returns is
// checked here against FFTW as for any plug-in, on the input fftbench fills
// from the same seed.
ChildOutcome runThroughRunner(const RunnerCommand &runner, const std::string &plugin,
                              std::uint32_t slot, std::int32_t n, const RunSettings &settings,
                              double firstTimeout, double timeout,
                              const ChildWatch &watch = {});

}  // namespace fftbench
