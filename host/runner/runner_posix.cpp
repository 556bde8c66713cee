#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/measure/guard_fault_trap.h"
#include "host/runner/runner_platform.h"
#include "host/measure/runner_protocol.h"

namespace fftbench::runner {
namespace {

int frameFd = 1;

void reportFault(const FaultPlace &place, int, int write) {
    unsigned char frame[kFaultFrameBytes];
    writeFrameBytes(frame, encodeFault(faultAt(place, write), frame));
    _exit(3);
}

}  // namespace

PluginExports loadPlugin(const std::string &path) { return openPlugin(path); }

void claimFrameOutput() {
    frameFd = dup(1);
    dup2(2, 1);
}

void writeFrameBytes(const void *bytes, std::size_t count) {
    const auto *p = static_cast<const unsigned char *>(bytes);
    while (count > 0) {
        const ssize_t written = write(frameFd, p, count);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) _exit(5);  // fftbench is gone
        p += written;
        count -= static_cast<std::size_t>(written);
    }
}

void installFaultTrap() { installGuardFaultTrap(reportFault); }

}  // namespace fftbench::runner
