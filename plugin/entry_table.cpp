#include "plugin/entry_table.h"

namespace soafft {

// The names are Shift-JIS and written as byte escapes so that the encoding of
// this file cannot change them. Words, each followed by '/' where it is not last:
//   frequency      \x8E\xFC\x94\x67\x90\x94
//   radix          \x8A\xEE\x90\x94
//   butterfly      \x83\x6F\x83\x5E\x83\x74\x83\x89\x83\x43
//   cache control  \x83\x4C\x83\x83\x83\x62\x83\x56\x83\x85\x90\xA7\x8C\xE4
#define SOAFFT_FREQUENCY "\x8E\xFC\x94\x67\x90\x94"
#define SOAFFT_RADIX "\x8A\xEE\x90\x94"
#define SOAFFT_BUTTERFLY "\x83\x6F\x83\x5E\x83\x74\x83\x89\x83\x43"
#define SOAFFT_CACHE_CONTROL "\x83\x4C\x83\x83\x83\x62\x83\x56\x83\x85\x90\xA7\x8C\xE4"

namespace {
constexpr std::uint32_t kFlagsSSE = 0x108;
constexpr std::uint32_t kFlags3DNow = 0x104;
constexpr std::uint32_t kFlags3DNowExt = 0x140;
constexpr std::uint32_t kFlagsEmpty = 0x001;
}  // namespace

const SlotRecord kSlotRecords[kSlotCount] = {
    {SOAFFT_FREQUENCY "/" SOAFFT_RADIX "2/" SOAFFT_BUTTERFLY "5/SOA/SSE", kFlagsSSE},
    {SOAFFT_FREQUENCY "/" SOAFFT_RADIX "2/" SOAFFT_BUTTERFLY "5/SOA/SSE/" SOAFFT_CACHE_CONTROL,
     kFlagsSSE},
    {SOAFFT_FREQUENCY "/" SOAFFT_RADIX "4/SOA/SSE", kFlagsSSE},
    {SOAFFT_FREQUENCY "/" SOAFFT_RADIX "4/SOA/SSE/" SOAFFT_CACHE_CONTROL, kFlagsSSE},
    {SOAFFT_FREQUENCY "/" SOAFFT_RADIX "4/SOA/3DN", kFlags3DNow},
    {SOAFFT_FREQUENCY "/" SOAFFT_RADIX "4/SOA/3DN/" SOAFFT_CACHE_CONTROL, kFlags3DNow},
    {SOAFFT_FREQUENCY "/" SOAFFT_RADIX "4/SOA/3DNE", kFlags3DNowExt},
    {SOAFFT_FREQUENCY "/" SOAFFT_RADIX "4/SOA/3DNE/" SOAFFT_CACHE_CONTROL, kFlags3DNowExt},
    {"", kFlagsEmpty}, {"", kFlagsEmpty}, {"", kFlagsEmpty}, {"", kFlagsEmpty},
    {"", kFlagsEmpty}, {"", kFlagsEmpty}, {"", kFlagsEmpty}, {"", kFlagsEmpty},
};

}  // namespace soafft
