/*
 * Turns the text of fftbench's list options into sorted vectors without repeats, and the offset
 * text into a number. Any bad item throws a UsageError that quotes it. Items are split at every
 * comma, empty parts included, trimmed of whitespace and parsed whole with from_chars. Ranges
 * expand to every value between their two ends: doubling for sizes, counting up by one for slots.
 */
#include "host/cli/options.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include <fmt/format.h>

#include "host/results/results.h"

namespace fftbench {
namespace {

// Every separator ends one part, so "64,,128" gives three parts with an empty middle one, and ""
// gives a single empty part. Both then fail to parse. For "a,b": a separator at 1 pushes "a" and
// sets start to 2, then npos pushes "b" and returns.
std::vector<std::string> split(const std::string &text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

std::string trim(const std::string &s) {
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

// The end-pointer test rejects trailing text such as "64k". from_chars takes no plus sign or
// spaces, and an overflow returns result_out_of_range, which also counts as false.
bool parseInteger(const std::string &s, std::int64_t &value) {
    if (s.empty()) return false;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    return error == std::errc() && end == s.data() + s.size();
}

std::int64_t parseSize(const std::string &raw) {
    const std::string s = trim(raw);
    std::int64_t value = 0;
    // "2^" alone is too short for this branch and fails as a decimal. The exponent cap of 40 keeps
    // the shift inside 64 bits before the range test below; for example, "2^10" gives 1024.
    if (s.size() > 2 && s.compare(0, 2, "2^") == 0) {
        std::int64_t exponent = 0;
        if (!parseInteger(s.substr(2), exponent) || exponent < 0 || exponent > 40)
            throw UsageError(fmt::format("bad size '{}'", s));
        value = std::int64_t{1} << exponent;
    } else if (!parseInteger(s, value)) {
        throw UsageError(fmt::format("bad size '{}'", s));
    }
    // value & (value - 1) is zero only for powers of two: 48 & 47 is 32, so 48 is rejected.
    if (value < kSmallestSize || value > kLargestSize || (value & (value - 1)) != 0)
        throw UsageError(
            fmt::format("size {} is not a power of two from 16 to 2^24", s));
    return value;
}

template <typename T>
std::vector<T> sortedUnique(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

}  // namespace

std::vector<std::int32_t> parseSizes(const std::string &text) {
    std::vector<std::int32_t> sizes;
    for (const std::string &item : split(text, ',')) {
        const std::size_t dots = item.find("..");
        if (dots == std::string::npos) {
            sizes.push_back(static_cast<std::int32_t>(parseSize(item)));
            continue;
        }
        const std::int64_t first = parseSize(item.substr(0, dots));
        const std::int64_t last = parseSize(item.substr(dots + 2));
        if (first > last) throw UsageError(fmt::format("empty size range '{}'", trim(item)));
        // Both ends are powers of two, so doubling lands exactly on last: "256..2^10" gives 256,
        // 512 and 1024. The int32 cast holds because sizes stop at 2^24.
        for (std::int64_t n = first; n <= last; n *= 2) sizes.push_back(static_cast<std::int32_t>(n));
    }
    // Overlapping items merge: "64,16..128" gives 16, 32, 64 and 128.
    return sortedUnique(std::move(sizes));
}

std::vector<std::uint32_t> parseSlots(const std::string &text) {
    std::vector<std::uint32_t> slots;
    auto slot = [](const std::string &raw) {
        const std::string s = trim(raw);
        std::int64_t value = 0;
        if (!parseInteger(s, value) || value < 0 || value > 15)
            throw UsageError(fmt::format("bad entry slot '{}' (slots are 0 to 15)", s));
        return static_cast<std::uint32_t>(value);
    };
    for (const std::string &item : split(text, ',')) {
        // A negative number such as "-1" has its dash at 0, so the empty first part fails as a
        // slot. "2-3" gives 2 and 3.
        const std::size_t dash = item.find('-');
        if (dash == std::string::npos) {
            slots.push_back(slot(item));
            continue;
        }
        const std::uint32_t first = slot(item.substr(0, dash)), last = slot(item.substr(dash + 1));
        if (first > last) throw UsageError(fmt::format("empty slot range '{}'", trim(item)));
        for (std::uint32_t s = first; s <= last; ++s) slots.push_back(s);
    }
    return sortedUnique(std::move(slots));
}

std::int32_t parseOffset(const std::string &raw) {
    const std::string s = trim(raw);
    std::int64_t value = 0;
    // Odd values and values above 62 are refused; the message quotes the untrimmed text.
    if (!parseInteger(s, value) || value < 0 || value > 62 || value % 2 != 0)
        throw UsageError(fmt::format("bad --offset '{}' (an even number of bytes from 0 to 62)", raw));
    return static_cast<std::int32_t>(value);
}

std::vector<std::int32_t> defaultSizes() {
    std::vector<std::int32_t> sizes;
    // Powers of two from 2^4 to 2^16: 13 sizes.
    for (std::int32_t n = 16; n <= 65536; n *= 2) sizes.push_back(n);
    return sizes;
}

}  // namespace fftbench
