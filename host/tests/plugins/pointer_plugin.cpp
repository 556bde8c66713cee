// A plug-in that records where its arrays start, for fftbench's offset
// tests: each process appends one line to the file named by
// FFTBENCH_TEST_POINTER_LOG, "SLOT a b c d e f" with the six array addresses
// modulo 4096. Slot 0 has an SSE entry's flags (16-byte arrays), slot 1 a
// 3DNow! entry's (a float's alignment); both compute a plain DFT so that the
// check passes.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>

#include "host/tests/plugins/plain_dft.h"
#include "soafft/soafft.h"

namespace {

bool logged = false;

}  // namespace

extern "C" {

SOAFFT_EXPORT uint32_t getCircuitSignature(void) { return 3; }

SOAFFT_EXPORT char *getCreatorSignature(char *buffer) {
    std::memcpy(buffer, "pointer tests", 14);
    return buffer;
}

SOAFFT_EXPORT uint32_t getEntryCount(void) { return 2; }

SOAFFT_EXPORT void getEntrySpecs(EntrySpec *specs) {
    static const char *const names[2] = {"sse contract", "3dnow contract"};
    static const uint32_t flags[2] = {0x108, 0x104};
    for (uint32_t slot = 0; slot < SOAFFT_SLOT_COUNT; ++slot) {
        const char *name = slot < 2 ? names[slot] : "";
        std::memcpy(specs[slot].name, name, std::strlen(name) + 1);
        specs[slot].flags = slot < 2 ? flags[slot] : 0x001;
    }
}

SOAFFT_EXPORT void runEntry(uint32_t entry, int32_t n, const float *srcRe, const float *srcIm,
                            float *dstRe, float *dstIm, float *twRe, float *twIm, int32_t loops) {
    if (!logged) {
        logged = true;
        if (const char *path = std::getenv("FFTBENCH_TEST_POINTER_LOG"))
            if (FILE *log = std::fopen(path, "a")) {
                const void *arrays[6] = {srcRe, srcIm, dstRe, dstIm, twRe, twIm};
                std::fprintf(log, "%u", entry);
                for (const void *a : arrays)
                    std::fprintf(log, " %u", static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(a) % 4096));
                std::fprintf(log, "\n");
                std::fclose(log);
            }
    }
    for (int32_t loop = 0; loop < loops; ++loop) plainDft(n, srcRe, srcIm, dstRe, dstIm);
}

}  // extern "C"
