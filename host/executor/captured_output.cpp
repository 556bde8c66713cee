/*
 * Keeps a bounded sample of a child's output: the first 4096 bytes, the last 1024, and a count of
 * every byte. From these it builds an escaped excerpt of the first non-blank line and the last
 * non-blank line. The escaping keeps raw control bytes out of the table and the terminal.
 */
#include "host/executor/captured_output.h"

#include <algorithm>
#include <cstdio>

namespace fftbench {
namespace {

// An excerpt goes into a table cell; a last line is a whole message (the
// dynamic loader's are over a hundred characters).
constexpr std::size_t kHeadBytes = 4096, kTailBytes = 1024, kExcerptChars = 80, kLastLineChars = 240;

// Printable ASCII as it is, everything else as \xNN, at most `limit`
// characters of the original.
std::string escapedLine(const std::string &line, std::size_t limit) {
    std::string out;
    for (std::size_t i = 0; i < line.size() && i < limit; ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        // The backslash itself is escaped, so a literal \x41 in the output cannot be read as an
        // escape.
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out.push_back(static_cast<char>(c));
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, c == '\\' ? "\\\\" : "\\x%02X", c);
            out += escape;
        }
    }
    // The limit counts original characters, so escapes can make the result longer than the limit.
    if (line.size() > limit) out += "...";
    return out;
}

bool blank(const std::string &line) {
    return std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r'; });
}

}  // namespace

std::string oneLine(const std::string &text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Unlike escapedLine, bytes from 0x80 up pass through unchanged and a backslash is not
        // doubled.
        if (byte >= 0x20 && byte != 0x7F) {
            out.push_back(c);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            out += escape;
        }
    }
    return out;
}

void CapturedOutput::add(const char *bytes, std::size_t count) {
    bytes_ += count;
    // The head takes bytes only until it holds 4096; after that, toHead is 0.
    const std::size_t toHead = std::min(count, kHeadBytes - std::min(kHeadBytes, head_.size()));
    head_.append(bytes, toHead);
    tail_.append(bytes, count);
    // The tail gets every chunk and is then trimmed back to its last 1024 bytes.
    if (tail_.size() > kTailBytes) tail_.erase(0, tail_.size() - kTailBytes);
}

std::string CapturedOutput::excerpt() const {
    if (bytes_ == 0) return {};
    std::string first;
    for (std::size_t start = 0; start < head_.size();) {
        // Without a further newline, the rest of the head is the last candidate line.
        const std::size_t end = std::min(head_.find('\n', start), head_.size());
        first = head_.substr(start, end - start);
        if (!first.empty() && first.back() == '\r') first.pop_back();  // a Windows line end
        if (!blank(first)) break;
        start = end + 1;
    }
    return "printed " + std::to_string(bytes_) + " bytes: \"" + escapedLine(first, kExcerptChars) + "\"";
}

std::string CapturedOutput::lastLine() const {
    std::string text = tail_;
    for (;;) {
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        const std::size_t newline = text.rfind('\n');
        std::string line = text.substr(newline == std::string::npos ? 0 : newline + 1);
        // Blank lines are dropped from the end. For example, "error\n\n  \n" loses "  " and then
        // the empty line, and gives "error". The result is "" only when every line is blank.
        if (!blank(line) || newline == std::string::npos) return blank(line) ? "" : escapedLine(line, kLastLineChars);
        text.erase(newline);
    }
}

}  // namespace fftbench
