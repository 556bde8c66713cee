#include "host/run/runner_client.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fmt/format.h>
#include <stdexcept>

#include "host/measure/entry_measure.h"
#include "host/measure/guarded_arrays.h"
#include "host/run/reference.h"

namespace fftbench {
namespace {

struct Spawned {
    pid_t pid = -1;
    int frames = -1;          // read end of the runner's standard output
    FILE *errors = nullptr;   // its standard error, when captured
};

// Starts `runner` with `arguments`, its standard output a pipe; standard
// error goes to a temporary file when `captureErrors`.
Spawned spawn(const RunnerCommand &runner, const std::vector<std::string> &arguments,
              bool captureErrors) {
    if (runner.empty()) throw std::runtime_error("no runner to start");
    std::vector<std::string> words = runner;
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    for (std::string &w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    Spawned s;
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

// The result as fftbench judges it: the runner's figures, and the error of
// its destinations against FFTW on fftbench's own fill of the same input.
void takeResult(const runner::Result &r, std::int32_t n, const RunSettings &settings,
                ChildOutcome &outcome) {
    const std::size_t callers = static_cast<std::size_t>(std::max(1, settings.threads));
    if (r.destinations.size() != 2 * callers || r.sourceFingerprints.size() != 2 * callers) {
        outcome.why = "runner returned arrays for another number of threads";
        return;
    }
    runner::Checked &checked = outcome.checked;
    checked.figures = r.figures;
    checked.error = checked.rmsError = 0;
    const auto count = static_cast<std::size_t>(n);
    for (std::size_t t = 0; t < callers; ++t) {
        ArraySet input(count);
        fillSource(input, settings.seed, t);
        if (fingerprint(input[kSrcRe], count) != r.sourceFingerprints[2 * t] ||
            fingerprint(input[kSrcIm], count) != r.sourceFingerprints[2 * t + 1]) {
            outcome.why = "runner filled another input than fftbench from the same seed";
            return;
        }
        const auto &re = r.destinations[2 * t], &im = r.destinations[2 * t + 1];
        if (re.size() != count || im.size() != count) {
            outcome.why = "runner returned arrays of another size";
            return;
        }
        const ResultError e = resultError(count, input[kSrcRe], input[kSrcIm], re.data(), im.data());
        checked.error = worseError(checked.error, e.max);
        checked.rmsError = worseError(checked.rmsError, e.rms);
    }
    outcome.kind = ChildOutcome::Finished;
}

}  // namespace

runner::Description describeThroughRunner(const RunnerCommand &runner, const std::string &plugin,
                                          double timeoutSeconds) {
    Spawned s = spawn(runner, {"describe", plugin}, true);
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

ChildOutcome runThroughRunner(const RunnerCommand &runner, const std::string &plugin,
                              std::uint32_t slot, std::int32_t n, const RunSettings &settings,
                              double firstTimeout, double timeout,
                              const ChildWatch &watch) {
    Spawned s = spawn(runner,
                      {"run", plugin, std::to_string(slot), std::to_string(n), std::to_string(settings.seed),
                       fmt::format("{:.9g}", settings.minTimeSeconds), std::to_string(settings.repeat),
                       std::to_string(settings.threads), std::to_string(settings.offsetBytes)},
                      false);
    ChildOutcome outcome;
    bool answered = false;
    const ChildExit exit = superviseChild(s.pid, s.frames, firstTimeout, timeout, [&](int fd) {
        runner::Frame frame;
        try {
            if (!readFrame(fd, frame)) return false;
            switch (frame.type) {
            case runner::FrameType::Progress: break;
            case runner::FrameType::Result:
                takeResult(runner::decodeResult(frame.payload), n, settings, outcome);
                answered = true;
                break;
            case runner::FrameType::Fault:
                outcome.kind = ChildOutcome::Faulted;
                outcome.fault = runner::decodeFault(frame.payload);
                answered = true;
                break;
            case runner::FrameType::Crash:
                outcome.kind = ChildOutcome::Signaled;
                outcome.why = runner::decodeCrash(frame.payload).what;
                answered = true;
                break;
            case runner::FrameType::Error:
                outcome.why = "runner: " + runner::decodeError(frame.payload);
                answered = true;
                break;
            case runner::FrameType::Description:
            case runner::FrameType::Checked: break;
            }
            if (watch.reported) watch.reported();
            return true;
        } catch (const runner::ProtocolError &e) {
            outcome.why = std::string("runner: ") + e.what();
            answered = true;
            kill(s.pid, SIGKILL);
            return false;
        }
    }, watch.waiting);
    if (exit.timedOut) {
        outcome.kind = ChildOutcome::TimedOut;
        outcome.silence = exit.silence;
    } else if (!answered && WIFSIGNALED(exit.status)) {
        outcome.kind = ChildOutcome::Signaled;
        outcome.signal = WTERMSIG(exit.status);
    } else if (!answered) {
        outcome.kind = ChildOutcome::Exited;
        outcome.exitCode = WIFEXITED(exit.status) ? WEXITSTATUS(exit.status) : -1;
    }
    return outcome;
}

}  // namespace fftbench
