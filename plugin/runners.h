// The runners behind the sixteen slots: each prepares its entry's twiddle
// table once and then repeats copy + network `loops` times.
#pragma once

#include <cstdint>

#include "plugin/entry_table.h"

namespace soafft {

using RunnerFn = void (*)(std::int32_t n, const float *srcRe, const float *srcIm, float *dstRe,
                          float *dstIm, float *twRe, float *twIm, std::int32_t loops);

void runRadix2_SSE(std::int32_t n, const float *srcRe, const float *srcIm, float *dstRe,
                   float *dstIm, float *twRe, float *twIm, std::int32_t loops);
void runRadix2_SSECacheCtl(std::int32_t n, const float *srcRe, const float *srcIm, float *dstRe,
                           float *dstIm, float *twRe, float *twIm, std::int32_t loops);
void runRadix4_SSE(std::int32_t n, const float *srcRe, const float *srcIm, float *dstRe,
                   float *dstIm, float *twRe, float *twIm, std::int32_t loops);
void runRadix4_SSECacheCtl(std::int32_t n, const float *srcRe, const float *srcIm, float *dstRe,
                           float *dstIm, float *twRe, float *twIm, std::int32_t loops);
void runRadix4_3DN(std::int32_t n, const float *srcRe, const float *srcIm, float *dstRe,
                   float *dstIm, float *twRe, float *twIm, std::int32_t loops);
void runRadix4_3DNCacheCtl(std::int32_t n, const float *srcRe, const float *srcIm, float *dstRe,
                           float *dstIm, float *twRe, float *twIm, std::int32_t loops);
void runRadix4_3DNE(std::int32_t n, const float *srcRe, const float *srcIm, float *dstRe,
                    float *dstIm, float *twRe, float *twIm, std::int32_t loops);
void runRadix4_3DNECacheCtl(std::int32_t n, const float *srcRe, const float *srcIm,
                            float *dstRe, float *dstIm, float *twRe, float *twIm,
                            std::int32_t loops);
// Slots 8 to 15: touches nothing.
void runEmptySlot(std::int32_t n, const float *srcRe, const float *srcIm, float *dstRe,
                  float *dstIm, float *twRe, float *twIm, std::int32_t loops);

extern const RunnerFn kRunnerTable[kSlotCount];

// True for the sizes the networks are defined for: powers of two from 16 on.
bool isSupportedSize(std::int32_t n);

}  // namespace soafft
