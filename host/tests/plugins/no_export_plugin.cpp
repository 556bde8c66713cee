// A library with four of the five plug-in functions: runEntry is missing.
#include <cstring>

#include "plugin/soafft.h"

extern "C" {
SOAFFT_EXPORT uint32_t getCircuitSignature(void) { return 3; }
SOAFFT_EXPORT char *getCreatorSignature(char *buffer) {
    std::memcpy(buffer, "incomplete", 11);
    return buffer;
}
SOAFFT_EXPORT uint32_t getEntryCount(void) { return 0; }
SOAFFT_EXPORT void getEntrySpecs(EntrySpec *specs) { std::memset(specs, 0, sizeof(EntrySpec) * 16); }
}
