/*
 * Reads and narrows this process's CPU affinity with sched_getaffinity and sched_setaffinity.
 * pinToCpu checks the CPU with requireUsableCpu first, so both kinds of failure reach the caller
 * as UsageError.
 */
#include "host/run/cpu_affinity.h"

#include <sched.h>

#include <algorithm>

#include <fmt/format.h>

#include "host/measure/run_settings.h"

namespace fftbench {

int usableCpuCount() {
    cpu_set_t set;
    // A failed query counts as one CPU, and max keeps the count at least 1 in any case.
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return std::max(1, CPU_COUNT(&set));
}

void requireUsableCpu(int cpu) {
    cpu_set_t set;
    if (cpu < 0 || cpu >= CPU_SETSIZE || sched_getaffinity(0, sizeof set, &set) != 0 ||
        !CPU_ISSET(cpu, &set))
        throw UsageError(fmt::format("--cpu {}: not among the CPUs this process may run on", cpu));
}

void pinToCpu(int cpu) {
    requireUsableCpu(cpu);
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    if (sched_setaffinity(0, sizeof set, &set) != 0)
        throw UsageError(fmt::format("--cpu {}: this process may not run on that CPU", cpu));
}

}  // namespace fftbench
