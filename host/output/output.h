// The forms a run's results are written in.
#pragma once

#include <ostream>
#include <string>

#include "host/results/results.h"

namespace fftbench {

// Aligned table, one block per size: times, GFLOPS, ratio to the reference,
// error, planning time, memory bound, and the verdict of every entry.
void writeTable(std::ostream &out, const RunReport &report);

// One line per entry and size with every figure; empty fields where a figure
// does not apply (speeds of results that failed the check among them).
void writeCsv(std::ostream &out, const RunReport &report);

// The settings, the plug-ins, the copy times and every result.
void writeJson(std::ostream &out, const RunReport &report);

// Markdown: GFLOPS and ratio per entry and size, the memory bound, planning.
void writeMarkdown(std::ostream &out, const RunReport &report);

// GFLOPS against N on a log axis, one line per entry, drawn by gnuplot into
// an .svg or .png file. Throws std::runtime_error when gnuplot fails.
void writePlot(const std::string &path, const RunReport &report);

// Throws std::runtime_error when `path` names no file type writePlot draws.
void checkPlotPath(const std::string &path);

}  // namespace fftbench
