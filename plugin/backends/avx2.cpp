// The AVX2 backends: the pair vector passes and the packed-double first pass
// in 32-byte registers.
#include "plugin/backend_of_isa.h"

namespace soafft::backends {
constinit const Backend avx2 = x86_64BackendOf<Isa::avx2>("avx2");
constinit const Backend x86_32::avx2 = x86_32BackendOf<Isa::avx2>("avx2_x86_32");
}  // namespace soafft::backends
