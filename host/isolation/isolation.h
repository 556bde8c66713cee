// Running one piece of work in a child process, so that a crash, an illegal
// instruction or a hang of a plug-in's entry is reported instead of ending
// fftbench. The child reports through a pipe in the frames the runner uses:
// progress (each restarts the timeout) and one final report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/measure/runner_protocol.h"

namespace fftbench {

// The child's end of its pipe: it sends runner frames (runner_protocol.h),
// Progress after each step and one Checked at the end. A fault in a guard
// page sends the Fault frame instead.
class ReportChannel {
public:
    explicit ReportChannel(int fd) : fd_(fd) {}
    void progress() const;
    void finish(const runner::Checked &checked) const;
private:
    void send(const std::vector<unsigned char> &frame) const;
    int fd_;
};

struct ChildOutcome {
    enum Kind { Finished, Faulted, Signaled, Exited, TimedOut } kind = Exited;
    int signal = 0;     // Signaled: the signal that ended the child
    int exitCode = 0;   // Exited without a final report
    std::string why;    // Signaled or Exited: the child's own account, if any
    double silence = 0; // TimedOut: the seconds it was allowed to be silent
    runner::Checked checked; // Finished: the figures and the check
    runner::Fault fault;     // Faulted: where the entry touched a guard page
};

// What fftbench hears of a child while it waits on it; either may be empty.
struct ChildWatch {
    std::function<void()> reported;  // after each report
    std::function<void()> waiting;   // about once a second while none comes
};

// Runs `work` in a child process. The first report must arrive within
// `firstTimeout` seconds, each later one within `timeout` seconds of the one
// before, or the child is killed. A fault inside a guard page of an ArraySet
// ends the child with a Faulted outcome naming the array.
ChildOutcome runIsolated(const std::function<void(const ReportChannel &)> &work,
                         double firstTimeout, double timeout, const ChildWatch &watch = {});

struct ChildExit {
    bool timedOut = false;  // killed for want of a message in time
    double silence = 0;     // timedOut: the seconds it was allowed to be silent
    int status = 0;         // as waitpid gives it
};

// Watches child `pid` through `fd`, the read end of its pipe: each time the
// pipe is readable `readMessage(fd)` reads one message, returning false at
// the end of the stream. The first message must come within `firstTimeout`
// seconds, each later one within `timeout` of the one before, or the child is
// killed; `waiting` runs about once a second meanwhile. Closes `fd` and reaps
// the child.
ChildExit superviseChild(int pid, int fd, double firstTimeout, double timeout,
                         const std::function<bool(int)> &readMessage,
                         const std::function<void()> &waiting = {});

// Reads one frame from `fd`; false at the end of the stream. Throws
// runner::ProtocolError on a damaged one.
bool readFrame(int fd, runner::Frame &frame);

// "SIGSEGV (segmentation fault)".
const char *describeSignal(int signal);

}  // namespace fftbench
