// Running one piece of work in a child process, so that a crash, an illegal
// instruction or a hang of a plug-in's entry is reported instead of ending
// fftbench. The child sends fixed-size reports through a pipe: progress
// reports (each restarts the timeout) and one final report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace fftbench {

struct ChildReport {
    std::int32_t final = 0;  // 0: progress only
    // Filled by the work:
    std::int32_t loops = 0;
    double nsMin = 0, nsMedian = 0;  // per transform
    double prepNs = 0;               // per call, whatever its loops
    double error = 0;                // relative max error
    double rmsError = 0;             // relative rms (L2) error
    double planSeconds = -1;
    std::uint32_t planFlags = 0;
    std::uint32_t sourceChanged = 0;   // bit per array set whose source was written
    char damaged[128] = {};            // names of arrays with a written canary
    // Filled by the fault handler:
    std::int32_t faultSignal = 0;
    std::int32_t faultArray = -1;
    std::int32_t faultPastEnd = 1;
    std::int32_t faultWrite = -1;      // 1 write, 0 read, -1 unknown
    std::int64_t faultDistance = 0;
};

class ReportChannel {
public:
    explicit ReportChannel(int fd) : fd_(fd) {}
    void send(const ChildReport &report) const;
private:
    int fd_;
};

struct ChildOutcome {
    enum Kind { Finished, Faulted, Signaled, Exited, TimedOut } kind = Exited;
    int signal = 0;     // Signaled: the signal that ended the child
    int exitCode = 0;   // Exited without a final report
    std::string why;    // Signaled or Exited: the child's own account, if any
    double silence = 0; // TimedOut: the seconds it was allowed to be silent
    ChildReport report; // Finished and Faulted: the last report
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

// Reads exactly `count` bytes from `fd`, retrying after signals; false if the
// stream ends or fails first.
bool readFully(int fd, unsigned char *bytes, std::size_t count);

// "SIGSEGV (segmentation fault)".
const char *describeSignal(int signal);

}  // namespace fftbench
