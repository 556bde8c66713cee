// What fftbench-runner needs of its platform: loading the plug-in, a private
// channel for its frames, and a trap for faults. One implementation for
// Windows (runner_windows.cpp) and one for POSIX (runner_posix.cpp); all else
// is the same source on both.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "soafft/soafft.h"

namespace fftbench::runner {

struct PluginExports {
    decltype(&::getCircuitSignature) circuit = nullptr;
    decltype(&::getCreatorSignature) creator = nullptr;
    decltype(&::getEntryCount) entryCount = nullptr;
    decltype(&::getEntrySpecs) entrySpecs = nullptr;
    decltype(&::runEntry) run = nullptr;
};

// Loads the plug-in and finds its five exports; throws std::runtime_error
// with a one-line reason.
PluginExports loadPlugin(const std::string &path);

// The five exports through `lookup(name)`, the platform's symbol look-up;
// throws std::runtime_error naming the first one missing.
template <typename Lookup>
PluginExports bindExports(const std::string &path, Lookup lookup) {
    PluginExports e;
    auto bind = [&](auto &function, const char *name) {
        void *address = lookup(name);
        if (!address) throw std::runtime_error(path + ": not a plug-in, it lacks the export " + name);
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(address);
    };
    bind(e.circuit, "getCircuitSignature");
    bind(e.creator, "getCreatorSignature");
    bind(e.entryCount, "getEntryCount");
    bind(e.entrySpecs, "getEntrySpecs");
    bind(e.run, "runEntry");
    return e;
}

// Takes standard output for the frames and points what the plug-in might
// print to standard output at standard error instead.
void claimFrameOutput();

// Writes bytes to the frame output; safe in a fault handler.
void writeFrameBytes(const void *bytes, std::size_t count);

// From now on an access in a guard page of an ArraySet sends a Fault frame
// and any other fatal fault a Crash frame, and the runner ends.
void installFaultTrap();

}  // namespace fftbench::runner
