/*
 * Runs work in a forked child that reports back through a pipe of runner frames, and turns what
 * the parent reads and how the child ended into a ChildOutcome. The child sends Progress and a
 * final frame through ReportChannel; a guard-page fault is reported from the trap through the
 * file-scope reportFd, and an exception as an Error frame. The parent reads frames with readFrame
 * inside superviseChild. A final Checked, Description or Fault frame decides the outcome ahead of
 * how the process ended.
 */
#include "host/isolation/isolation.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/measure/guard_fault_trap.h"

namespace fftbench {
namespace {

// File scope because the fault callback is given no channel; the child sets it before the trap is
// installed.
int reportFd = -1;  // the child's end of the pipe, for the fault handler

// Sends the fault as the child's final report and ends the child.
void reportFault(const FaultPlace &place, int, int write) {
    // A stack buffer and a single write with no allocation, since this runs from the fault trap.
    unsigned char frame[runner::kFaultFrameBytes];
    ssize_t written = ::write(reportFd, frame, runner::encodeFault(runner::faultAt(place, write), frame));
    (void)written;
    // Status 3 follows the Fault frame, and that frame is what the parent goes by.
    _exit(3);
}

// Reads exactly `count` bytes from `fd`, retrying after signals; false if the
// stream ends or fails first.
bool readFully(int fd, unsigned char *bytes, std::size_t count) {
    std::size_t got = 0;
    while (got < count) {
        const ssize_t r = read(fd, bytes + got, count - got);
        if (r < 0 && errno == EINTR) continue;
        // A read of 0 is the end of the stream; a short read loops for the rest.
        if (r <= 0) return false;
        got += static_cast<std::size_t>(r);
    }
    return true;
}

}  // namespace

bool readFrame(int fd, runner::Frame &frame) {
    unsigned char header[runner::kHeaderBytes];
    // False when the stream ends or fails before a whole header; ending after the header counts as
    // a damaged frame and throws.
    if (!readFully(fd, header, sizeof header)) return false;
    std::uint32_t length = 0;
    runner::decodeHeader(header, frame.type, length);
    frame.payload.resize(length);
    if (length && !readFully(fd, frame.payload.data(), length))
        throw runner::ProtocolError("runner stream ends inside a frame");
    return true;
}

void ReportChannel::send(const std::vector<unsigned char> &frame) const {
    const unsigned char *p = frame.data();
    std::size_t left = frame.size();
    while (left > 0) {
        const ssize_t written = write(fd_, p, left);
        if (written < 0 && errno == EINTR) continue;
        // A write of 0 or an error other than EINTR means the reading end is gone, so the child
        // ends with status 5.
        if (written <= 0) _exit(5);  // fftbench is gone
        p += written;
        left -= static_cast<std::size_t>(written);
    }
}

void ReportChannel::progress() const { send(runner::encodeProgress()); }

void ReportChannel::finish(const runner::Checked &checked) const { send(runner::encode(checked)); }

void ReportChannel::finish(const runner::Description &description) const {
    send(runner::encode(description));
}

void ReportChannel::fail(const std::string &why) const { send(runner::encodeError(why)); }

ChildOutcome runIsolated(const std::function<void(const ReportChannel &)> &work,
                         double firstTimeout, double timeout, const ChildWatch &watch) {
    const ChildProcess child = startChild([&](int frames, int output) {
        // Both standard streams of the work go to the output pipe, and frames go only to the
        // frames descriptor, so anything a plug-in prints stays out of the frame stream.
        dup2(output, 1);
        dup2(output, 2);
        close(output);
        // Set before the trap is installed, so a fault never finds reportFd still at -1.
        reportFd = frames;
        installGuardFaultTrap(reportFault);
        const ReportChannel channel(frames);
        try {
            work(channel);
        } catch (const std::exception &e) {
            channel.fail(e.what());
            // Status 4 follows an Error frame, status 0 a normal return of work.
            _exit(4);
        }
        _exit(0);
    });

    ChildOutcome outcome;
    bool haveFinal = false, faulted = false;
    // The callback returns false to stop reading: at the end of the stream, or after a protocol
    // error once the child has been killed.
    ChildExit exit = superviseChild(child, firstTimeout, timeout, [&](int fd) {
        runner::Frame frame;
        try {
            if (!readFrame(fd, frame)) return false;
            if (frame.type == runner::FrameType::Checked) {
                outcome.checked = runner::decodeChecked(frame.payload);
                haveFinal = true;
            } else if (frame.type == runner::FrameType::Description) {
                outcome.description = runner::decodeDescription(frame.payload);
                haveFinal = true;
            } else if (frame.type == runner::FrameType::Fault) {
                outcome.fault = runner::decodeFault(frame.payload);
                // A Fault frame is final and also sets faulted, which outranks every other case
                // below.
                haveFinal = faulted = true;
            } else if (frame.type == runner::FrameType::Error) {
                // An Error frame is not final: it only records why, so the kind comes from how the
                // child then exits, after an exception Exited with status 4.
                outcome.why = runner::decodeError(frame.payload);
            }
        } catch (const runner::ProtocolError &e) {
            outcome.why = e.what();
            kill(child.pid, SIGKILL);
            return false;
        }
        // Called for every frame read, progress included.
        if (watch.reported) watch.reported();
        return true;
    }, watch.waiting);
    const int status = exit.status;
    outcome.output = std::move(exit.output);
    if (faulted) {
        outcome.kind = ChildOutcome::Faulted;
    } else if (haveFinal) {
        outcome.kind = ChildOutcome::Finished;
    } else if (exit.timedOut) {
        outcome.kind = ChildOutcome::TimedOut;
        outcome.silence = exit.silence;
    } else if (WIFSIGNALED(status) && outcome.why.empty()) {
        outcome.kind = ChildOutcome::Signaled;
        outcome.signal = WTERMSIG(status);
    } else {
        outcome.kind = ChildOutcome::Exited;
        outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return outcome;
}

// Common crash signals get a short gloss; any other signal gets strsignal's text.
const char *describeSignal(int signal) {
    switch (signal) {
    case SIGSEGV: return "SIGSEGV (segmentation fault)";
    case SIGILL: return "SIGILL (illegal instruction)";
    case SIGFPE: return "SIGFPE (arithmetic exception)";
    case SIGBUS: return "SIGBUS (bus error)";
    case SIGABRT: return "SIGABRT (aborted)";
    case SIGKILL: return "SIGKILL (killed)";
    default: return strsignal(signal);
    }
}

}  // namespace fftbench
