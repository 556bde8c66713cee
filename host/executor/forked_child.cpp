/*
 * Runs work in a forked child that reports to fftbench through a pipe in frames. The child's
 * standard output and error go to the descriptor startChild gives for them. Each way out ends the
 * child with _exit and its own code: 0 when work returns, 3 after a guard fault, 4 after an
 * exception, 5 when a frame cannot be written.
 */
#include "host/executor/forked_child.h"

#include <unistd.h>

#include "host/executor/collect_outcome.h"
#include "host/executor/frame_pipe.h"
#include "host/measure/guard_fault_trap.h"

namespace fftbench {
namespace {

// The fault handler gets no channel, so it finds the descriptor here; it is set in the child
// before the trap is installed.
int reportFd = -1;  // the child's end of the pipe, for the fault handler

// Sends the fault as the child's final frame and ends the child.
void reportFault(const FaultPlace &place, int, int write) {
    frames::writeFault(reportFd, place, write);
    // _exit may be called from a signal handler and runs no destructors or exit handlers.
    _exit(3);
}

}  // namespace

void ReportChannel::send(const std::vector<unsigned char> &frame) const {
    // A failed write means nobody is left to read, so the child ends with code 5.
    if (!frames::writeAll(fd_, frame.data(), frame.size())) _exit(5);  // fftbench is gone
}

void ReportChannel::progress() const { send(frames::encode(frames::Progress{})); }

void ReportChannel::finish(const frames::Checked &checked) const { send(frames::encode(checked)); }

void ReportChannel::finish(const frames::Description &description) const { send(frames::encode(description)); }

void ReportChannel::fail(const std::string &why) const { send(frames::encode(frames::Error{why})); }

ChildOutcome runInChild(const std::function<void(const ReportChannel &)> &work,
                        double firstTimeout, double timeout, const ChildWatch &watch) {
    const ChildProcess child = startChild([&](int reports, int output) {
        dup2(output, 1);
        dup2(output, 2);
        close(output);
        // This must come before installGuardFaultTrap, so a fault always finds a descriptor to
        // report on.
        reportFd = reports;
        installGuardFaultTrap(reportFault);
        const ReportChannel channel(reports);
        try {
            work(channel);
        } catch (const std::exception &e) {
            channel.fail(e.what());
            // The Error frame is already sent, and that final frame decides the outcome whatever
            // this exit code.
            _exit(4);
        }
        _exit(0);
    });
    return collectOutcome(child, firstTimeout, timeout, watch, {});
}

}  // namespace fftbench
