// The AVX-512 backends (F, DQ, VL, BW): the pair vector passes, the pairs'
// 64-point leaf, the packed-double first pass and the copies' tiles in
// 64-byte registers.
#include "plugin/backend_of_isa.h"

namespace soafft::backends {
constinit const Backend avx512 = x86_64BackendOf<Isa::avx512>("avx512");
constinit const Backend x86_32::avx512 = x86_32BackendOf<Isa::avx512>("avx512_x86_32");
}  // namespace soafft::backends
