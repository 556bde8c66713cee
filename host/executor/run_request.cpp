/*
 * Turns a RunRequest into the runner's command-line words and parses them back, so both sides use
 * one argument order. Parsing takes the optional offset and layout positions and rejects any value
 * outside the ranges the measurement accepts.
 */
#include "host/executor/run_request.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace fftbench::frames {
namespace {

// Whole-string base-10 parse: an empty string or any character left after the digits throws,
// naming the field.
long long number(const std::string &text, const char *what) {
    char *end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || *end) throw std::runtime_error(std::string("bad ") + what + " '" + text + "'");
    return value;
}

}  // namespace

std::vector<std::string> runArguments(const RunRequest &r) {
    char minTime[32];
    // Nine significant digits in %g form, e.g. 0.25 is written as "0.25".
    std::snprintf(minTime, sizeof minTime, "%.9g", r.settings.minTimeSeconds);
    return {"run", r.plugin, std::to_string(r.slot), std::to_string(r.n), std::to_string(r.settings.seed), minTime,
            std::to_string(r.settings.repeat), std::to_string(r.settings.threads),
            std::to_string(r.settings.offsetBytes), layoutName(r.settings.layout)};
}

RunRequest parseRunArguments(const std::vector<std::string> &a) {
    // The vector starts after "run", so seven words are required; the layout can only be given
    // after an offset.
    if (a.size() < 7 || a.size() > 9) throw std::runtime_error("a run request has 7 to 9 arguments");
    RunRequest r;
    r.plugin = a[0];
    r.slot = static_cast<std::uint32_t>(number(a[1], "slot"));
    r.n = static_cast<std::int32_t>(number(a[2], "size"));
    RunSettings &s = r.settings;
    s.seed = static_cast<std::uint32_t>(number(a[3], "seed"));
    s.minTimeSeconds = std::strtod(a[4].c_str(), nullptr);
    s.repeat = static_cast<int>(number(a[5], "repeat count"));
    s.threads = static_cast<int>(number(a[6], "thread count"));
    // An absent offset is 0, and an absent layout keeps the RunSettings default.
    s.offsetBytes = a.size() >= 8 ? static_cast<std::int32_t>(number(a[7], "offset")) : 0;
    if (a.size() == 9 && !parseLayout(a[8], s.layout)) throw std::runtime_error("bad layout '" + a[8] + "'");
    // N must be a power of two of at least 16 (n & (n - 1) is 0 only then, e.g. 1024 & 1023 = 0);
    // slot 0 to 15, threads 1 to 64, and the offset an even byte count from 0 to 62.
    if (r.n < 16 || (r.n & (r.n - 1)) != 0 || r.slot > 15 || s.threads < 1 || s.threads > 64 ||
        s.offsetBytes < 0 || s.offsetBytes > 62 || s.offsetBytes % 2 != 0)
        throw std::runtime_error("request out of range");
    return r;
}

}  // namespace fftbench::frames
