/*
 * Starts fftbench-runner as a child process and reads its answer to "describe". startRunner
 * connects the child's standard output to the frame pipe and its standard error to the output
 * pipe, then runs the command. describeThroughRunner reads frames until the stream ends or breaks.
 * It then returns a description if one came, or else throws the runner's own reason, a timeout, or
 * the last line of standard error, in that order.
 */
#include "host/plugins/runner_process.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fmt/format.h>

#include "host/isolation/isolation.h"

namespace fftbench {

ChildProcess startRunner(const RunnerCommand &runner, const std::vector<std::string> &arguments) {
    if (runner.empty()) throw std::runtime_error("no runner to start");
    // The runner's command words come first and the request's after them, as in {"wine",
    // "fftbench-runner.exe", "describe", plugin}.
    std::vector<std::string> words = runner;
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    // Each argv entry points into `words`, so `words` must not change after this loop; execvp
    // needs the closing null.
    for (std::string &w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    return startChild([&](int frames, int output) {
        dup2(frames, 1);
        dup2(output, 2);
        // wine: no debug chatter, no windows.
        setenv("WINEDEBUG", "-all", 0);
        unsetenv("DISPLAY");
        execvp(argv[0], argv.data());
        // This is reached only when execvp failed; stderr is now the output pipe, so this message
        // can be the last line that describeThroughRunner reports.
        std::fprintf(stderr, "cannot start %s: %s\n", argv[0], std::strerror(errno));
        _exit(127);
    });
}

runner::Description describeThroughRunner(const RunnerCommand &runner, const std::string &plugin,
                                          double timeoutSeconds) {
    const ChildProcess child = startRunner(runner, {"describe", plugin});
    bool have = false;
    std::string why;
    runner::Description description;
    const ChildExit exit = superviseChild(child, timeoutSeconds, timeoutSeconds, [&](int fd) {
        runner::Frame frame;
        try {
            // Returning false stops the reading: the stream has ended or cannot be read.
            if (!readFrame(fd, frame)) return false;
            if (frame.type == runner::FrameType::Description) {
                description = runner::decodeDescription(frame.payload);
                have = true;
            } else if (frame.type == runner::FrameType::Error) {
                why = runner::decodeError(frame.payload);
            } else if (frame.type == runner::FrameType::Crash) {
                why = "crashed describing it: " + runner::decodeCrash(frame.payload).what;
            }
            return true;
        } catch (const runner::ProtocolError &e) {
            why = e.what();
            // After a malformed frame the stream cannot be trusted any further, so the runner is
            // killed rather than left to keep writing.
            kill(child.pid, SIGKILL);
            return false;
        }
    });
    // A description wins even if an error or crash frame also came; when several such frames came,
    // the last one's reason is the one kept.
    if (have) return description;
    if (!why.empty()) throw std::runtime_error(why);
    if (exit.timedOut) throw RunnerSilent(fmt::format("no answer within {:g} s", timeoutSeconds));
    const std::string errorLine = exit.output.lastLine();
    throw RunnerSilent(errorLine.empty() ? fmt::format("{} ended without an answer", runner.front())
                                         : errorLine);
}

}  // namespace fftbench
