/*
 * Turns a parsed Command into the plug-ins and slots to time. planRun appends the peers that are
 * not already named and loads every path. A plug-in that is unavailable or broken is reported
 * through the callback and skipped, and a broken one marks the plan. It then picks the slots of
 * each plug-in and checks a named reference. configurePeer passes the wisdom path and the planning
 * limit to the peers through the environment; main calls it before planRun.
 */
#include "host/cli/run_plan.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <fmt/ranges.h>

#include "host/plugins/default_paths.h"
#include "soafft/peer_extensions.h"

namespace fftbench {
namespace {

std::string canonical(const std::string &path) {
    std::error_code error;
    // On an error the path is compared as given. Otherwise "./x.so" and its absolute form compare
    // equal.
    const auto c = std::filesystem::weakly_canonical(path, error);
    return error ? path : c.string();
}

// A --reference given by name must be an entry the run times; otherwise no
// ratio would be shown, and the user would not learn why.
void requireReference(const RunPlan &plan, const std::string &reference) {
    // Distinct entry names, in order of first appearance, for the error message.
    std::vector<std::string> known;
    for (const BenchTarget &target : plan.targets)
        for (std::uint32_t s : target.slots) {
            const std::string &name = target.plugin->slots()[s].name;
            if (name == reference) return;
            if (std::find(known.begin(), known.end(), name) == known.end()) known.push_back(name);
        }
    throw UsageError(fmt::format("--reference '{}': no entry of this run has that name; its entries: {}", reference,
                                 known.empty() ? "none" : fmt::format("{}", fmt::join(known, ", "))));
}

}  // namespace

std::vector<std::uint32_t> namedSlots(const Plugin &plugin) {
    std::vector<std::uint32_t> slots;
    for (std::uint32_t s = 0; s < plugin.slots().size(); ++s)
        if (plugin.slots()[s].named()) slots.push_back(s);
    return slots;
}

RunPlan planRun(const Command &command, const std::function<void(const std::string &)> &skipped) {
    std::vector<std::string> paths = command.plugins;
    if (paths.empty()) paths = {defaultPluginPath()};
    // Already validated once in parseCommandLine, so a failure here repeats that message.
    const auto chosen = command.entries.empty() ? std::vector<std::uint32_t>{} : parseSlots(command.entries);
    // The peers follow the named plug-ins, each unless named among them.
    const std::size_t namedCount = paths.size();
    if (!command.noPeer)
        for (const std::string &peer : command.peerPaths) {
            bool named = false;
            for (std::size_t i = 0; i < namedCount; ++i) named |= canonical(paths[i]) == canonical(peer);
            if (!named) paths.push_back(peer);
        }

    RunPlan plan;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        try {
            plan.plugins.push_back(Plugin::load(paths[i], command.settings.timeoutSeconds));
        } catch (const PluginUnavailable &e) {
            skipped(e.what());
            continue;
        } catch (const PluginBroken &e) {
            skipped(e.what());
            plan.broken = true;
            continue;
        }
        const Plugin &p = *plan.plugins.back();
        // --entries chooses among the named plug-ins; the peer runs whole.
        const bool isPeer = i >= namedCount;
        // The chosen slots apply to every named plug-in, so a slot that is empty in any of them
        // throws and ends the whole run.
        BenchTarget target{&p, chosen.empty() || isPeer ? namedSlots(p) : chosen};
        for (std::uint32_t s : target.slots)
            if (!p.slots()[s].named())
                throw UsageError(fmt::format("{} has no entry in slot {}", paths[i], s));
        plan.targets.push_back(target);
    }
    // Checked only when --reference was given and is not empty; an empty name means no reference.
    if (command.referenceGiven && !command.settings.reference.empty())
        requireReference(plan, command.settings.reference);
    return plan;
}

void configurePeer(const Command &command) {
    // Under --no-wisdom the peers get an empty path. The final argument 1 overwrites any value
    // already in the environment.
    setenv(PEER_ENV_WISDOM, command.noWisdom ? "" : command.wisdomPath.c_str(), 1);
    setenv(PEER_ENV_TIMELIMIT, fmt::format("{}", command.settings.planTimeLimitSeconds).c_str(), 1);
}

}  // namespace fftbench
