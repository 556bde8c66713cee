// What the processor offers beyond the SSE2 baseline, asked once and in one
// place (CPUID, and XGETBV for the register state the system saves).
#pragma once

namespace soafft {

bool cpuHasAvx2();
bool cpuHasAvx512();
// AVX-512 with the DQ and VL extensions (the radix-4 kernels' AVX-512 build).
bool cpuHasAvx512DqVl();

}  // namespace soafft
