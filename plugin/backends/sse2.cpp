// The SSE2 backends: every network and copy in 16-byte registers.
#include "plugin/backend_of_isa.h"

namespace soafft::backends {
constinit const Backend sse2 = x86_64BackendOf<Isa::sse2>("sse2");
constinit const Backend x86_32::sse2 = x86_32BackendOf<Isa::sse2>("sse2_x86_32");
}  // namespace soafft::backends
