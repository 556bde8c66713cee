// On POSIX: a SIGSEGV/SIGBUS handler that recognises an access in a guard
// page of an ArraySet, for fftbench's child processes and for the POSIX
// build of fftbench-runner alike.
#pragma once

#include "host/measure/guarded_arrays.h"

namespace fftbench {

// Called from the signal handler with where the access was, the signal, and
// whether it was a write (1), a read (0) or unknown (-1). It must only do
// what a signal handler may, and should end the process; if it returns, the
// process dies of the signal.
using GuardFaultReport = void (*)(const FaultPlace &place, int signal, int write);

// Installs the handler, on a stack of its own. A fault anywhere else than in
// a guard page ends the process by its signal, as without the handler.
void installGuardFaultTrap(GuardFaultReport report);

}  // namespace fftbench
