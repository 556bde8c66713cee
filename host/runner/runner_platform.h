// What fftbench-runner needs of its platform: loading the plug-in, a private
// channel for its frames, and a trap for faults. One implementation for
// Windows (runner_windows.cpp) and one for POSIX (runner_posix.cpp); all else
// is the same source on both.
#pragma once

#include <cstddef>
#include <string>

#include "host/measure/plugin_exports.h"

namespace fftbench::runner {

using fftbench::PluginExports;

// Loads the plug-in and finds its exports (host/measure/plugin_exports.h);
// throws std::runtime_error with a one-line reason.
PluginExports loadPlugin(const std::string &path);

// Takes standard output for the frames and points what the plug-in might
// print to standard output at standard error instead.
void claimFrameOutput();

// Writes bytes to the frame output; safe in a fault handler.
void writeFrameBytes(const void *bytes, std::size_t count);

// From now on an access in a guard page of an ArraySet sends a Fault frame
// and any other fatal fault a Crash frame, and the runner ends.
void installFaultTrap();

}  // namespace fftbench::runner
