// A run's JSON file as `fftbench compare` reads it: only a regular file, and
// every field that compare reads checked for its type and range before any
// is used, the first bad one named.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace fftbench {

// The file at `path`, parsed and checked: its results (plugin, slot 0-15,
// entry, n a power of two from 16 to 2^24, status one of statusNames(),
// times and ratio positive and finite or null, the flags booleans), its
// plug-ins and its references. Throws CompareInputError with one line that
// names the file and, where one is bad, the field ("results[3].slot").
nlohmann::json readRunJson(const std::string &path);

}  // namespace fftbench
