#include "host/executor/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <stdexcept>

#include "host/executor/reference.h"

namespace fftbench {
namespace {

using Clock = std::chrono::steady_clock;

// The process groups of the children alive now, for ending them from a
// signal handler: plain atomics, no lock.
constexpr int kGroupSlots = 256;
std::atomic<int> liveGroups[kGroupSlots];

void remember(int group) {
    for (std::atomic<int> &slot : liveGroups) {
        int empty = 0;
        if (slot.compare_exchange_strong(empty, group)) return;
    }
}

void forget(int group) {
    for (std::atomic<int> &slot : liveGroups) {
        int expected = group;
        if (slot.compare_exchange_strong(expected, 0)) return;
    }
}

void killLiveGroups() {
    for (std::atomic<int> &slot : liveGroups)
        if (const int group = slot.load(); group > 0) kill(-group, SIGKILL);
}

constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP};
bool handling[std::size(kEndSignals)];

// fftbench is being ended: its children's groups first, then fftbench as the
// signal would have ended it.
void onEndSignal(int signal) {
    killLiveGroups();
    ::signal(signal, SIG_DFL);
    raise(signal);
}

// Only where the signal would have ended fftbench anyway: one ignored (nohup)
// or handled by someone else is left as it is.
void installEndHandlers() {
    for (std::size_t i = 0; i < std::size(kEndSignals); ++i) {
        struct sigaction old {};
        if (sigaction(kEndSignals[i], nullptr, &old) != 0) continue;
        if ((old.sa_flags & SA_SIGINFO) || old.sa_handler != SIG_DFL) continue;
        struct sigaction mine {};
        mine.sa_handler = onEndSignal;
        sigemptyset(&mine.sa_mask);
        handling[i] = sigaction(kEndSignals[i], &mine, nullptr) == 0;
    }
    std::atexit(killLiveGroups);
}

std::once_flag endHandlersInstalled;
std::mutex startingChild;

int openPidFd(int pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
    return -1;
#endif
}

// True once `pid` has ended; it stays a zombie, and so its process group
// stays its own, until it is reaped.
bool hasEnded(int pid) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

double secondsUntil(Clock::time_point t) { return std::chrono::duration<double>(t - Clock::now()).count(); }

}  // namespace

ChildProcess startChild(const std::function<void(int frames, int output)> &inChild) {
    std::call_once(endHandlersInstalled, installEndHandlers);
    int frames[2], output[2];
    // Children may be started from several threads at once. A child forked
    // while another thread's pipe still had its write end open here would
    // keep that end open for its whole life, and the other child's end would
    // not be seen until both had exited. So a pipe's write end is closed in
    // this process before any other thread forks.
    std::unique_lock<std::mutex> starting(startingChild);
    if (pipe2(frames, O_CLOEXEC) != 0) throw std::runtime_error("cannot create a pipe");
    if (pipe2(output, O_CLOEXEC) != 0) {
        close(frames[0]);
        close(frames[1]);
        throw std::runtime_error("cannot create a pipe");
    }
    std::fflush(stdout);
    std::fflush(stderr);
    // No other thread in FFTW's planner as the child's copy is taken.
    std::unique_lock<std::mutex> planning(fftwPlannerLock());
    const pid_t pid = fork();
    planning.unlock();  // in the child too: its one thread is the one that locked it
    if (pid < 0) {
        for (int fd : {frames[0], frames[1], output[0], output[1]}) close(fd);
        throw std::runtime_error("cannot fork");
    }
    if (pid == 0) {
        setpgid(0, 0);
        for (std::size_t i = 0; i < std::size(kEndSignals); ++i)
            if (handling[i]) signal(kEndSignals[i], SIG_DFL);
        close(frames[0]);
        close(output[0]);
        inChild(frames[1], output[1]);
        _exit(127);
    }
    // Also here, so that the group exists before anything is sent to it.
    setpgid(pid, pid);
    remember(pid);
    close(frames[1]);
    close(output[1]);
    return {pid, frames[0], output[0]};
}

ChildExit superviseChild(const ChildProcess &child, double firstTimeout, double timeout,
                         const std::function<bool(int)> &readMessage,
                         const std::function<void()> &waiting) {
    ChildExit exit;
    int frames = child.frames, output = child.output;
    const int pidFd = openPidFd(child.pid);
    char buffer[65536];
    // False once the output pipe has ended (or, when draining, is empty).
    const auto readOutput = [&] {
        const ssize_t r = read(output, buffer, sizeof buffer);
        if (r < 0 && errno == EINTR) return true;
        if (r <= 0) {
            close(output);
            output = -1;
            return false;
        }
        exit.output.add(buffer, static_cast<std::size_t>(r));
        return true;
    };
    const auto readFrames = [&] {
        if (readMessage(frames)) return true;
        close(frames);
        frames = -1;
        return false;
    };

    double allowed = firstTimeout;
    Clock::time_point deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(allowed));
    auto nextWaiting = Clock::now() + std::chrono::seconds(1);
    bool ended = false;
    while (!ended) {
        const double left = secondsUntil(deadline);
        if (left <= 0) {
            exit.timedOut = true;
            exit.silence = allowed;
            break;
        }
        pollfd watched[3];
        nfds_t count = 0;
        for (int fd : {frames, output, pidFd})
            if (fd >= 0) watched[count++] = {fd, POLLIN, 0};
        // Without a pid descriptor the child's end is looked for 100 times a second.
        const double wait = std::min({left, std::max(0.0, secondsUntil(nextWaiting)), pidFd >= 0 ? 1.0 : 0.01});
        const int ready = poll(watched, count, static_cast<int>(wait * 1000.0) + 1);
        if (ready < 0 && errno != EINTR) break;
        if (secondsUntil(nextWaiting) <= 0) {
            if (waiting) waiting();
            nextWaiting = Clock::now() + std::chrono::seconds(1);
        }
        for (nfds_t i = 0; ready > 0 && i < count; ++i) {
            if (!watched[i].revents) continue;
            if (watched[i].fd == output && output >= 0) {
                readOutput();
            } else if (watched[i].fd == frames && frames >= 0) {
                if (readFrames()) {
                    allowed = timeout;
                    deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(allowed));
                }
            }
        }
        ended = hasEnded(child.pid);
    }
    if (ended) {
        // What the child sent before it ended is in the pipes; something it
        // started may still hold them open, so they are read only while
        // there is something to read, and for two seconds at most.
        for (int fd : {frames, output})
            if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        const auto until = Clock::now() + std::chrono::seconds(2);
        while (frames >= 0 && secondsUntil(until) > 0 && readFrames()) {
        }
        while (output >= 0 && secondsUntil(until) > 0 && readOutput()) {
        }
    }
    // The child itself when it timed out, and whatever it started in any case.
    kill(-child.pid, SIGKILL);
    kill(child.pid, SIGKILL);
    for (int fd : {frames, output, pidFd})
        if (fd >= 0) close(fd);
    while (waitpid(child.pid, &exit.status, 0) < 0 && errno == EINTR) {
    }
    forget(child.pid);
    return exit;
}

}  // namespace fftbench
