// How the figures of a result are written in the table, CSV and Markdown.
#pragma once

#include <string>
#include <vector>

#include "host/results/results.h"

namespace fftbench {

// `value` with `digits` decimals, or "-" when it is NaN.
std::string fixedOrDash(double value, int digits);
// `value` in scientific notation with 2 decimals, or "-" when it is NaN.
std::string scientificOrDash(double value);
// "2^18" for powers of two from 2^17 on, the decimal number below.
std::string sizeLabel(std::int32_t n);
// "ok", or the status and its reason: "wrong: error 9.9e-01 over ...".
// A result checked under emulation is "ok (emulated: no speed)".
std::string verdictText(const EntryResult &r);
// Where a checked result's speed would stand: "emulated" for one timed
// under emulation, empty for the rest.
std::string noSpeedMark(const EntryResult &r);
// One line per plug-in that ran emulated, saying so and why its times are
// not shown; empty when none did.
std::string emulationNote(const RunReport &report);
// " (time-limited)" after the speed of a plan the planning limit cut short,
// "" otherwise; " (vs time-limited)" after a ratio to such a plan.
std::string speedMark(const EntryResult &r);
std::string ratioMark(const EntryResult &r);
// "FFTW 3.3.10 built here: avx512 fma FFTW_PATIENT (time-limited)": the
// ratios' denominator at one size.
std::string referenceText(const SizeReference &r);
// The lines that say what ran: processor, instruction sets, SOAFFT_ISA cap,
// array offset, and each plug-in that names its build.
std::vector<std::string> whatRanLines(const RunReport &report);

// "staggered (each at its own address modulo 4096)", "paged (...)".
std::string layoutText(ArrayLayout layout);
// Planning time with " (wisdom)" or " (time-limited)", "-" for none.
std::string planText(const EntryResult &r);

}  // namespace fftbench
