// The radix-4 networks with 32-byte registers (compiled with -mavx2, never
// -mfma: no product may be fused with a sum).
#include "kernels/radix4_isa_avx2.h"
#include "plugin/cpu_features.h"

namespace soafft {

const Radix4KernelSet kRadix4Avx2 = Radix4KernelsOfIsa::set("AVX2", cpuHasAvx2);

}  // namespace soafft
