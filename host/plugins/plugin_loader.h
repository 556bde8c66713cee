// Loading a plug-in: the description it gives of itself, read in a child
// process that loads it (or through fftbench-runner), so that no damaged
// file and no hostile code can end fftbench. fftbench's own process never
// loads a plug-in; its child processes do (host/measure/plugin_exports.h).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include <vector>

#include "host/executor/executor.h"
#include "host/executor/frames.h"
#include "soafft/soafft.h"

namespace fftbench {

// The file is missing, is not a library, or lacks an export.
struct PluginError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The file is there, but loading or describing it failed: the loader
// refused it, it lacks an export, or the process died of a signal or hung.
// fftbench says so and goes on with the other plug-ins.
struct PluginBroken : PluginError {
    using PluginError::PluginError;
};

// A plug-in this machine cannot run (a Windows DLL where wine cannot run
// 32-bit programs, or no runner built): fftbench says so and goes on.
struct PluginUnavailable : PluginError {
    using PluginError::PluginError;
};

struct SlotInfo {
    std::string nameShiftJis;  // as the plug-in wrote it
    std::string name;          // UTF-8
    std::uint32_t flags = 0;
    bool named() const { return !nameShiftJis.empty(); }
};

class Plugin {
public:
    // A 32-bit Windows DLL goes through fftbench-runner.exe under wine, an
    // x86-64 one through fftbench-runner64.exe under wine64; anything else is
    // described by a child process that loads it, which gets `timeoutSeconds`
    // to do so.
    static std::unique_ptr<Plugin> load(const std::string &path, double timeoutSeconds = 60.0);
    // Through the runner that `runner` starts, whatever the file is; its
    // code runs as `emulation` says (empty: on the processor). Throws
    // PluginUnavailable when the runner gives no answer at all.
    static std::unique_ptr<Plugin> loadThroughRunner(const std::string &path,
                                                     const std::vector<std::string> &runner,
                                                     const std::string &emulation = {});
    Plugin(const Plugin &) = delete;
    Plugin &operator=(const Plugin &) = delete;

    const std::string &path() const { return path_; }
    // Short name for tables: the file name without "lib" and ".so"; a DLL's
    // keeps ".dll", so that it stands apart from the same library for Linux,
    // and adds its machine, "soafft.dll (i386)" or "soafft.dll (x86-64)".
    // A peer exporting getPeerName is labelled by what it returns.
    const std::string &label() const { return label_; }
    // What a peer says it was built from (getPeerBuild); empty otherwise.
    const std::string &build() const { return build_; }
    std::uint32_t circuitSignature() const { return circuit_; }
    const std::string &creatorSignature() const { return creator_; }
    std::uint32_t entryCount() const { return entryCount_; }
    const std::array<SlotInfo, SOAFFT_SLOT_COUNT> &slots() const { return slots_; }

    // Where its code runs: a forked child that loads it, or its runner,
    // which may take three times what describing the plug-in took to start
    // before its first frame, at least 5 s (wine is slow to start the first
    // time).
    const Executor &executor() const { return executor_; }
    // How the runner's 32-bit code runs when it is emulated (host/plugins/emulation.h),
    // empty when it runs on the processor: emulated times are not its speed.
    const std::string &emulation() const { return emulation_; }

    // True for plug-ins that plan in their first call and report it (peers).
    bool plans() const { return plans_; }

private:
    Plugin() = default;
    void take(const frames::Description &d);
    std::string path_, label_, creator_, build_;
    bool plans_ = false;
    std::uint32_t circuit_ = 0, entryCount_ = 0;
    std::array<SlotInfo, SOAFFT_SLOT_COUNT> slots_{};
    Executor executor_;
    std::string emulation_;
};

}  // namespace fftbench
