// The radix-4 networks with 64-byte registers (compiled with -mavx512f
// -mavx512dq -mavx512vl; no product is fused with a sum, see CMakeLists.txt).
#include "kernels/radix4_isa_avx512.h"
#include "plugin/cpu_features.h"

namespace soafft {

const Radix4KernelSet kRadix4Avx512 = Radix4KernelsOfIsa::set("AVX-512", cpuHasAvx512DqVl);

}  // namespace soafft
