// A plug-in whose slots each break the contract in one way, for fftbench's
// tests; slot 7 keeps it (a plain DFT), as the control. Built a second time
// with OMIT_RUN_ENTRY, as a library that lacks one of the five exports.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <vector>

#include "host/tests/plugins/plain_dft.h"
#include "soafft/soafft.h"

namespace {

const char *const kNames[8] = {"crash",         "illegal instruction", "hang",
                               "write past end", "write before start", "wrong result",
                               "write source",   "plain DFT"};


}  // namespace

extern "C" {

SOAFFT_EXPORT uint32_t getCircuitSignature(void) { return 3; }

SOAFFT_EXPORT char *getCreatorSignature(char *buffer) {
    std::memcpy(buffer, "fftbench tests", 15);
    return buffer;
}

SOAFFT_EXPORT uint32_t getEntryCount(void) { return 8; }

SOAFFT_EXPORT void getEntrySpecs(EntrySpec *specs) {
    for (uint32_t slot = 0; slot < SOAFFT_SLOT_COUNT; ++slot) {
        const char *name = slot < 8 ? kNames[slot] : "";
        std::memcpy(specs[slot].name, name, std::strlen(name) + 1);
        specs[slot].flags = slot < 8 ? 0x100 : 0x001;
    }
}

#ifndef OMIT_RUN_ENTRY
SOAFFT_EXPORT void runEntry(uint32_t entry, int32_t n, const float *srcRe, const float *srcIm,
                            float *dstRe, float *dstIm, float *, float *, int32_t loops) {
    for (int32_t loop = 0; loop < loops; ++loop) {
        switch (entry) {
        case 0: *static_cast<volatile float *>(nullptr) = 1.0f; break;
        case 1: __builtin_trap();
        case 2: for (;;) asm volatile("");
        case 3: static_cast<volatile float *>(dstRe)[n] = 1.0f; break;
        case 4: static_cast<volatile float *>(dstIm)[-1] = 1.0f; break;
        case 5: std::memset(dstRe, 0, sizeof(float) * n); std::memset(dstIm, 0, sizeof(float) * n); break;
        case 6: const_cast<float *>(srcRe)[0] += 1.0f; break;
        case 7: plainDft(n, srcRe, srcIm, dstRe, dstIm); break;
        default: break;
        }
    }
}
#endif

}  // extern "C"
