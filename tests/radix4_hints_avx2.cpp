// The AVX2 build's radix-4 networks with recording hints (compiled like
// kernels/radix4_kernels_avx2.cpp).
#include "kernels/radix4_isa_avx2.h"
#include "plugin/cpu_features.h"
#include "radix4_hint_recording.h"

namespace soafft::test {

const Radix4KernelSet kRecordingAvx2 = Radix4KernelsOfIsa::set<RecordingPrefetch>("AVX2", cpuHasAvx2);

}  // namespace soafft::test
