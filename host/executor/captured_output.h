// What a child process wrote on its standard output and error: kept apart
// from fftbench's own output, and only a bounded part of it, since a
// plug-in may write without end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fftbench {

class CapturedOutput {
public:
    void add(const char *bytes, std::size_t count);
    std::uint64_t bytes() const { return bytes_; }
    // "" when nothing was written; otherwise the count and the first
    // non-empty line, escaped and cut short: printed 12 bytes: "hello"
    std::string excerpt() const;
    // The last non-empty line, escaped and cut short; what a program that
    // ends with a message (the dynamic loader, wine) says last.
    std::string lastLine() const;

private:
    std::string head_, tail_;  // the first and the last bytes written
    std::uint64_t bytes_ = 0;
};

// `text` with every control character (a newline among them) as \xNN, so
// that a message made of what a plug-in or a damaged file holds stays on
// one line.
std::string oneLine(const std::string &text);

}  // namespace fftbench
