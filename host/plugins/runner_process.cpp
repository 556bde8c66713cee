#include "host/plugins/runner_process.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fmt/format.h>

#include "host/isolation/isolation.h"

namespace fftbench {
namespace {

// The last non-empty line the runner wrote on standard error.
std::string lastErrorLine(FILE *errors) {
    if (!errors) return {};
    std::rewind(errors);
    std::string line, last;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, errors)) {
        line += buffer;
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
            if (!line.empty()) last = line;
            line.clear();
        }
    }
    if (!line.empty()) last = line;
    std::fclose(errors);
    return last;
}

}  // namespace

RunnerProcess startRunner(const RunnerCommand &runner, const std::vector<std::string> &arguments,
                          bool captureErrors) {
    if (runner.empty()) throw std::runtime_error("no runner to start");
    std::vector<std::string> words = runner;
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    for (std::string &w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    RunnerProcess s;
    if (captureErrors) s.errors = std::tmpfile();
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("cannot create a pipe");
    std::fflush(stdout);
    std::fflush(stderr);
    s.pid = fork();
    if (s.pid < 0) throw std::runtime_error("cannot fork");
    if (s.pid == 0) {
        close(fds[0]);
        dup2(fds[1], 1);
        close(fds[1]);
        if (s.errors) dup2(fileno(s.errors), 2);
        // wine: no debug chatter, no windows.
        setenv("WINEDEBUG", "-all", 0);
        unsetenv("DISPLAY");
        execvp(argv[0], argv.data());
        std::fprintf(stderr, "cannot start %s: %s\n", argv[0], std::strerror(errno));
        _exit(127);
    }
    close(fds[1]);
    s.frames = fds[0];
    return s;
}

runner::Description describeThroughRunner(const RunnerCommand &runner, const std::string &plugin,
                                          double timeoutSeconds) {
    RunnerProcess s = startRunner(runner, {"describe", plugin}, true);
    bool have = false;
    std::string why;
    runner::Description description;
    const ChildExit exit = superviseChild(s.pid, s.frames, timeoutSeconds, timeoutSeconds, [&](int fd) {
        runner::Frame frame;
        try {
            if (!readFrame(fd, frame)) return false;
            if (frame.type == runner::FrameType::Description) {
                description = runner::decodeDescription(frame.payload);
                have = true;
            } else if (frame.type == runner::FrameType::Error) {
                why = runner::decodeError(frame.payload);
            }
            return true;
        } catch (const runner::ProtocolError &e) {
            why = e.what();
            kill(s.pid, SIGKILL);
            return false;
        }
    });
    const std::string errorLine = lastErrorLine(s.errors);
    if (have) return description;
    if (!why.empty()) throw std::runtime_error(why);
    if (exit.timedOut) throw RunnerSilent(fmt::format("no answer within {:g} s", timeoutSeconds));
    throw RunnerSilent(errorLine.empty() ? fmt::format("{} ended without an answer", runner.front())
                                         : errorLine);
}

}  // namespace fftbench
