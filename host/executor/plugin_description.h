// What a plug-in says of itself, asked where it is loaded (a forked child or
// fftbench-runner): signatures, entry table, a peer's name and build, and
// whether it reports planning.
#pragma once

#include "host/executor/frames.h"
#include "host/measure/plugin_exports.h"

namespace fftbench {

frames::Description describePlugin(const PluginExports &e);

}  // namespace fftbench
