// One entry at one size, as the child process runs it: the plug-in loaded in
// the child, arrays per thread, a first call (in which a peer plans),
// calibration, timed calls, the check.
#pragma once

#include <cstdint>

#include "host/isolation/isolation.h"
#include "host/measure/entry_measure.h"
#include "host/measure/plugin_exports.h"
#include "host/measure/run_settings.h"

namespace fftbench {

// The untimed first call of every caller of `measurement`, in which a
// planning peer plans (a progress report after each); what the peer tells of
// that planning goes into `checked`. Planning ahead stops here.
void firstCalls(const PluginExports &plugin, std::uint32_t slot, std::int32_t n,
                EntryMeasurement &measurement, const ReportChannel &channel, runner::Checked &checked);

// Loads the plug-in at `path`, sends a progress report after every call and
// the final report at the end.
void measureEntry(const std::string &path, std::uint32_t slot, std::int32_t n,
                  const RunSettings &settings, const ReportChannel &channel);

}  // namespace fftbench
