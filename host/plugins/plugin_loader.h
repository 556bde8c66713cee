// Loading a plug-in: dlopen, the five exported functions, the optional
// planning-time export of peers, and the description the plug-in gives of
// itself.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include <vector>

#include "soafft/peer_extensions.h"
#include "soafft/soafft.h"

namespace fftbench {

// The file is missing, is not a library, or lacks an export.
struct PluginError : std::runtime_error {
    using std::runtime_error::runtime_error;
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
    // A 32-bit Windows DLL goes through fftbench-runner under wine; anything
    // else is loaded into this process.
    static std::unique_ptr<Plugin> load(const std::string &path);
    // Through the runner that `runner` starts, whatever the file is. Throws
    // PluginUnavailable when the runner gives no answer at all.
    static std::unique_ptr<Plugin> loadThroughRunner(const std::string &path,
                                                     const std::vector<std::string> &runner);
    ~Plugin();
    Plugin(const Plugin &) = delete;
    Plugin &operator=(const Plugin &) = delete;

    const std::string &path() const { return path_; }
    // Short name for tables: the file name without "lib" and ".so"; a DLL's
    // keeps ".dll", so that it stands apart from the same library for Linux.
    // A peer exporting getPeerName is labelled by what it returns.
    const std::string &label() const { return label_; }
    // What a peer says it was built from (getPeerBuild); empty otherwise.
    const std::string &build() const { return build_; }
    std::uint32_t circuitSignature() const { return circuit_; }
    const std::string &creatorSignature() const { return creator_; }
    std::uint32_t entryCount() const { return entryCount_; }
    const std::array<SlotInfo, SOAFFT_SLOT_COUNT> &slots() const { return slots_; }

    // The command that starts this plug-in's runner; empty when it is loaded
    // into this process, which alone may call run().
    const std::vector<std::string> &runner() const { return runner_; }
    // Seconds the runner may take to start before its first answer: three
    // times what describing the plug-in took, at least 5 (wine is slow to
    // start the first time).
    double runnerStartSeconds() const { return runnerStart_; }
    // How the runner's 32-bit code runs when it is emulated (host/plugins/emulation.h),
    // empty when it runs on the processor: emulated times are not its speed.
    const std::string &emulation() const { return emulation_; }

    void run(std::uint32_t slot, std::int32_t n, const float *srcRe, const float *srcIm,
             float *dstRe, float *dstIm, float *twRe, float *twIm, std::int32_t loops) const {
        runEntry_(slot, n, srcRe, srcIm, dstRe, dstIm, twRe, twIm, loops);
    }

    // True for plug-ins that plan in their first call and report it (peers).
    bool plans() const { return planningTime_ != nullptr; }

    // Planning time the plug-in reports for (slot, n) in this process; false
    // when it has no such export or has not planned that size.
    bool planningTime(std::uint32_t slot, std::int32_t n, double &seconds,
                      std::uint32_t &flags) const;

    // What the plug-in reports of its plannings of (slot, n) in this
    // process; false when it has no such export or made only one.
    bool planningSpread(std::uint32_t slot, std::int32_t n, std::uint32_t &plannings, double &fastestNs,
                        double &slowestNs) const;

private:
    Plugin() = default;
    std::string path_, label_, creator_, build_;
    void *handle_ = nullptr;
    std::uint32_t circuit_ = 0, entryCount_ = 0;
    std::array<SlotInfo, SOAFFT_SLOT_COUNT> slots_{};
    std::vector<std::string> runner_;
    double runnerStart_ = 0;
    std::string emulation_;
    decltype(&::runEntry) runEntry_ = nullptr;
    GetPlanningTimeFn planningTime_ = nullptr;
    GetPlanningSpreadFn planningSpread_ = nullptr;
};

}  // namespace fftbench
