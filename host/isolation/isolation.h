// Running one piece of work in a child process, so that a crash, an illegal
// instruction or a hang of a plug-in's entry is reported instead of ending
// fftbench. The child reports through a pipe in the frames the runner uses:
// progress (each restarts the timeout) and one final report. What it writes
// on its standard output and error is kept apart (child_process.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/isolation/child_process.h"
#include "host/measure/runner_protocol.h"

namespace fftbench {

// The child's end of its pipe: it sends runner frames (runner_protocol.h),
// Progress after each step and one Checked (or Description) at the end. A
// fault in a guard page sends the Fault frame instead, and a failure the
// Error frame.
class ReportChannel {
public:
    explicit ReportChannel(int fd) : fd_(fd) {}
    void progress() const;
    void finish(const runner::Checked &checked) const;
    void finish(const runner::Description &description) const;
    void fail(const std::string &why) const;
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
    runner::Description description; // Finished, when the work described a plug-in
    runner::Fault fault;     // Faulted: where the entry touched a guard page
    CapturedOutput output;   // what it wrote on its standard output and error
};

// What fftbench hears of a child while it waits on it; either may be empty.
struct ChildWatch {
    std::function<void()> reported;  // after each report
    std::function<void()> waiting;   // about once a second while none comes
};

// Runs `work` in a child process (startChild). The first report must arrive
// within `firstTimeout` seconds, each later one within `timeout` seconds of
// the one before, or the child is killed. A fault inside a guard page of an
// ArraySet ends the child with a Faulted outcome naming the array; an
// exception, with an Exited one that gives its message. A final report that
// came stands, whatever became of the process after it.
ChildOutcome runIsolated(const std::function<void(const ReportChannel &)> &work,
                         double firstTimeout, double timeout, const ChildWatch &watch = {});

// Reads one frame from `fd`; false at the end of the stream. Throws
// runner::ProtocolError on a damaged one.
bool readFrame(int fd, runner::Frame &frame);

// "SIGSEGV (segmentation fault)".
const char *describeSignal(int signal);

}  // namespace fftbench
