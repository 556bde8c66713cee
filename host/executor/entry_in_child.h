// One entry at one size in a forked child (forked_child.h): the plug-in
// loaded there, arrays per thread, a first call (in which a peer plans),
// calibration, timed calls, and the check against FFTW made there too.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "host/executor/outcome.h"
#include "host/measure/run_settings.h"

namespace fftbench {

// The entry timed and checked; its outcome holds a Checked frame.
ChildOutcome measureInChild(const std::string &path, std::uint32_t slot, std::int32_t n,
                            const RunSettings &settings, double firstTimeout, double timeout,
                            const ChildWatch &watch = {});

// The first calls only, one caller, in which a planning peer plans; the
// outcome's Checked frame holds what the peer tells of that planning.
// `prepare` runs in the child before the plug-in is loaded (the planning's
// environment, its CPU).
ChildOutcome planInChild(const std::string &path, std::uint32_t slot, std::int32_t n,
                         const RunSettings &settings, const std::function<void()> &prepare,
                         double firstTimeout, double timeout);

}  // namespace fftbench
