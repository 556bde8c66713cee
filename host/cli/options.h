// The parsing of fftbench's list arguments (sizes, slots) and its offset.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/measure/run_settings.h"

namespace fftbench {

// "64,1024", "16..2^20", "16..65536,2^18..2^20": single sizes and ranges of
// powers of two, each a decimal number or 2^k. Sorted, without repeats.
std::vector<std::int32_t> parseSizes(const std::string &text);

// "0,2-3": slot numbers and ranges, each 0 to 15. Sorted, without repeats.
std::vector<std::uint32_t> parseSlots(const std::string &text);

// "--offset" text: an even number of bytes from 0 to 62.
std::int32_t parseOffset(const std::string &text);

// The default sweep: 16 ... 65536.
std::vector<std::int32_t> defaultSizes();

}  // namespace fftbench
