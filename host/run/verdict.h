// Judging an entry's run: what the child reported, or how it ended, becomes
// a status and a one-line reason. Only a checked, accurate result that wrote
// nothing outside its arrays and left the floating-point control state as it
// found it is a speed. What the child printed is told in the reason too.
#pragma once

#include "host/executor/outcome.h"
#include "host/results/results.h"

namespace fftbench {

// Fills status, detail and the figures of `result` from the outcome.
void judge(const ChildOutcome &outcome, double maxError, double timeoutSeconds,
           EntryResult &result);

}  // namespace fftbench
