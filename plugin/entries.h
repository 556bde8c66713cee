// The sixteen slots, one row each: what getEntrySpecs reports for slot k
// (name, flags) and what runEntry runs for it (a network family and one
// cache control, which pick the backend's copy and network), and describeSlot, which says in one line what
// that is on this processor under the caller's control state.
#pragma once

#include <cstdint>
#include <string>

#include "kernels/networks.h"
#include "plugin/backend.h"
#include "reorder/bit_reverse_copy.h"
#include "simd/cache_control.h"

namespace soafft {

inline constexpr std::uint32_t kSlotCount = 16;
inline constexpr std::uint32_t kNamedEntryCount = 8;
inline constexpr std::uint32_t kCircuitSignature = 3;
inline constexpr char kCreatorSignature[] = "Mowelt 2000/08/09";

// One of a backend's four copies, with the cache control it is built with
// and the name it goes by.
struct CopyRole {
    CacheControl control;
    BitReverseCopyFn BitReverseCopies::*copy;
    const char *name;
};

// A backend's radix-2 network (plain and cacheCtl null: it issues no hints,
// its entries' cache control is their copy's), or one of its three radix-4
// network families: the network without hints and the one with the hints
// of the family's cache control, each with the name it goes by.
struct NetworkRole {
    NetworkFn Radix4Networks::*plain;
    NetworkFn Radix4Networks::*cacheCtl;
    const char *name, *cacheCtlName;
    // The plain network's repetitions with the plain copy in one function,
    // where the backend has them (radix-2: null); the cache-control
    // member's with its copy, where it has them (null: copy and network
    // apart at every size).
    Radix4RepeatFn Radix4Networks::*plainRepeats;
    Radix4RepeatFn Radix4Networks::*cacheCtlRepeats = nullptr;
};

struct Entry {
    const char *name;     // NUL-terminated Shift-JIS
    std::uint32_t flags;  // 0x100 set in every named entry
    const char *runner;   // the runner's name, in ASCII, for reports
    // What each repetition runs (the empty slots: nothing): the copy built
    // with cacheControl, then the network of the family built with it. The
    // radix-2 entries also rearrange their twiddle table with their copy;
    // the radix-4 entries take the backend's radix-4 table.
    NetworkRole network;
    CacheControl cacheControl;
};

extern const Entry kEntries[kSlotCount];

// Runs slot `slot` with the pieces of `backend`: the table once, then copy
// and network `loops` times; slots 8 to 15 touch nothing. n is a supported
// size.
void runSlot(const Backend &backend, std::uint32_t slot, std::int32_t n, const float *srcRe,
             const float *srcIm, float *dstRe, float *dstIm, float *twRe, float *twIm,
             std::int32_t loops);

// True for the sizes the networks work on: powers of two from 16 on.
bool isSupportedSize(std::int32_t n);

// What runs for slot `slot` with `backend` under the calling thread's
// control state, in one line: runner, backend, copy, network, table and
// first pass. Not exported; the tests print it with their failures and
// `make bench` records it (soafft-slots).
std::string describeSlot(const Backend &backend, std::uint32_t slot);
// The same with the backend that runEntry runs.
std::string describeSlot(std::uint32_t slot);

}  // namespace soafft
