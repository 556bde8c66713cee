// fftbench's command line: what to do, on which plug-ins, with which settings
// and output files. Parsing only; run_plan.h turns it into work.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/cli/options.h"
#include "host/output/output_files.h"

namespace fftbench {

struct Command {
    enum Kind { List, Run, Compare } kind = Run;
    std::vector<std::string> plugins;  // as given; empty for the defaults
    RunSettings settings;
    std::string entries;               // --entries text, "" for all named
    OutputPaths outputs;
    // The FFTW peers: Debian's, and the one built for this processor where
    // it was built (or those given with --peer).
    std::vector<std::string> peerPaths;
    std::string wisdomPath;
    bool noPeer = false, noWisdom = false, strict = false;
    bool planOnly = false;  // plan FFTW_PATIENT ahead into wisdom, time nothing
    bool referenceGiven = false;  // --reference named: it must be an entry of the run
    std::string commandLine;           // argv joined, for the reports
    std::string oldJson, newJson;      // compare: the two runs
};

// The command, or nothing when fftbench is to stop at once with `status`
// (help printed: 0; a bad option, reported on one line: 2). Throws
// UsageError for settings out of range.
std::optional<Command> parseCommandLine(int argc, char **argv, int &status);

}  // namespace fftbench
