// The one-line progress indicator on a terminal: which size and entry is
// being measured, and whether a peer is planning (with its limit). It is
// redrawn in place and goes to standard error only when that is a terminal;
// otherwise it prints nothing at all.
#pragma once

#include <cstdio>
#include <string>

#include "host/run/bench.h"

namespace fftbench {

class ProgressLine {
public:
    // Draws on `out`; nothing when `out` is null.
    ProgressLine(std::FILE *out, double planTimeLimitSeconds);
    ~ProgressLine();  // clears the line

    // Standard error when it is a terminal, else null.
    static std::FILE *terminalStderr();

    // What runBenchmark calls as it goes.
    RunObserver observer();

    void clear();

private:
    void draw();

    std::FILE *out_;
    double planLimit_;
    std::string entry_;
    bool planning_ = false, timing_ = false;
    double started_ = 0;  // seconds on a steady clock
};

}  // namespace fftbench
