#include "host/plugins/plugin_loader.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fmt/format.h>

#include "host/plugins/default_paths.h"
#include "host/plugins/emulation.h"
#include "host/plugins/pe_image.h"
#include "host/plugins/shift_jis.h"

namespace fftbench {
namespace {

std::string labelOf(const std::string &path) {
    std::string stem = std::filesystem::path(path).filename().string();
    if (stem.rfind("lib", 0) == 0) stem.erase(0, 3);
    const std::size_t dot = stem.find(".so");
    if (dot != std::string::npos) stem.erase(dot);
    return stem;
}

void requireFile(const std::string &path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        throw PluginError(fmt::format("{}: no such plug-in file", path));
    if (!S_ISREG(info.st_mode)) throw PluginError(fmt::format("{}: not a regular file", path));
}

// The runner for a Windows plug-in: fftbench-runner.exe under wine for a
// 32-bit DLL, fftbench-runner64.exe under wine64 for an x86-64 one.
std::vector<std::string> windowsRunner(const std::string &path, ImageKind kind) {
    const bool x86_64 = kind == ImageKind::Pe64X86_64;
    const char *what = x86_64 ? "a 64-bit Windows plug-in" : "a 32-bit Windows plug-in";
    const std::string runner = x86_64 ? defaultRunner64Path() : defaultRunnerPath();
    if (runner.empty())
        throw PluginUnavailable(fmt::format(
            "{}: {}, but {} is not built (cmake --preset {} && cmake --build --preset {}); "
            "skipped",
            path, what, x86_64 ? "fftbench-runner64.exe" : "fftbench-runner.exe",
            x86_64 ? "mingw64" : "mingw32", x86_64 ? "mingw64" : "mingw32"));
    const std::string wine = x86_64 ? findWine64() : findOnPath("wine");
    if (wine.empty())
        throw PluginUnavailable(fmt::format("{}: {}, but {} is not installed; skipped", path, what,
                                            x86_64 ? "wine64" : "wine"));
    return {wine, runner};
}

// The description of a library for this system, given by a forked child
// that loads it; what became of that child when it gave none.
frames::Description describeInChild(const std::string &path, double timeoutSeconds) {
    const ChildOutcome outcome = Executor().describe(path, timeoutSeconds);
    switch (outcome.kind) {
    case ChildOutcome::Finished:
        return outcome.description;
    case ChildOutcome::TimedOut:
        throw PluginBroken(fmt::format("{}: no answer within {:g} s while loading and describing it; killed",
                                       path, outcome.silence));
    case ChildOutcome::Signaled:
        throw PluginBroken(fmt::format("{}: {} while loading and describing it", path,
                                       describeSignal(outcome.signal)));
    case ChildOutcome::Faulted:
    case ChildOutcome::Exited:
        break;
    }
    if (!outcome.why.empty()) throw PluginBroken(oneLine(outcome.why));
    // The dynamic loader ends the process itself on some damage, with a
    // message on standard error.
    const std::string said = outcome.output.lastLine();
    throw PluginBroken(fmt::format("{}: loading it ended the process with status {}{}", path,
                                   outcome.exitCode, said.empty() ? "" : ": " + said));
}

// The description given by the runner; PluginUnavailable when the runner
// gave no answer at all (it or wine could not start, died or timed out),
// with the last line it wrote.
frames::Description runnerDescription(const Executor &runner, const std::string &path,
                                        double timeoutSeconds) {
    const std::string through = fmt::format("{}: through {}: ", path, runner.runner().back());
    ChildOutcome outcome;
    try {
        outcome = runner.describe(path, timeoutSeconds);
    } catch (const std::exception &e) {  // no pipe, no fork
        throw PluginBroken(oneLine(through + e.what()));
    }
    if (outcome.kind == ChildOutcome::Finished) return outcome.description;
    if (!outcome.why.empty())
        throw PluginBroken(oneLine(through + (outcome.kind == ChildOutcome::Signaled
                                                  ? "crashed describing it: " + outcome.why
                                                  : outcome.why)));
    if (outcome.kind == ChildOutcome::TimedOut)
        throw PluginUnavailable(fmt::format("{}no answer within {:g} s", through, timeoutSeconds));
    const std::string errorLine = outcome.output.lastLine();
    throw PluginUnavailable(through + (errorLine.empty()
                                           ? fmt::format("{} ended without an answer", runner.runner().front())
                                           : errorLine));
}

}  // namespace

void Plugin::take(const frames::Description &d) {
    circuit_ = d.circuit;
    entryCount_ = d.entryCount;
    creator_ = shiftJisToUtf8(d.creator);
    for (std::size_t slot = 0; slot < SOAFFT_SLOT_COUNT; ++slot) {
        SlotInfo &s = slots_[slot];
        s.nameShiftJis = d.slots[slot].nameShiftJis;
        s.name = shiftJisToUtf8(s.nameShiftJis);
        s.flags = d.slots[slot].flags;
    }
    // A peer names itself and its build; the name stands in for the file's.
    if (!d.peerName.empty()) label_ = d.peerName;
    build_ = d.peerBuild;
    plans_ = d.plans;
}

std::unique_ptr<Plugin> Plugin::load(const std::string &path, double timeoutSeconds) {
    requireFile(path);
    const PeInfo image = inspectImage(path);
    if (image.kind == ImageKind::PeOther)
        throw PluginBroken(fmt::format(
            "{}: a Windows image for machine 0x{:04X}; only x86 and x86-64 DLLs can be run",
            path, image.machine));
    if (image.kind == ImageKind::Pe64X86_64) {
        // wine64 runs x86-64 code on the processor: its times are real.
        const std::vector<std::string> runner = windowsRunner(path, image.kind);
        try {
            auto plugin = loadThroughRunner(path, runner);
            plugin->label_ += " (x86-64)";
            return plugin;
        } catch (const PluginUnavailable &e) {
            throw PluginUnavailable(fmt::format("{}; skipped", e.what()));
        }
    }
    if (image.kind == ImageKind::Pe32X86) {
        const std::vector<std::string> runner = windowsRunner(path, image.kind);
        try {
            auto plugin = loadThroughRunner(path, runner, i386Emulation());
            plugin->label_ += " (i386)";
            return plugin;
        } catch (const PluginUnavailable &e) {
            // wine32's loader is a 32-bit Linux program, which a kernel
            // without 32-bit support refuses.
            if (std::string(e.what()).find("Exec format error") != std::string::npos)
                throw PluginUnavailable(fmt::format(
                    "{}: a 32-bit Windows plug-in, but wine cannot run 32-bit programs on this "
                    "machine (Exec format error); skipped",
                    path));
            throw PluginUnavailable(fmt::format("{}; skipped", e.what()));
        }
    }
    std::unique_ptr<Plugin> plugin(new Plugin);
    plugin->path_ = path;
    plugin->label_ = labelOf(path);
    plugin->take(describeInChild(path, timeoutSeconds));
    return plugin;
}

std::unique_ptr<Plugin> Plugin::loadThroughRunner(const std::string &path,
                                                   const std::vector<std::string> &runner,
                                                   const std::string &emulation) {
    requireFile(path);
    if (runner.empty()) throw PluginUnavailable(fmt::format("{}: no runner to start", path));
    const auto started = std::chrono::steady_clock::now();
    // Generous: wine may set up its prefix on first use.
    const frames::Description d = runnerDescription(Executor(runner, 0), path, 300.0);
    std::unique_ptr<Plugin> plugin(new Plugin);
    plugin->path_ = path;
    plugin->label_ = std::filesystem::path(path).filename().string();
    plugin->emulation_ = emulation;
    plugin->executor_ = Executor(
        runner, std::max(5.0, 3 * std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count()));
    plugin->take(d);
    return plugin;
}

}  // namespace fftbench
