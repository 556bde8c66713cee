/*
 * Reads and reloads this thread's SSE control register and x87 control word with x86 inline
 * assembly, and describes in words which control fields differ between two snapshots. MXCSR
 * exception flags and x87 bits outside kX87Control are left out of the comparison.
 */
#include "host/measure/fp_control.h"

#include <cstdio>

namespace fftbench {
namespace {

constexpr std::uint32_t kMxcsrControl = 0xFFC0;  // bits 0-5 are exception flags
constexpr std::uint16_t kX87Control = 0x1F3F;    // masks, precision, rounding, infinity

constexpr std::uint32_t kFlushToZero = 1u << 15, kDenormalsAreZero = 1u << 6;
constexpr std::uint32_t kMxcsrMasks = 0x3Fu << 7, kX87Masks = 0x3F;

const char *roundingName(unsigned mode) {
    // The index is the two-bit rounding field, whose encoding MXCSR and the x87 control word
    // share.
    static const char *const names[] = {"to nearest", "down", "up", "toward zero"};
    return names[mode & 3];
}

const char *precisionName(unsigned field) {
    // The index is the two-bit x87 precision-control field.
    static const char *const names[] = {"24-bit", "reserved", "53-bit", "64-bit"};
    return names[field & 3];
}

void add(std::string &what, const std::string &part) { what += (what.empty() ? "" : ", ") + part; }

std::string mxcsrChanges(std::uint32_t before, std::uint32_t after) {
    std::string what;
    const std::uint32_t changed = before ^ after;
    // Only fields that differ are named, and each is described by its new value in after.
    if (changed & kFlushToZero) add(what, after & kFlushToZero ? "flush to zero" : "flush to zero off");
    if (changed & kDenormalsAreZero)
        add(what, after & kDenormalsAreZero ? "denormals are zero" : "denormals are zero off");
    // MXCSR rounding control is bits 13 and 14.
    if (changed & (3u << 13)) add(what, std::string("rounding ") + roundingName(after >> 13));
    if (changed & kMxcsrMasks) add(what, "exception masks");
    return what;
}

std::string x87Changes(std::uint16_t before, std::uint16_t after) {
    std::string what;
    const unsigned changed = before ^ after;
    // x87 precision control is bits 8 and 9, rounding bits 10 and 11.
    if (changed & (3u << 8)) add(what, std::string(precisionName(after >> 8)) + " precision");
    if (changed & (3u << 10)) add(what, std::string("rounding ") + roundingName(after >> 10));
    if (changed & kX87Masks) add(what, "exception masks");
    return what;
}

}  // namespace

FpControl readFpControl() {
    FpControl state;
    asm volatile("stmxcsr %0" : "=m"(state.mxcsr));
    asm volatile("fnstcw %0" : "=m"(state.x87));
    return state;
}

void restoreFpControl(const FpControl &state) {
    asm volatile("ldmxcsr %0" : : "m"(state.mxcsr));
    // Reloading MXCSR from a snapshot also brings back its exception flags, so flags the call
    // raised are cleared as well.
    asm volatile("fldcw %0" : : "m"(state.x87));
}

std::string describeFpControlChange(const FpControl &before, const FpControl &after) {
    std::string what;
    char text[96];
    if ((before.mxcsr ^ after.mxcsr) & kMxcsrControl) {
        std::snprintf(text, sizeof text, "MXCSR 0x%04x -> 0x%04x",
                      static_cast<unsigned>(before.mxcsr & kMxcsrControl),
                      static_cast<unsigned>(after.mxcsr & kMxcsrControl));
        const std::string why = mxcsrChanges(before.mxcsr, after.mxcsr);
        add(what, text + (why.empty() ? "" : " (" + why + ")"));
    }
    if ((before.x87 ^ after.x87) & kX87Control) {
        // Unlike MXCSR, the x87 word is shown whole, though only the bits in kX87Control decide
        // whether it changed.
        std::snprintf(text, sizeof text, "x87 control word 0x%04x -> 0x%04x", unsigned{before.x87},
                      unsigned{after.x87});
        const std::string why = x87Changes(before.x87, after.x87);
        add(what, text + (why.empty() ? "" : " (" + why + ")"));
    }
    return what;
}

}  // namespace fftbench
