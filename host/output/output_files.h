// The files a run writes besides its table. Their paths are checked, and the
// plot's type, before anything is timed, so that a bad path ends a run at
// once rather than after an hour of measurements; a file that did not exist
// is not left behind by that check. At the end each file is written whole,
// every write and its close checked.
#pragma once

#include <string>
#include <vector>

#include "host/results/results.h"

namespace fftbench {

struct OutputPaths {
    std::string csv, json, markdown, plot;  // "" for none
};

class OutputFiles {
public:
    // Checks that every named file can be written (an existing one is left
    // as it is, one that did not exist is created and removed again) and the
    // plot's extension; throws UsageError with a one-line reason.
    explicit OutputFiles(const OutputPaths &paths);

    // Writes every named file, each whether or not another failed. One line
    // for each that failed, naming its option, path and the reason; empty
    // when all were written.
    std::vector<std::string> write(const RunReport &report) const;

private:
    OutputPaths paths_;
};

// Writes `bytes` to `path` (created, or truncated) and closes it; the reason
// it could not, or "" when every byte was written.
std::string writeWholeFile(const std::string &path, const std::string &bytes);

}  // namespace fftbench
