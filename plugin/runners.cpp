#include "plugin/runners.h"

#include "kernels/networks.h"
#include "plugin/twiddles.h"
#include "reorder/bit_reverse_copy.h"

namespace soafft {
namespace {

// Repeats one transform: the copy of the unchanged source into dst in
// bit-reversed order, then the network in place. The table is ready.
inline void repeatTransform(std::int32_t n, const float *srcRe, const float *srcIm, float *dstRe,
                            float *dstIm, const float *twRe, const float *twIm,
                            std::int32_t loops, BitReverseCopyFn copy, NetworkFn network) {
    const auto count = static_cast<std::uint32_t>(n);
    for (std::int32_t i = 0; i < loops; ++i) {
        copy(count, srcRe, srcIm, dstRe, dstIm);
        network(count, dstRe, dstIm, twRe, twIm);
    }
}

template <BitReverseCopyFn Copy>
void runRadix2(std::int32_t n, const float *srcRe, const float *srcIm, float *dstRe,
               float *dstIm, float *twRe, float *twIm, std::int32_t loops) {
    reorderRadix2Twiddles(static_cast<std::uint32_t>(n), twRe, twIm, Copy);
    repeatTransform(n, srcRe, srcIm, dstRe, dstIm, twRe, twIm, loops, Copy, difRadix2_SSE);
}

template <BitReverseCopyFn Copy, NetworkFn Network>
void runRadix4(std::int32_t n, const float *srcRe, const float *srcIm, float *dstRe,
               float *dstIm, float *twRe, float *twIm, std::int32_t loops) {
    prepareRadix4Twiddles(static_cast<std::uint32_t>(n), twRe, twIm);
    repeatTransform(n, srcRe, srcIm, dstRe, dstIm, twRe, twIm, loops, Copy, Network);
}

}  // namespace

#define SOAFFT_RUNNER_ARGS                                                                     \
    std::int32_t n, const float *srcRe, const float *srcIm, float *dstRe, float *dstIm,       \
        float *twRe, float *twIm, std::int32_t loops
#define SOAFFT_FORWARD n, srcRe, srcIm, dstRe, dstIm, twRe, twIm, loops

void runRadix2_SSE(SOAFFT_RUNNER_ARGS) { runRadix2<bitReverseCopy>(SOAFFT_FORWARD); }
void runRadix2_SSECacheCtl(SOAFFT_RUNNER_ARGS) {
    runRadix2<bitReverseCopy_SSECacheCtl>(SOAFFT_FORWARD);
}
void runRadix4_SSE(SOAFFT_RUNNER_ARGS) {
    runRadix4<bitReverseCopy, difRadix4_SSE>(SOAFFT_FORWARD);
}
void runRadix4_SSECacheCtl(SOAFFT_RUNNER_ARGS) {
    runRadix4<bitReverseCopy_SSECacheCtl, difRadix4_SSECacheCtl>(SOAFFT_FORWARD);
}
void runRadix4_3DN(SOAFFT_RUNNER_ARGS) {
    runRadix4<bitReverseCopy, difRadix4_3DN>(SOAFFT_FORWARD);
}
void runRadix4_3DNCacheCtl(SOAFFT_RUNNER_ARGS) {
    runRadix4<bitReverseCopy_3DNCacheCtl, difRadix4_3DNCacheCtl>(SOAFFT_FORWARD);
}
void runRadix4_3DNE(SOAFFT_RUNNER_ARGS) {
    runRadix4<bitReverseCopy, difRadix4_3DNE>(SOAFFT_FORWARD);
}
void runRadix4_3DNECacheCtl(SOAFFT_RUNNER_ARGS) {
    runRadix4<bitReverseCopy_3DNECacheCtl, difRadix4_3DNECacheCtl>(SOAFFT_FORWARD);
}
void runEmptySlot(SOAFFT_RUNNER_ARGS) {
    (void)n, (void)srcRe, (void)srcIm, (void)dstRe, (void)dstIm, (void)twRe, (void)twIm,
        (void)loops;
}

#undef SOAFFT_RUNNER_ARGS
#undef SOAFFT_FORWARD

const RunnerFn kRunnerTable[kSlotCount] = {
    runRadix2_SSE, runRadix2_SSECacheCtl, runRadix4_SSE, runRadix4_SSECacheCtl,
    runRadix4_3DN, runRadix4_3DNCacheCtl, runRadix4_3DNE, runRadix4_3DNECacheCtl,
    runEmptySlot,  runEmptySlot,          runEmptySlot,  runEmptySlot,
    runEmptySlot,  runEmptySlot,          runEmptySlot,  runEmptySlot,
};

bool isSupportedSize(std::int32_t n) { return n >= 16 && (n & (n - 1)) == 0; }

}  // namespace soafft
