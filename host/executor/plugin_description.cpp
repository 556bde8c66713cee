#include "host/executor/plugin_description.h"

#include <cstring>

namespace fftbench {

frames::Description describePlugin(const PluginExports &e) {
    frames::Description d;
    d.circuit = e.circuit();
    d.entryCount = e.entryCount();
    // Zero-filled and larger than the contract asks, so that a plug-in that
    // forgets a terminator still yields a bounded string.
    char signature[64] = {};
    e.creator(signature);
    d.creator.assign(signature, strnlen(signature, sizeof signature - 1));
    EntrySpec table[SOAFFT_SLOT_COUNT];
    std::memset(table, 0, sizeof table);
    e.entrySpecs(table);
    for (std::size_t slot = 0; slot < SOAFFT_SLOT_COUNT; ++slot) {
        d.slots[slot].nameShiftJis.assign(table[slot].name, strnlen(table[slot].name, sizeof table[slot].name));
        d.slots[slot].flags = table[slot].flags;
    }
    if (e.peerName)
        if (const char *text = e.peerName()) d.peerName = text;
    if (e.peerBuild)
        if (const char *text = e.peerBuild()) d.peerBuild = text;
    d.plans = e.planningTime != nullptr;
    return d;
}

}  // namespace fftbench
