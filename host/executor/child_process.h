// Starting and watching a child process that runs plug-in code: in a process
// group of its own, so that whatever it starts ends with it; its reports on
// one pipe and whatever it writes on its standard output and error on
// another, so that nothing of the plug-in's reaches fftbench's output.
#pragma once

#include <functional>

#include "host/executor/captured_output.h"

namespace fftbench {

struct ChildProcess {
    int pid = -1;
    int frames = -1;  // read end of the child's report pipe
    int output = -1;  // read end of the pipe its standard output and error go to
};

// Forks. The child, leader of a new process group, runs `inChild(frames,
// output)` with the write ends of both pipes and must not return from it
// (it _exits or execs). Until its group is ended by superviseChild, the
// group is also ended when fftbench ends, by SIGINT, SIGTERM or SIGHUP too.
ChildProcess startChild(const std::function<void(int frames, int output)> &inChild);

struct ChildExit {
    bool timedOut = false;  // killed for want of a message in time
    double silence = 0;     // timedOut: the seconds it was allowed to be silent
    int status = 0;         // as waitpid gives it
    CapturedOutput output;  // what it wrote on its standard output and error
};

// Watches `child`: each time its report pipe is readable `readMessage(fd)`
// reads one message, returning false at the end of the stream (or to stop
// listening). The first message must come within `firstTimeout` seconds,
// each later one within `timeout` of the one before, or the child is killed;
// `waiting` runs about once a second meanwhile. Once the child has exited,
// what it sent before is read, and its process group is killed: something it
// started that holds a pipe open is neither waited for nor left running.
// Closes the pipes and reaps the child.
ChildExit superviseChild(const ChildProcess &child, double firstTimeout, double timeout,
                         const std::function<bool(int)> &readMessage,
                         const std::function<void()> &waiting = {});

}  // namespace fftbench
