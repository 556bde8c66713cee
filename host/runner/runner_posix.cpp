/*
 * The POSIX side of the runner platform: frames go to a copy of the original standard output, and
 * a guard-page fault writes a Fault frame there and exits with status 3.
 */
#include <unistd.h>

#include "host/executor/frame_pipe.h"
#include "host/measure/guard_fault_trap.h"
#include "host/runner/runner_platform.h"

namespace fftbench::runner {
namespace {

int frameFd = 1;

void reportFault(const FaultPlace &place, int, int write) {
    frames::writeFault(frameFd, place, write);
    _exit(3);
}

}  // namespace

PluginExports loadPlugin(const std::string &path) { return openPlugin(path); }

void claimFrameOutput() {
    // Duplicated first, so frameFd keeps the pipe once descriptor 1 points at standard error.
    frameFd = dup(1);
    dup2(2, 1);
}

void writeFrameBytes(const void *bytes, std::size_t count) {
    if (!frames::writeAll(frameFd, bytes, count)) _exit(5);  // fftbench is gone
}

void installFaultTrap() { installGuardFaultTrap(reportFault); }

}  // namespace fftbench::runner
