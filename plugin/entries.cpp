#include "plugin/entries.h"

#include <cstdio>

#include "x86/control_state.h"
#include "plugin/twiddles.h"

namespace soafft {
namespace {

// The names are Shift-JIS and written as byte escapes so that the encoding of
// this file cannot change them. Words, each followed by '/' where it is not last:
//   frequency      \x8E\xFC\x94\x67\x90\x94
//   radix          \x8A\xEE\x90\x94
//   butterfly      \x83\x6F\x83\x5E\x83\x74\x83\x89\x83\x43
//   cache control  \x83\x4C\x83\x83\x83\x62\x83\x56\x83\x85\x90\xA7\x8C\xE4
#define SOAFFT_FREQUENCY "\x8E\xFC\x94\x67\x90\x94"
#define SOAFFT_RADIX "\x8A\xEE\x90\x94"
#define SOAFFT_BUTTERFLY "\x83\x6F\x83\x5E\x83\x74\x83\x89\x83\x43"
#define SOAFFT_CACHE_CONTROL "\x83\x4C\x83\x83\x83\x62\x83\x56\x83\x85\x90\xA7\x8C\xE4"

constexpr std::uint32_t kFlagsSSE = 0x108;
constexpr std::uint32_t kFlags3DNow = 0x104;
constexpr std::uint32_t kFlags3DNowExt = 0x140;
constexpr std::uint32_t kFlagsEmpty = 0x001;

constexpr CopyRole kPlainCopy{&BitReverseCopies::plain, "bitReverseCopy"};
constexpr CopyRole kSseCacheCtlCopy{&BitReverseCopies::sseCacheCtl, "bitReverseCopy_SSECacheCtl"};
constexpr CopyRole k3DNCacheCtlCopy{&BitReverseCopies::cacheCtl3DN, "bitReverseCopy_3DNCacheCtl"};
constexpr CopyRole k3DNECacheCtlCopy{&BitReverseCopies::cacheCtl3DNE,
                                     "bitReverseCopy_3DNECacheCtl"};

constexpr NetworkRole kRadix2Network{nullptr, "difRadix2_SSE"};
constexpr NetworkRole kSseNetwork{&Radix4Networks::sse, "difRadix4_SSE"};
constexpr NetworkRole kSseCacheCtlNetwork{&Radix4Networks::sseCacheCtl, "difRadix4_SSECacheCtl"};
constexpr NetworkRole k3DNNetwork{&Radix4Networks::pairs3DN, "difRadix4_3DN"};
constexpr NetworkRole k3DNCacheCtlNetwork{&Radix4Networks::pairs3DNCacheCtl,
                                          "difRadix4_3DNCacheCtl"};
constexpr NetworkRole k3DNENetwork{&Radix4Networks::pairs3DNE, "difRadix4_3DNE"};
constexpr NetworkRole k3DNECacheCtlNetwork{&Radix4Networks::pairs3DNECacheCtl,
                                           "difRadix4_3DNECacheCtl"};

constexpr Entry kEmptySlot{.name = "", .flags = kFlagsEmpty, .runner = "runEmptySlot",
                           .copy = {}, .network = {}};

}  // namespace

const Entry kEntries[kSlotCount] = {
    {.name = SOAFFT_FREQUENCY "/" SOAFFT_RADIX "2/" SOAFFT_BUTTERFLY "5/SOA/SSE",
     .flags = kFlagsSSE, .runner = "runRadix2_SSE",
     .copy = kPlainCopy, .network = kRadix2Network},
    {.name = SOAFFT_FREQUENCY "/" SOAFFT_RADIX "2/" SOAFFT_BUTTERFLY "5/SOA/SSE/" SOAFFT_CACHE_CONTROL,
     .flags = kFlagsSSE, .runner = "runRadix2_SSECacheCtl",
     .copy = kSseCacheCtlCopy, .network = kRadix2Network},
    {.name = SOAFFT_FREQUENCY "/" SOAFFT_RADIX "4/SOA/SSE",
     .flags = kFlagsSSE, .runner = "runRadix4_SSE",
     .copy = kPlainCopy, .network = kSseNetwork},
    {.name = SOAFFT_FREQUENCY "/" SOAFFT_RADIX "4/SOA/SSE/" SOAFFT_CACHE_CONTROL,
     .flags = kFlagsSSE, .runner = "runRadix4_SSECacheCtl",
     .copy = kSseCacheCtlCopy, .network = kSseCacheCtlNetwork},
    {.name = SOAFFT_FREQUENCY "/" SOAFFT_RADIX "4/SOA/3DN",
     .flags = kFlags3DNow, .runner = "runRadix4_3DN",
     .copy = kPlainCopy, .network = k3DNNetwork},
    {.name = SOAFFT_FREQUENCY "/" SOAFFT_RADIX "4/SOA/3DN/" SOAFFT_CACHE_CONTROL,
     .flags = kFlags3DNow, .runner = "runRadix4_3DNCacheCtl",
     .copy = k3DNCacheCtlCopy, .network = k3DNCacheCtlNetwork},
    {.name = SOAFFT_FREQUENCY "/" SOAFFT_RADIX "4/SOA/3DNE",
     .flags = kFlags3DNowExt, .runner = "runRadix4_3DNE",
     .copy = kPlainCopy, .network = k3DNENetwork},
    {.name = SOAFFT_FREQUENCY "/" SOAFFT_RADIX "4/SOA/3DNE/" SOAFFT_CACHE_CONTROL,
     .flags = kFlags3DNowExt, .runner = "runRadix4_3DNECacheCtl",
     .copy = k3DNECacheCtlCopy, .network = k3DNECacheCtlNetwork},
    kEmptySlot, kEmptySlot, kEmptySlot, kEmptySlot,
    kEmptySlot, kEmptySlot, kEmptySlot, kEmptySlot,
};

void runSlot(const Backend &backend, std::uint32_t slot, std::int32_t n, const float *srcRe,
             const float *srcIm, float *dstRe, float *dstIm, float *twRe, float *twIm,
             std::int32_t loops) {
    if (slot >= kSlotCount) return;
    const Entry &entry = kEntries[slot];
    if (entry.copy.copy == nullptr) return;  // an empty slot
    const BitReverseCopyFn copy = backend.copies.*entry.copy.copy;
    const auto count = static_cast<std::uint32_t>(n);
    NetworkFn network;
    // The table once: the radix-2 table's lower half rearranged by the
    // entry's own copy, or the radix-4 table built.
    if (entry.network.radix4 == nullptr) {
        reorderRadix2Twiddles(count, twRe, twIm, copy);
        network = backend.radix2;
    } else {
        backend.radix4Table(count, twRe, twIm);
        network = backend.radix4.*entry.network.radix4;
    }
    // Then the copy of the unchanged source into dst in bit-reversed order
    // and the network in place, `loops` times.
    for (std::int32_t i = 0; i < loops; ++i) {
        copy(count, srcRe, srcIm, dstRe, dstIm);
        network(count, dstRe, dstIm, twRe, twIm);
    }
}

bool isSupportedSize(std::int32_t n) { return n >= 16 && (n & (n - 1)) == 0; }

namespace {

// printf into a string. Not std::to_string: its digit table is a unique
// global symbol, which the plug-in would export and which would keep it
// from ever being unloaded.
template <class... Args>
std::string format(const char *pattern, Args... args) {
    char text[160];
    std::snprintf(text, sizeof text, pattern, args...);
    return text;
}

std::string tableOf(const Backend &backend, const NetworkRole &network) {
    if (network.radix4 == nullptr) return "the caller's upper half, reordered by the copy";
    if (backend.radix4Table == buildRadix4TwiddlesX87) return "built with x87 fsin and fcos";
    if (backend.radix4Table == prepareRadix4Twiddles && radix4TableIsStored())
        return "copied from the per-process store";
    return format("built with double sin and cos (MXCSR 0x%04X)", unsigned{readMxcsr()});
}

std::string firstPassOf(const Backend &backend, const NetworkRole &network) {
    const Radix4NetworkShape &shape = backend.radix4.shape;
    if (network.radix4 == nullptr) return "none, radix-2 passes throughout";
    if (network.radix4 == &Radix4Networks::sse || network.radix4 == &Radix4Networks::sseCacheCtl) {
        if (backend.sseFirstPass == SseFirstPass::x87WhereNeeded && !doubleArithmeticMatchesX87())
            return format("x87 (x87 control 0x%04X, MXCSR 0x%04X)", unsigned{readX87Control()},
                          unsigned{readMxcsr()});
        return format("packed double, %u blocks of four points a step",
                      unsigned{shape.firstPassDoubleBlocks});
    }
    if (shape.pairLeafPoints > 16)
        return format("in the %u-point leaf, %u floats a register (the 16-point leaf where the "
                      "radix-4 blocks are smaller)",
                      unsigned{shape.pairLeafPoints}, unsigned{shape.pairFloats});
    return format("in the 16-point leaf, %u floats a register", unsigned{shape.pairFloats});
}

}  // namespace

std::string describeSlot(const Backend &backend, std::uint32_t slot) {
    if (slot >= kSlotCount) return format("slot %u: no slot, runs nothing", unsigned{slot});
    const Entry &entry = kEntries[slot];
    if (entry.copy.copy == nullptr) return format("slot %u %s: runs nothing", unsigned{slot}, entry.runner);
    return format("slot %u %s: backend %s; copy %s; network %s; ", unsigned{slot}, entry.runner,
                  backend.name, entry.copy.name, entry.network.name) +
           "table: " + tableOf(backend, entry.network) +
           "; first pass: " + firstPassOf(backend, entry.network);
}

std::string describeSlot(std::uint32_t slot) { return describeSlot(chosenBackend(), slot); }

}  // namespace soafft
