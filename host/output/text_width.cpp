/*
 * Measures, cuts and pads UTF-8 text by terminal cells, counting characters in a few East Asian
 * ranges as two cells and all others as one, with every function decoding through cellsAt.
 */
#include "host/output/text_width.h"

namespace fftbench {
namespace {

bool wide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6);
}

// Cells of the character that starts at utf8[i]; its length in `length`.
std::size_t cellsAt(const std::string &utf8, std::size_t i, std::size_t &length) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    // The lead byte sets the length and the bits kept from it; e.g. E4 B8 AD has length 3, keeps
    // 0x4, then builds 0x138 and 0x4E2D, a wide code point, so 2 cells.
    length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? b : b & (0x7F >> length);
    // Bounded by the string's end, so a truncated sequence never reads past it.
    for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k)
        c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    return wide(c) ? 2 : 1;
}

}  // namespace

std::size_t displayWidth(const std::string &utf8) {
    std::size_t width = 0, length = 0;
    for (std::size_t i = 0; i < utf8.size(); i += length) width += cellsAt(utf8, i, length);
    return width;
}

std::string cutToWidth(const std::string &utf8, std::size_t width) {
    std::size_t used = 0, length = 0, i = 0;
    for (; i < utf8.size(); i += length) {
        const std::size_t cells = cellsAt(utf8, i, length);
        // Stops before a character that would overflow, so cutting two wide characters to 3 cells
        // keeps only the first.
        if (used + cells > width) break;
        used += cells;
    }
    return utf8.substr(0, i);
}

std::string padRight(const std::string &text, std::size_t width) {
    const std::size_t w = displayWidth(text);
    return w >= width ? text : text + std::string(width - w, ' ');
}

std::string padLeft(const std::string &text, std::size_t width) {
    const std::size_t w = displayWidth(text);
    return w >= width ? text : std::string(width - w, ' ') + text;
}

}  // namespace fftbench
