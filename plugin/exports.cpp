#include <cstring>

#include "plugin/backend.h"
#include "plugin/entries.h"
#include "soafft/soafft.h"

using namespace soafft;

extern "C" {

SOAFFT_EXPORT uint32_t SOAFFT_CALL getCircuitSignature(void) { return kCircuitSignature; }

SOAFFT_EXPORT char *SOAFFT_CALL getCreatorSignature(char *buffer) {
    std::memcpy(buffer, kCreatorSignature, sizeof kCreatorSignature);
    return buffer;
}

SOAFFT_EXPORT uint32_t SOAFFT_CALL getEntryCount(void) { return kNamedEntryCount; }

SOAFFT_EXPORT void SOAFFT_CALL getEntrySpecs(EntrySpec *specs) {
    for (std::uint32_t slot = 0; slot < kSlotCount; ++slot) {
        const Entry &entry = kEntries[slot];
        // Only the name and its terminator: the bytes behind stay the caller's.
        std::memcpy(specs[slot].name, entry.name, std::strlen(entry.name) + 1);
        specs[slot].flags = entry.flags;
    }
}

SOAFFT_EXPORT void SOAFFT_CALL runEntry(uint32_t entry, int32_t n, const float *srcRe,
                                        const float *srcIm, float *dstRe, float *dstIm,
                                        float *twRe, float *twIm, int32_t loops) {
    if (entry >= kSlotCount) return;
    // The networks are defined only for powers of two from 16 on; any other
    // size would read and write outside the caller's arrays, so it does nothing.
    if (!isSupportedSize(n)) return;
    runSlot(chosenBackend(), entry, n, srcRe, srcIm, dstRe, dstIm, twRe, twIm, loops);
}

}  // extern "C"
