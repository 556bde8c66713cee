// A plug-in whose slots each break the contract in one way, for fftbench's
// tests; slot 7 keeps it (a plain DFT), as the control. Slots 8 to 11 compute
// the plain DFT too, and besides: start a process that outlives the call
// (not on Windows), print on standard output and error, or return with the
// MXCSR or the x87 control word changed. Built a second time with
// OMIT_RUN_ENTRY, as a library that lacks one of the five exports, and a
// third time with CRASH_ON_LOAD, as one whose constructor dereferences null.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include "host/tests/plugins/plain_dft.h"
#include "soafft/soafft.h"

namespace {

constexpr uint32_t kSlots = 12;
const char *const kNames[kSlots] = {"crash",         "illegal instruction", "hang",
                                    "write past end", "write before start", "wrong result",
                                    "write source",   "plain DFT",
#ifdef _WIN32
                                    "",
#else
                                    "fork",
#endif
                                    "print",          "flush to zero",      "x87 precision"};

#ifndef _WIN32
// Once per process: a child that sleeps for minutes, holding every
// descriptor of its parent's, after it has appended "PID GROUP" to the file
// FFTBENCH_TEST_PIDS names.
[[maybe_unused]] void forkSleeper() {
    static bool forked = false;
    if (forked) return;
    forked = true;
    if (fork() != 0) return;
    if (const char *log = std::getenv("FFTBENCH_TEST_PIDS")) {
        char line[64];
        const int length = std::snprintf(line, sizeof line, "%d %d\n", static_cast<int>(getpid()),
                                         static_cast<int>(getpgrp()));
        const int fd = open(log, O_WRONLY | O_APPEND | O_CREAT, 0644);
        if (fd >= 0 && write(fd, line, static_cast<size_t>(length)) == length) close(fd);
    }
    sleep(600);
    _exit(0);
}
#endif

[[maybe_unused]] void setFlushToZeroAndDenormalsAreZero() {
    unsigned csr;
    asm volatile("stmxcsr %0" : "=m"(csr));
    csr |= 0x8040;
    asm volatile("ldmxcsr %0" : : "m"(csr));
}

[[maybe_unused]] void setX87SinglePrecision() {
    unsigned short word;
    asm volatile("fnstcw %0" : "=m"(word));
    word = static_cast<unsigned short>(word & ~0x300);
    asm volatile("fldcw %0" : : "m"(word));
}

}  // namespace

#ifdef CRASH_ON_LOAD
// Through a pointer the compiler cannot see is null, which it would drop.
int *volatile nullTarget = nullptr;
__attribute__((constructor)) static void crashOnLoad() { *nullTarget = 1; }
#endif

extern "C" {

SOAFFT_EXPORT uint32_t getCircuitSignature(void) { return 3; }

SOAFFT_EXPORT char *getCreatorSignature(char *buffer) {
    std::memcpy(buffer, "fftbench tests", 15);
    return buffer;
}

SOAFFT_EXPORT uint32_t getEntryCount(void) {
    uint32_t count = 0;
    for (const char *name : kNames) count += *name != '\0';
    return count;
}

SOAFFT_EXPORT void getEntrySpecs(EntrySpec *specs) {
    for (uint32_t slot = 0; slot < SOAFFT_SLOT_COUNT; ++slot) {
        const char *name = slot < kSlots ? kNames[slot] : "";
        std::memcpy(specs[slot].name, name, std::strlen(name) + 1);
        specs[slot].flags = *name ? 0x100 : 0x001;
    }
}

#ifndef OMIT_RUN_ENTRY
SOAFFT_EXPORT void runEntry(uint32_t entry, int32_t n, const float *srcRe, const float *srcIm,
                            float *dstRe, float *dstIm, float *, float *, int32_t loops) {
    if (entry == 9) {
        std::fputs("misbehaving slot 9 on stdout\n", stdout);
        std::fflush(stdout);
#ifdef _WIN32
        // And past the C run-time, on the process's standard output handle.
        const char line[] = "misbehaving slot 9 on the standard output handle\n";
        DWORD written = 0;
        WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line, sizeof line - 1, &written, nullptr);
#endif
        std::fputs("misbehaving slot 9 on stderr\n", stderr);
    }
    for (int32_t loop = 0; loop < loops; ++loop) {
        switch (entry) {
        case 0: *static_cast<volatile float *>(nullptr) = 1.0f; break;
        case 1: __builtin_trap();
        case 2: for (;;) asm volatile("");
        case 3: static_cast<volatile float *>(dstRe)[n] = 1.0f; break;
        case 4: static_cast<volatile float *>(dstIm)[-1] = 1.0f; break;
        case 5: std::memset(dstRe, 0, sizeof(float) * n); std::memset(dstIm, 0, sizeof(float) * n); break;
        case 6: const_cast<float *>(srcRe)[0] += 1.0f; break;
        case 7: case 9: case 10: case 11: plainDft(n, srcRe, srcIm, dstRe, dstIm); break;
#ifndef _WIN32
        case 8: forkSleeper(); plainDft(n, srcRe, srcIm, dstRe, dstIm); break;
#endif
        default: break;
        }
    }
    if (entry == 10) setFlushToZeroAndDenormalsAreZero();
    if (entry == 11) setX87SinglePrecision();
}
#endif

}  // extern "C"
