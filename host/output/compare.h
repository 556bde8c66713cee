// `fftbench compare OLD.json NEW.json`: the speed of every entry and size in
// both runs as NEW/OLD, and relative to the size's FFTW reference; the
// changes of the latter larger than the spreads of the rounds (or repeats);
// and what differs between the runs (machine, offset, FFTW builds, plan
// completeness).
#pragma once

#include <ostream>
#include <stdexcept>
#include <string>

namespace fftbench {

// A file that is missing, not JSON, or not fftbench's: one line, status 2.
struct CompareInputError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Writes the comparison of two `fftbench run --json` files to `out`.
// Throws CompareInputError.
void compareRuns(const std::string &oldPath, const std::string &newPath, std::ostream &out);

}  // namespace fftbench
