// One entry at one size, as the child process runs it: arrays per thread,
// a first call (in which a peer plans), calibration, timed calls, the check.
#pragma once

#include <cstdint>

#include "host/isolation/isolation.h"
#include "host/measure/entry_measure.h"
#include "host/measure/run_settings.h"
#include "host/plugins/plugin_loader.h"

namespace fftbench {

// The untimed first call of every caller of `measurement`, in which a
// planning peer plans (a progress report after each); what the peer tells of
// that planning goes into `checked`. Planning ahead stops here.
void firstCalls(const Plugin &plugin, std::uint32_t slot, std::int32_t n, EntryMeasurement &measurement,
                const ReportChannel &channel, runner::Checked &checked);

// Sends a progress report after every call and the final report at the end.
void measureEntry(const Plugin &plugin, std::uint32_t slot, std::int32_t n,
                  const RunSettings &settings, const ReportChannel &channel);

}  // namespace fftbench
