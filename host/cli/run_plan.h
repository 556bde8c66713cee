// From a parsed command to work: the plug-ins loaded (each named one, then
// the FFTW peer unless told otherwise) and the slots to time of each.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/run/bench.h"
#include "host/cli/cli.h"
#include "host/plugins/plugin_loader.h"

namespace fftbench {

struct RunPlan {
    std::vector<std::unique_ptr<Plugin>> plugins;
    std::vector<BenchTarget> targets;
    bool broken = false;  // a plug-in could not be loaded or described, and was left out
};

// The slots of a plug-in that hold an entry.
std::vector<std::uint32_t> namedSlots(const Plugin &plugin);

// Loads the plug-ins of `command`. A plug-in this machine cannot run, or one
// that could not be loaded or described (PluginBroken), is left out after
// `skipped` is told why; a missing file, a chosen slot without an entry, or a
// --reference given that names no entry to be timed,
// throws.
RunPlan planRun(const Command &command, const std::function<void(const std::string &)> &skipped);

// Hands the peer its wisdom file and planning limit, which it reads from the
// environment when it plans.
void configurePeer(const Command &command);

}  // namespace fftbench
