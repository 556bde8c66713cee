// The files a run writes besides its table. They are opened, and the plot's
// type checked, before anything is timed, so that a bad path ends a run at
// once rather than after an hour of measurements.
#pragma once

#include <string>

#include "host/results/results.h"

namespace fftbench {

struct OutputPaths {
    std::string csv, json, markdown, plot;  // "" for none
};

class OutputFiles {
public:
    // Creates every named file (an existing one is left as it is until the
    // run writes it) and checks the plot's extension; throws UsageError with
    // a one-line reason.
    explicit OutputFiles(const OutputPaths &paths);

    // Writes every named file; throws std::runtime_error when one fails.
    void write(const RunReport &report) const;

private:
    OutputPaths paths_;
};

}  // namespace fftbench
