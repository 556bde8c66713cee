// What a report records of the machine it was measured on.
#pragma once

#include "host/results/results.h"

namespace fftbench {

// The processor's model name and the instruction sets that matter to FFT
// code (from /proc/cpuinfo), the CPU count, and the SOAFFT_ISA cap in force.
MachineInfo describeMachine();

}  // namespace fftbench
