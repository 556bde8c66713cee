// A plug-in's exports as a process that loaded it finds them. The same
// wherever a plug-in is loaded: in fftbench's child processes (dlopen) and
// in fftbench-runner (LoadLibrary under wine); only the look-up of a name
// differs.
#pragma once

#include <stdexcept>
#include <string>
#include <type_traits>

#include "host/measure/entry_measure.h"
#include "soafft/peer_extensions.h"
#include "soafft/soafft.h"

namespace fftbench {

struct PluginExports {
    decltype(&::getCircuitSignature) circuit = nullptr;
    decltype(&::getCreatorSignature) creator = nullptr;
    decltype(&::getEntryCount) entryCount = nullptr;
    decltype(&::getEntrySpecs) entrySpecs = nullptr;
    decltype(&::runEntry) run = nullptr;
    // Optional, a peer's (soafft/peer_extensions.h); null when absent.
    GetPlanningTimeFn planningTime = nullptr;
    GetPlanningSpreadFn planningSpread = nullptr;
    GetPeerNameFn peerName = nullptr;
    GetPeerBuildFn peerBuild = nullptr;
};

// The exports through `lookup(name)`, the platform's symbol look-up; throws
// std::runtime_error naming the first of the five that is missing.
template <typename Lookup>
PluginExports bindExports(const std::string &path, Lookup lookup) {
    PluginExports e;
    auto bind = [&](auto &function, const char *name, bool required) {
        void *address = lookup(name);
        if (!address && required)
            throw std::runtime_error(path + ": not a plug-in, it lacks the export " + name);
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(address);
    };
    bind(e.circuit, "getCircuitSignature", true);
    bind(e.creator, "getCreatorSignature", true);
    bind(e.entryCount, "getEntryCount", true);
    bind(e.entrySpecs, "getEntrySpecs", true);
    bind(e.run, "runEntry", true);
    bind(e.planningTime, PEER_GET_PLANNING_TIME, false);
    bind(e.planningSpread, PEER_GET_PLANNING_SPREAD, false);
    bind(e.peerName, PEER_GET_NAME, false);
    bind(e.peerBuild, PEER_GET_BUILD, false);
    return e;
}

// The entry in slot `slot` at size `n`, called on a set of arrays as every
// host of it calls it.
inline EntryCall entryCall(const PluginExports &plugin, std::uint32_t slot, std::int32_t n) {
    return [&plugin, slot, n](ArraySet &a, std::int32_t loops) {
        plugin.run(slot, n, a[kSrcRe], a[kSrcIm], a[kDstRe], a[kDstIm], a[kTwRe], a[kTwIm], loops);
    };
}

#ifndef _WIN32
// dlopen and the exports (dlopen_plugin.cpp); throws std::runtime_error
// ("PATH: not a loadable library (the loader's message)"). Only ever in a
// process of its own: a damaged file or a hostile constructor may end it.
PluginExports openPlugin(const std::string &path);
#endif

}  // namespace fftbench
