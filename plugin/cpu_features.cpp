#include "plugin/cpu_features.h"

namespace soafft {

// __builtin_cpu_supports reads the features that the run-time start-up found
// with CPUID and checked against XGETBV, so a feature is reported only when
// the operating system also saves its registers.
bool cpuHasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

bool cpuHasAvx512() {
    static const bool has = __builtin_cpu_supports("avx512f");
    return has;
}

bool cpuHasAvx512DqVl() {
    static const bool has = __builtin_cpu_supports("avx512f") &&
                            __builtin_cpu_supports("avx512dq") &&
                            __builtin_cpu_supports("avx512vl");
    return has;
}

}  // namespace soafft
