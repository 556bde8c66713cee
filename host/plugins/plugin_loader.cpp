#include "host/plugins/plugin_loader.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fmt/format.h>

#include "host/plugins/default_paths.h"
#include "host/plugins/emulation.h"
#include "host/plugins/pe_image.h"
#include "host/plugins/runner_process.h"
#include "host/plugins/shift_jis.h"

namespace fftbench {
namespace {

void *symbol(void *handle, const std::string &path, const char *name) {
    void *address = dlsym(handle, name);
    if (!address) {
        dlclose(handle);
        throw PluginError(fmt::format("{}: not a plug-in, it lacks the export {}", path, name));
    }
    return address;
}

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

// The runner for a 32-bit Windows plug-in: fftbench-runner.exe under wine.
std::vector<std::string> windowsRunner(const std::string &path) {
    const std::string runner = defaultRunnerPath();
    if (runner.empty())
        throw PluginUnavailable(fmt::format(
            "{}: a 32-bit Windows plug-in, but fftbench-runner.exe is not built "
            "(cmake --preset mingw32 && cmake --build --preset mingw32); skipped",
            path));
    const std::string wine = findOnPath("wine");
    if (wine.empty())
        throw PluginUnavailable(
            fmt::format("{}: a 32-bit Windows plug-in, but wine is not installed; skipped", path));
    return {wine, runner};
}

}  // namespace

std::unique_ptr<Plugin> Plugin::load(const std::string &path) {
    requireFile(path);
    const PeInfo image = inspectImage(path);
    if (image.kind == ImageKind::PeOther)
        throw PluginError(fmt::format(
            "{}: a Windows image for machine 0x{:04X}; only 32-bit x86 DLLs can be run", path,
            image.machine));
    if (image.kind == ImageKind::Pe32X86) {
        const std::vector<std::string> runner = windowsRunner(path);
        try {
            auto plugin = loadThroughRunner(path, runner);
            plugin->emulation_ = i386Emulation();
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
    // dlopen searches the library path for a name without a slash; a file
    // named on the command line is meant as it stands.
    const std::string openPath = path.find('/') == std::string::npos ? "./" + path : path;
    void *handle = dlopen(openPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        throw PluginError(fmt::format("{}: not a loadable library ({})", path, dlerror()));

    std::unique_ptr<Plugin> plugin(new Plugin);
    plugin->path_ = path;
    plugin->label_ = labelOf(path);
    auto circuit = reinterpret_cast<decltype(&::getCircuitSignature)>(
        symbol(handle, path, "getCircuitSignature"));
    auto creator = reinterpret_cast<decltype(&::getCreatorSignature)>(
        symbol(handle, path, "getCreatorSignature"));
    auto count =
        reinterpret_cast<decltype(&::getEntryCount)>(symbol(handle, path, "getEntryCount"));
    auto specs =
        reinterpret_cast<decltype(&::getEntrySpecs)>(symbol(handle, path, "getEntrySpecs"));
    plugin->runEntry_ = reinterpret_cast<decltype(&::runEntry)>(symbol(handle, path, "runEntry"));
    plugin->planningTime_ =
        reinterpret_cast<GetPlanningTimeFn>(dlsym(handle, PEER_GET_PLANNING_TIME));
    plugin->planningSpread_ =
        reinterpret_cast<GetPlanningSpreadFn>(dlsym(handle, PEER_GET_PLANNING_SPREAD));
    plugin->handle_ = handle;
    // A peer names itself and its build; the name stands in for the file's.
    if (auto name = reinterpret_cast<GetPeerNameFn>(dlsym(handle, PEER_GET_NAME)))
        if (const char *text = name(); text && *text) plugin->label_ = text;
    if (auto build = reinterpret_cast<GetPeerBuildFn>(dlsym(handle, PEER_GET_BUILD)))
        if (const char *text = build()) plugin->build_ = text;

    plugin->circuit_ = circuit();
    plugin->entryCount_ = count();
    // Zero-filled and larger than the contract asks, so that a plug-in that
    // forgets a terminator still yields a bounded string.
    char signature[64] = {};
    creator(signature);
    plugin->creator_ = shiftJisToUtf8(std::string(signature, strnlen(signature, sizeof signature - 1)));
    EntrySpec table[SOAFFT_SLOT_COUNT];
    std::memset(table, 0, sizeof table);
    specs(table);
    for (std::size_t slot = 0; slot < SOAFFT_SLOT_COUNT; ++slot) {
        SlotInfo &s = plugin->slots_[slot];
        s.nameShiftJis.assign(table[slot].name, strnlen(table[slot].name, sizeof table[slot].name));
        s.name = shiftJisToUtf8(s.nameShiftJis);
        s.flags = table[slot].flags;
    }
    return plugin;
}

std::unique_ptr<Plugin> Plugin::loadThroughRunner(const std::string &path,
                                                   const std::vector<std::string> &runner) {
    requireFile(path);
    runner::Description d;
    const auto started = std::chrono::steady_clock::now();
    try {
        // Generous: wine may set up its prefix on first use.
        d = describeThroughRunner(runner, path, 300.0);
    } catch (const RunnerSilent &e) {
        throw PluginUnavailable(fmt::format("{}: through {}: {}", path, runner.back(), e.what()));
    } catch (const std::exception &e) {
        throw PluginError(fmt::format("{}: through {}: {}", path, runner.back(), e.what()));
    }
    std::unique_ptr<Plugin> plugin(new Plugin);
    plugin->path_ = path;
    plugin->label_ = std::filesystem::path(path).filename().string();
    plugin->runner_ = runner;
    plugin->runnerStart_ = std::max(
        5.0, 3 * std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    plugin->circuit_ = d.circuit;
    plugin->entryCount_ = d.entryCount;
    plugin->creator_ = shiftJisToUtf8(d.creator);
    for (std::size_t slot = 0; slot < SOAFFT_SLOT_COUNT; ++slot) {
        SlotInfo &s = plugin->slots_[slot];
        s.nameShiftJis = d.slots[slot].nameShiftJis;
        s.name = shiftJisToUtf8(s.nameShiftJis);
        s.flags = d.slots[slot].flags;
    }
    return plugin;
}

Plugin::~Plugin() {
    if (handle_) dlclose(handle_);
}

bool Plugin::planningTime(std::uint32_t slot, std::int32_t n, double &seconds,
                          std::uint32_t &flags) const {
    if (!planningTime_) return false;
    flags = 0;
    seconds = planningTime_(slot, n, &flags);
    return seconds >= 0;
}

bool Plugin::planningSpread(std::uint32_t slot, std::int32_t n, std::uint32_t &plannings, double &fastestNs,
                            double &slowestNs) const {
    if (!planningSpread_) return false;
    plannings = planningSpread_(slot, n, &fastestNs, &slowestNs);
    return plannings > 1;
}

}  // namespace fftbench
