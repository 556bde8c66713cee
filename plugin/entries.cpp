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

// The backend's copies by the cache control each is built with
// (reorder/bit_reverse_copies_of.h).
constexpr CopyRole kCopies[] = {
    {kNoCacheControl, &BitReverseCopies::plain, "bitReverseCopy"},
    {kSSECacheCtl, &BitReverseCopies::sseCacheCtl, "bitReverseCopy_SSECacheCtl"},
    {k3DNCacheCtl, &BitReverseCopies::cacheCtl3DN, "bitReverseCopy_3DNCacheCtl"},
    {k3DNECacheCtl, &BitReverseCopies::cacheCtl3DNE, "bitReverseCopy_3DNECacheCtl"},
};

// The copy built with `control`; null where none is.
constexpr const CopyRole *copyOf(CacheControl control) {
    for (const CopyRole &role : kCopies)
        if (role.control == control) return &role;
    return nullptr;
}

// The radix-4 families' cache-control members are built with the control
// of their schedule (kernels/radix4_kernels.h), which their entries name.
constexpr NetworkRole kRadix2Network{nullptr, nullptr, "difRadix2_SSE", "difRadix2_SSE", nullptr};
constexpr NetworkRole kSseNetworks{&Radix4Networks::sse, &Radix4Networks::sseCacheCtl,
                                   "difRadix4_SSE", "difRadix4_SSECacheCtl",
                                   &Radix4Networks::sseRepeats};
constexpr NetworkRole k3DNNetworks{&Radix4Networks::pairs3DN, &Radix4Networks::pairs3DNCacheCtl,
                                   "difRadix4_3DN", "difRadix4_3DNCacheCtl",
                                   &Radix4Networks::pairs3DNRepeats,
                                   &Radix4Networks::pairs3DNCacheCtlRepeats};
constexpr NetworkRole k3DNENetworks{&Radix4Networks::pairs3DNE,
                                    &Radix4Networks::pairs3DNECacheCtl, "difRadix4_3DNE",
                                    "difRadix4_3DNECacheCtl", &Radix4Networks::pairs3DNERepeats,
                                    &Radix4Networks::pairs3DNECacheCtlRepeats};

constexpr Entry kEmptySlot{.name = "", .flags = kFlagsEmpty, .runner = "runEmptySlot",
                           .network = {}, .cacheControl = kNoCacheControl};

bool isEmpty(const Entry &entry) { return entry.network.name == nullptr; }

// The network an entry runs: the family's member with or without hints.
NetworkFn Radix4Networks::*radix4MemberOf(const Entry &entry) {
    return entry.cacheControl == kNoCacheControl ? entry.network.plain : entry.network.cacheCtl;
}
const char *networkNameOf(const Entry &entry) {
    return entry.cacheControl == kNoCacheControl ? entry.network.name : entry.network.cacheCtlName;
}
// The backend's repetitions of copy and network in one trip for the entry,
// with the entry's cache control; null where it has none.
Radix4RepeatFn radix4RepeatsOf(const Backend &backend, const Entry &entry) {
    Radix4RepeatFn Radix4Networks::*member = entry.cacheControl == kNoCacheControl
                                                 ? entry.network.plainRepeats
                                                 : entry.network.cacheCtlRepeats;
    return member == nullptr ? nullptr : backend.radix4.*member;
}

}  // namespace

constexpr Entry kEntries[kSlotCount] = {
    {.name = SOAFFT_FREQUENCY "/" SOAFFT_RADIX "2/" SOAFFT_BUTTERFLY "5/SOA/SSE",
     .flags = kFlagsSSE, .runner = "runRadix2_SSE",
     .network = kRadix2Network, .cacheControl = kNoCacheControl},
    {.name = SOAFFT_FREQUENCY "/" SOAFFT_RADIX "2/" SOAFFT_BUTTERFLY "5/SOA/SSE/" SOAFFT_CACHE_CONTROL,
     .flags = kFlagsSSE, .runner = "runRadix2_SSECacheCtl",
     .network = kRadix2Network, .cacheControl = kSSECacheCtl},
    {.name = SOAFFT_FREQUENCY "/" SOAFFT_RADIX "4/SOA/SSE",
     .flags = kFlagsSSE, .runner = "runRadix4_SSE",
     .network = kSseNetworks, .cacheControl = kNoCacheControl},
    {.name = SOAFFT_FREQUENCY "/" SOAFFT_RADIX "4/SOA/SSE/" SOAFFT_CACHE_CONTROL,
     .flags = kFlagsSSE, .runner = "runRadix4_SSECacheCtl",
     .network = kSseNetworks, .cacheControl = kSSECacheCtl},
    {.name = SOAFFT_FREQUENCY "/" SOAFFT_RADIX "4/SOA/3DN",
     .flags = kFlags3DNow, .runner = "runRadix4_3DN",
     .network = k3DNNetworks, .cacheControl = kNoCacheControl},
    {.name = SOAFFT_FREQUENCY "/" SOAFFT_RADIX "4/SOA/3DN/" SOAFFT_CACHE_CONTROL,
     .flags = kFlags3DNow, .runner = "runRadix4_3DNCacheCtl",
     .network = k3DNNetworks, .cacheControl = k3DNCacheCtl},
    {.name = SOAFFT_FREQUENCY "/" SOAFFT_RADIX "4/SOA/3DNE",
     .flags = kFlags3DNowExt, .runner = "runRadix4_3DNE",
     .network = k3DNENetworks, .cacheControl = kNoCacheControl},
    {.name = SOAFFT_FREQUENCY "/" SOAFFT_RADIX "4/SOA/3DNE/" SOAFFT_CACHE_CONTROL,
     .flags = kFlags3DNowExt, .runner = "runRadix4_3DNECacheCtl",
     .network = k3DNENetworks, .cacheControl = k3DNECacheCtl},
    kEmptySlot, kEmptySlot, kEmptySlot, kEmptySlot,
    kEmptySlot, kEmptySlot, kEmptySlot, kEmptySlot,
};

// Every named entry's cache control has its copy.
static_assert([] {
    for (const Entry &entry : kEntries)
        if (entry.network.name != nullptr && copyOf(entry.cacheControl) == nullptr) return false;
    return true;
}());

void runSlot(const Backend &backend, std::uint32_t slot, std::int32_t n, const float *srcRe,
             const float *srcIm, float *dstRe, float *dstIm, float *twRe, float *twIm,
             std::int32_t loops) {
    if (slot >= kSlotCount) return;
    const Entry &entry = kEntries[slot];
    if (isEmpty(entry)) return;
    const BitReverseCopyFn copy = backend.copies.*copyOf(entry.cacheControl)->copy;
    const auto count = static_cast<std::uint32_t>(n);
    NetworkFn network;
    // The table once: the radix-2 table's lower half rearranged by the
    // entry's own copy, or the radix-4 table built.
    if (entry.network.plain == nullptr) {
        reorderRadix2Twiddles(count, twRe, twIm, copy);
        network = backend.radix2;
        if (entry.cacheControl == kNoCacheControl && backend.radix2Repeats != nullptr &&
            backend.radix2Repeats(count, srcRe, srcIm, dstRe, dstIm, twRe, twIm, loops))
            return;
    } else {
        backend.radix4Table(count, twRe, twIm);
        network = backend.radix4.*radix4MemberOf(entry);
        // An entry whose backend repeats copy and network in one trip at
        // this size (with the entry's hints).
        const Radix4RepeatFn repeats = radix4RepeatsOf(backend, entry);
        if (repeats != nullptr && repeats(count, srcRe, srcIm, dstRe, dstIm, twRe, twIm, loops))
            return;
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
    char text[256];
    std::snprintf(text, sizeof text, pattern, args...);
    return text;
}

std::string tableOf(const Backend &backend, const NetworkRole &network) {
    if (network.plain == nullptr) return "the caller's upper half, reordered by the copy";
    if (backend.radix4Table == buildRadix4TwiddlesX87) return "built with x87 fsin and fcos";
    if (backend.radix4Table == prepareRadix4Twiddles && radix4TableIsStored())
        return "copied from the per-process store";
    return format("built with double sin and cos (MXCSR 0x%04X)", unsigned{readMxcsr()});
}

std::string firstPassOf(const Backend &backend, const NetworkRole &network) {
    const Radix4NetworkShape &shape = backend.radix4.shape;
    if (network.plain == nullptr) return "none, radix-2 passes throughout";
    if (network.plain == &Radix4Networks::sse) {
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

// Where the network runs 32 points whole in 32-byte registers
// (kernels/radix4_network32.h): the pair networks, and the SSE network
// without cache control.
std::string wholeAt32Of(const Backend &backend, const Entry &entry) {
    if (entry.network.plain == nullptr || !backend.radix4.shape.wholeAt32) return "";
    if (entry.network.plain == &Radix4Networks::sse && entry.cacheControl != kNoCacheControl) return "";
    return "; at 32 points the network whole in 32-byte registers, both 16-point halves side by side";
}

// Where copy and network run as one trip (kernels/radix4_chunk_lanes_avx512.h).
std::string oneTripOf(const Backend &backend, const Entry &entry) {
    if (entry.network.plain == nullptr) {
        if (entry.cacheControl != kNoCacheControl || backend.radix2Repeats == nullptr) return "";
        return format("; from %u to %u points copy and the passes inside each chunk (the spans "
                      "below its size) in one trip, a 2- to 64-point chunk per lane",
                      unsigned{backend.radix2OneTripFrom}, unsigned{backend.radix2OneTripTo}) +
               format("; up to %u points the other spans in registers too, from 1024 the "
                      "spans from 64 on three or four at a time in registers",
                      unsigned{backend.radix2WholeTo});
    }
    const Radix4NetworkShape &shape = backend.radix4.shape;
    if (radix4RepeatsOf(backend, entry) == nullptr) return "";
    const char *hints = entry.cacheControl == kNoCacheControl
                            ? ""
                            : " (the copy's and the network's hints, each line as often as apart)";
    return format("; at %u points the copy's registers straight into the whole network",
                  unsigned{shape.copyIntoNetworkAt}) +
           format("; at %u and %u points the copy straight into the 64-point leaf's registers "
                  "(at %u the final radix-2 pass in them too)",
                  unsigned{shape.leafWholeFrom}, unsigned{shape.leafWholeTo},
                  unsigned{shape.leafWholeTo}) +
           format("; from %u to %u points copy and every pass in registers, the first two a "
                  "16-point chunk per lane",
                  unsigned{shape.wholeFrom}, unsigned{shape.wholeTo}) +
           format("; from %u to %u points copy and first three passes in one trip, a 64-point "
                  "chunk per lane, the vector passes after it two at a time in registers",
                  unsigned{shape.oneTripFrom}, unsigned{shape.oneTripTo}) +
           hints;
}

}  // namespace

std::string describeSlot(const Backend &backend, std::uint32_t slot) {
    if (slot >= kSlotCount) return format("slot %u: no slot, runs nothing", unsigned{slot});
    const Entry &entry = kEntries[slot];
    if (isEmpty(entry)) return format("slot %u %s: runs nothing", unsigned{slot}, entry.runner);
    return format("slot %u %s: backend %s; copy %s; network %s; ", unsigned{slot}, entry.runner,
                  backend.name, copyOf(entry.cacheControl)->name, networkNameOf(entry)) +
           "table: " + tableOf(backend, entry.network) +
           "; first pass: " + firstPassOf(backend, entry.network) + wholeAt32Of(backend, entry) +
           oneTripOf(backend, entry);
}

std::string describeSlot(std::uint32_t slot) { return describeSlot(chosenBackend(), slot); }

}  // namespace soafft
