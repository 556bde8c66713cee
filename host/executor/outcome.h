// What an executor hands the verdict, whichever its form: how the child ended
// and what its frames said. The forked child and fftbench-runner give the
// same outcome for the same behaviour of an entry.
#pragma once

#include <functional>
#include <string>

#include "host/executor/captured_output.h"
#include "host/executor/frames.h"

namespace fftbench {

struct ChildOutcome {
    enum Kind { Finished, Faulted, Signaled, Exited, TimedOut } kind = Exited;
    int signal = 0;     // Signaled: the signal that ended the child
    int exitCode = 0;   // Exited without a final report
    std::string why;    // Signaled or Exited: the child's own account, if any
    double silence = 0; // TimedOut: the seconds it was allowed to be silent
    frames::Checked checked;         // Finished: the figures and the check
    frames::Description description; // Finished, when the request described a plug-in
    frames::Fault fault;             // Faulted: where the entry touched a guard page
    CapturedOutput output;           // what it wrote on its standard output and error
};

// What fftbench hears of a child while it waits on it; either may be empty.
struct ChildWatch {
    std::function<void()> reported;  // after each frame
    std::function<void()> waiting;   // about once a second while none comes
};

// "SIGSEGV (segmentation fault)".
const char *describeSignal(int signal);

}  // namespace fftbench
