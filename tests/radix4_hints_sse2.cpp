// The SSE2 build's radix-4 networks with recording hints (compiled like
// kernels/radix4_kernels_sse2.cpp).
#include "kernels/radix4_isa_sse2.h"
#include "radix4_hint_recording.h"

namespace soafft::test {

const Radix4KernelSet kRecordingSse2 = Radix4KernelsOfIsa::set<RecordingPrefetch>("SSE2", [] { return true; });

}  // namespace soafft::test
