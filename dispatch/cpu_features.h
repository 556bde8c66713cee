// Processor detection, in this one place: which instruction sets of
// dispatch/isa.h the processor and the operating system run.
#pragma once

#include "dispatch/isa.h"

namespace soafft {

// True when the processor has every feature that code compiled for `isa`
// uses (AVX-512: F, DQ, VL and BW) and the system saves the registers.
bool processorRuns(Isa isa);

// The widest instruction set that processorRuns.
Isa widestIsaOfProcessor();

}  // namespace soafft
