// The AVX-512 build's radix-4 networks with recording hints (compiled like
// kernels/radix4_kernels_avx512.cpp).
#include "kernels/radix4_isa_avx512.h"
#include "plugin/cpu_features.h"
#include "radix4_hint_recording.h"

namespace soafft::test {

const Radix4KernelSet kRecordingAvx512 = Radix4KernelsOfIsa::set<RecordingPrefetch>("AVX-512", cpuHasAvx512DqVl);

}  // namespace soafft::test
