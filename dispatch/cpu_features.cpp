#include "dispatch/cpu_features.h"

namespace soafft {
namespace {

// __builtin_cpu_supports reads the features that the run-time start-up found
// with CPUID and checked against XGETBV, so a feature is reported only when
// the operating system also saves its registers.
bool hasAvx2() { return __builtin_cpu_supports("avx2"); }

// The AVX-512 compilations use F, DQ, VL and BW (-mavx512f -mavx512dq
// -mavx512vl -mavx512bw), so all four are asked for, for every piece.
bool hasAvx512() {
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
           __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512bw");
}

}  // namespace

bool processorRuns(Isa isa) {
    static const bool avx2 = hasAvx2();
    static const bool avx512 = avx2 && hasAvx512();
    switch (isa) {
    case Isa::sse2: return true;
    case Isa::avx2: return avx2;
    case Isa::avx512: return avx512;
    }
    return false;
}

Isa widestIsaOfProcessor() {
    Isa widest = Isa{};
    for (int i = 0; i < kIsaCount; ++i)
        if (processorRuns(static_cast<Isa>(i))) widest = static_cast<Isa>(i);
    return widest;
}

}  // namespace soafft
