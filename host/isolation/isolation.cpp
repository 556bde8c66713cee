#include "host/isolation/isolation.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <stdexcept>

#include "host/measure/guard_fault_trap.h"

namespace fftbench {
namespace {

int reportFd = -1;  // the child's end of the pipe, for the fault handler

// Sends the fault as the child's final report and ends the child.
void reportFault(const FaultPlace &place, int, int write) {
    unsigned char frame[runner::kFaultFrameBytes];
    ssize_t written = ::write(reportFd, frame, runner::encodeFault(runner::faultAt(place, write), frame));
    (void)written;
    _exit(3);
}

// Reads exactly `count` bytes from `fd`, retrying after signals; false if the
// stream ends or fails first.
bool readFully(int fd, unsigned char *bytes, std::size_t count) {
    std::size_t got = 0;
    while (got < count) {
        const ssize_t r = read(fd, bytes + got, count - got);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        got += static_cast<std::size_t>(r);
    }
    return true;
}

}  // namespace

bool readFrame(int fd, runner::Frame &frame) {
    unsigned char header[runner::kHeaderBytes];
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
        if (written <= 0) _exit(5);  // fftbench is gone
        p += written;
        left -= static_cast<std::size_t>(written);
    }
}

void ReportChannel::progress() const { send(runner::encodeProgress()); }

void ReportChannel::finish(const runner::Checked &checked) const { send(runner::encode(checked)); }

ChildExit superviseChild(int pid, int fd, double firstTimeout, double timeout,
                         const std::function<bool(int)> &readMessage,
                         const std::function<void()> &waiting) {
    using Clock = std::chrono::steady_clock;
    ChildExit exit;
    double allowed = firstTimeout;
    auto deadline = Clock::now() + std::chrono::duration<double>(allowed);
    for (;;) {
        const double left = std::chrono::duration<double>(deadline - Clock::now()).count();
        if (left <= 0) {
            exit.timedOut = true;
            exit.silence = allowed;
            kill(pid, SIGKILL);
            break;
        }
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(std::min(left, 1.0) * 1000.0) + 1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) {
            if (waiting) waiting();
            continue;
        }
        if (!readMessage(fd)) break;  // the child is gone, or done
        allowed = timeout;
        deadline = Clock::now() + std::chrono::duration<double>(allowed);
    }
    close(fd);
    while (waitpid(pid, &exit.status, 0) < 0 && errno == EINTR) {
    }
    return exit;
}

namespace {
std::mutex startingChild;
}  // namespace

ChildOutcome runIsolated(const std::function<void(const ReportChannel &)> &work,
                         double firstTimeout, double timeout, const ChildWatch &watch) {
    int fds[2];
    // Children may be started from several threads at once. A child forked
    // while another thread's pipe still had its write end open here would
    // keep that end open for its whole life, and the other child's end would
    // not be seen until both had exited. So a pipe's write end is closed in
    // this process before any other thread forks.
    std::unique_lock<std::mutex> starting(startingChild);
    if (pipe(fds) != 0) throw std::runtime_error("cannot create a pipe");
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        throw std::runtime_error("cannot fork");
    }
    if (child == 0) {
        close(fds[0]);
        reportFd = fds[1];
        installGuardFaultTrap(reportFault);
        try {
            work(ReportChannel(fds[1]));
        } catch (const std::exception &e) {
            std::fprintf(stderr, "fftbench: %s\n", e.what());
            _exit(4);
        }
        _exit(0);
    }
    close(fds[1]);
    starting.unlock();

    ChildOutcome outcome;
    bool haveFinal = false, faulted = false;
    const ChildExit exit = superviseChild(child, fds[0], firstTimeout, timeout, [&](int fd) {
        runner::Frame frame;
        try {
            if (!readFrame(fd, frame)) return false;
            if (frame.type == runner::FrameType::Checked) {
                outcome.checked = runner::decodeChecked(frame.payload);
                haveFinal = true;
            } else if (frame.type == runner::FrameType::Fault) {
                outcome.fault = runner::decodeFault(frame.payload);
                haveFinal = faulted = true;
            }
        } catch (const runner::ProtocolError &e) {
            outcome.why = e.what();
            kill(child, SIGKILL);
            return false;
        }
        if (watch.reported) watch.reported();
        return true;
    }, watch.waiting);
    const int status = exit.status;
    if (exit.timedOut) {
        outcome.kind = ChildOutcome::TimedOut;
        outcome.silence = exit.silence;
    } else if (faulted) {
        outcome.kind = ChildOutcome::Faulted;
    } else if (WIFSIGNALED(status)) {
        outcome.kind = ChildOutcome::Signaled;
        outcome.signal = WTERMSIG(status);
    } else if (haveFinal && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        outcome.kind = ChildOutcome::Finished;
    } else {
        outcome.kind = ChildOutcome::Exited;
        outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return outcome;
}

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
