/*
 * Builds the runner's argv from its command words followed by the request's arguments, and
 * executes it in a child whose standard output is the report pipe and whose standard error is the
 * output pipe.
 */
#include "host/executor/runner_launch.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace fftbench {

ChildProcess startRunner(const RunnerCommand &runner, const std::vector<std::string> &arguments) {
    if (runner.empty()) throw std::runtime_error("no runner to start");
    std::vector<std::string> words = runner;
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    // The pointers point into words, so words must stay unchanged until execvp.
    for (std::string &w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    return startChild([&](int reports, int output) {
        dup2(reports, 1);
        dup2(output, 2);
        // wine: no debug chatter, no windows.
        setenv("WINEDEBUG", "-all", 0);
        unsetenv("DISPLAY");
        execvp(argv[0], argv.data());
        std::fprintf(stderr, "cannot start %s: %s\n", argv[0], std::strerror(errno));
        // Reached only when execvp fails; _exit skips the atexit handlers and stdio buffers copied
        // from the parent, and 127 is the shell's status for a command that could not run.
        _exit(127);
    });
}

}  // namespace fftbench
