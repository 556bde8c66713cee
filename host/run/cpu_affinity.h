// The CPUs fftbench may run on, and keeping the timed runs on one of them
// (--cpu): planning ahead uses them all, timing one.
#pragma once

namespace fftbench {

// The CPUs this process may run on.
int usableCpuCount();

// Throws UsageError unless this process may run on `cpu`.
void requireUsableCpu(int cpu);

// Keeps this process, and every child it starts from now on, on `cpu`.
// Throws UsageError when it may not run there.
void pinToCpu(int cpu);

}  // namespace fftbench
