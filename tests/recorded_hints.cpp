// The list that the hint tests' recording policy appends to
// (radix4_hint_recording.h), compiled once, for the baseline.
#include <cstdint>
#include <vector>

#include "radix4_hint_recording.h"

namespace soafft::test {

std::vector<std::uintptr_t> recorded;

void recordHint(std::uintptr_t address) { recorded.push_back(address); }

}  // namespace soafft::test
