// Column widths for UTF-8 text in a terminal: CJK characters take two cells.
#pragma once

#include <cstddef>
#include <string>

namespace fftbench {

std::size_t displayWidth(const std::string &utf8);

// The longest start of `utf8` that fits in `width` cells, whole characters.
std::string cutToWidth(const std::string &utf8, std::size_t width);

// `text` padded with spaces to `width` cells (left-aligned), or right-aligned.
std::string padRight(const std::string &text, std::size_t width);
std::string padLeft(const std::string &text, std::size_t width);

}  // namespace fftbench
