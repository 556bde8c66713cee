/*
 * Turns a child's frame stream and its exit into one ChildOutcome. The callback given to
 * superviseChild reads the frames and folds each into the outcome in order. A later final frame
 * overwrites an earlier one. Only when no final frame came does the way the process ended decide
 * the outcome: timeout, signal or exit status.
 */
#include "host/executor/collect_outcome.h"

#include <signal.h>
#include <string.h>
#include <sys/wait.h>

#include "host/executor/frame_pipe.h"

namespace fftbench {
namespace {

// A final frame kept whole in the outcome.
template <class F>
bool keep(const frames::Frame &frame, F ChildOutcome::*field, ChildOutcome::Kind kind, ChildOutcome &outcome) {
    // The pointer to member chooses which field of the outcome gets the decoded payload.
    outcome.*field = frames::decode<F>(frame);
    outcome.kind = kind;
    return true;
}

// One frame into the outcome; true when it is a final one.
bool fold(const frames::Frame &frame, const Collecting &how, ChildOutcome &outcome) {
    using frames::FrameType;
    switch (frame.type) {
    case FrameType::Progress:
        // Progress changes nothing in the outcome, but as a message it still renews the deadline
        // in superviseChild.
        return false;
    case FrameType::Checked:
        return keep(frame, &ChildOutcome::checked, ChildOutcome::Finished, outcome);
    case FrameType::Description:
        return keep(frame, &ChildOutcome::description, ChildOutcome::Finished, outcome);
    case FrameType::Fault:
        return keep(frame, &ChildOutcome::fault, ChildOutcome::Faulted, outcome);
    case FrameType::Result:
        // A Result with no handler throws, so it is treated like any other damaged stream.
        if (!how.takeResult) throw frames::ProtocolError("a Result frame from a child that checks its own result");
        how.takeResult(frames::decode<frames::Result>(frame), outcome);
        return true;
    case FrameType::Crash:
        outcome.why = frames::decode<frames::Crash>(frame).what;
        outcome.kind = ChildOutcome::Signaled;
        return true;
    case FrameType::Error:
        outcome.why = how.errorPrefix + frames::decode<frames::Error>(frame).message;
        outcome.kind = ChildOutcome::Exited;
        return true;
    }
    // This line is reached only for a type value none of the cases above covers.
    throw frames::ProtocolError("unknown frame " + frames::frameName(static_cast<std::uint16_t>(frame.type)));
}

}  // namespace

ChildOutcome collectOutcome(const ChildProcess &child, double firstTimeout, double timeout,
                            const ChildWatch &watch, const Collecting &how) {
    ChildOutcome outcome;
    bool answered = false;
    ChildExit exit = superviseChild(child, firstTimeout, timeout, [&](int fd) {
        try {
            frames::Frame frame;
            if (!frames::readFrame(fd, frame)) return false;
            // fold runs first so that every frame is folded; answered stays true once any final
            // frame has come.
            answered = fold(frame, how, outcome) || answered;
        } catch (const frames::ProtocolError &e) {
            // A protocol error after a final frame keeps that outcome. Before one, the error
            // becomes an Exited outcome. In both cases the child is killed and reading stops.
            if (!answered) {
                outcome.kind = ChildOutcome::Exited;
                outcome.why = how.errorPrefix + e.what();
            }
            answered = true;
            kill(child.pid, SIGKILL);
            return false;
        }
        // reported runs after every frame read, Progress included.
        if (watch.reported) watch.reported();
        return true;
    }, watch.waiting);
    outcome.output = std::move(exit.output);
    // A final frame wins over how the process ended, even when it later timed out or was signaled.
    if (answered) return outcome;
    if (exit.timedOut) {
        outcome.kind = ChildOutcome::TimedOut;
        outcome.silence = exit.silence;
    } else if (WIFSIGNALED(exit.status)) {
        outcome.kind = ChildOutcome::Signaled;
        outcome.signal = WTERMSIG(exit.status);
    } else {
        outcome.kind = ChildOutcome::Exited;
        // The exit code is -1 when the status shows neither a normal exit nor a signal.
        outcome.exitCode = WIFEXITED(exit.status) ? WEXITSTATUS(exit.status) : -1;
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
    // Any other signal gets the C library's description.
    default: return strsignal(signal);
    }
}

}  // namespace fftbench
