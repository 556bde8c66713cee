// What the processor offers beyond the SSE2 baseline, asked once and in one
// place (CPUID, and XGETBV for the register state the system saves).
#pragma once

namespace soafft {

bool cpuHasAvx2();
bool cpuHasAvx512();

}  // namespace soafft
