// fftbench's settings and the parsing of its list arguments (sizes, slots).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace fftbench {

// A bad option or argument: reported on one line, exit status 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct RunSettings {
    std::vector<std::int32_t> sizes;       // powers of two from 16 on
    double minTimeSeconds = 0.020;         // one timed runEntry call lasts at least this
    int repeat = 5;                        // timed calls per entry and size
    int threads = 1;                       // concurrent callers, arrays of their own each
    double timeoutSeconds = 60.0;          // longest wait for one call
    double planTimeLimitSeconds = 300.0;   // peers' planning limit (0: none)
    double maxError = 1e-4;                // largest accepted max|X - Xref| / max|Xref|
    std::uint32_t seed = 1;                // of the random input
    std::int32_t boundFrom = 1 << 18;      // report the memory bound from this N on
    std::string reference = "FFTW_PATIENT";  // entry whose speed the ratios divide by
    std::int32_t offsetBytes = 0;          // every array starts this far past a 64-byte boundary
};

// "--offset" text: an even number of bytes from 0 to 62.
std::int32_t parseOffset(const std::string &text);

// The alignment an entry's arrays need, told by its flags: 16 bytes for SSE
// entries (flag 0x008; their networks move the destination and twiddles with
// aligned 16-byte loads and stores), a float's otherwise.
std::int32_t requiredAlignment(std::uint32_t flags);

// "64,1024", "16..2^20", "16..65536,2^18..2^20": single sizes and ranges of
// powers of two, each a decimal number or 2^k. Sorted, without repeats.
std::vector<std::int32_t> parseSizes(const std::string &text);

// "0,2-3": slot numbers and ranges, each 0 to 15. Sorted, without repeats.
std::vector<std::uint32_t> parseSlots(const std::string &text);

// The default sweep: 16 ... 65536.
std::vector<std::int32_t> defaultSizes();

}  // namespace fftbench
