// Reading a started child's frames until it ends, and folding them and how
// it ended into its outcome: the one reading of both forms of the executor.
#pragma once

#include <functional>
#include <string>

#include "host/executor/child_process.h"
#include "host/executor/outcome.h"

namespace fftbench {

struct Collecting {
    // Turns a Result frame into the outcome (the runner's answer to a run);
    // empty where a Result is out of place (a forked child checks its own).
    std::function<void(const frames::Result &, ChildOutcome &)> takeResult;
    // Before the child's own account in an Error frame or of a damaged
    // stream: "runner: ".
    std::string errorPrefix;
};

// The first frame must come within `firstTimeout` seconds, each later one
// within `timeout` seconds of the one before, or the child is killed
// (superviseChild). Each final frame (Checked, Result, Description, Fault,
// Crash, Error) sets the outcome; a damaged stream ends the child and, when
// no final frame came before it, gives an Exited outcome that says what was
// wrong. Without a final frame, the outcome is how the process ended.
ChildOutcome collectOutcome(const ChildProcess &child, double firstTimeout, double timeout,
                            const ChildWatch &watch, const Collecting &how);

}  // namespace fftbench
