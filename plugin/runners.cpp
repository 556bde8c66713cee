#include "plugin/runners.h"

#include "plugin/twiddles.h"

namespace soafft {
namespace {

// What a named slot runs: one of the backend's copies, and either the
// radix-2 network (radix4 null) or one of its radix-4 networks.
struct SlotPieces {
    BitReverseCopyFn BitReverseCopies::*copy;
    NetworkFn Radix4Networks::*radix4;
};

constexpr SlotPieces kSlotPieces[kNamedEntryCount] = {
    {&BitReverseCopies::plain, nullptr},
    {&BitReverseCopies::sseCacheCtl, nullptr},
    {&BitReverseCopies::plain, &Radix4Networks::sse},
    {&BitReverseCopies::sseCacheCtl, &Radix4Networks::sseCacheCtl},
    {&BitReverseCopies::plain, &Radix4Networks::pairs3DN},
    {&BitReverseCopies::cacheCtl3DN, &Radix4Networks::pairs3DNCacheCtl},
    {&BitReverseCopies::plain, &Radix4Networks::pairs3DNE},
    {&BitReverseCopies::cacheCtl3DNE, &Radix4Networks::pairs3DNECacheCtl},
};

}  // namespace

void runSlot(const Backend &backend, std::uint32_t entry, std::int32_t n, const float *srcRe,
             const float *srcIm, float *dstRe, float *dstIm, float *twRe, float *twIm,
             std::int32_t loops) {
    if (entry >= kNamedEntryCount) return;
    const SlotPieces &pieces = kSlotPieces[entry];
    const BitReverseCopyFn copy = backend.copies.*pieces.copy;
    const auto count = static_cast<std::uint32_t>(n);
    NetworkFn network;
    // The table once: the radix-2 table's lower half rearranged by the
    // entry's own copy, or the radix-4 table built.
    if (pieces.radix4 == nullptr) {
        reorderRadix2Twiddles(count, twRe, twIm, copy);
        network = backend.radix2;
    } else {
        backend.radix4Table(count, twRe, twIm);
        network = backend.radix4.*pieces.radix4;
    }
    // Then the copy of the unchanged source into dst in bit-reversed order
    // and the network in place, `loops` times.
    for (std::int32_t i = 0; i < loops; ++i) {
        copy(count, srcRe, srcIm, dstRe, dstIm);
        network(count, dstRe, dstIm, twRe, twIm);
    }
}

bool isSupportedSize(std::int32_t n) { return n >= 16 && (n & (n - 1)) == 0; }

}  // namespace soafft
