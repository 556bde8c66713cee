// Where the arrays of one run lie relative to each other: `staggered` (the
// default) puts each at its own address modulo 4096, so that no two of them
// alias in the L1 cache's sets or in the processor's store-to-load checks;
// `paged` gives each pages of its own, ending at its guard page, as a host
// that allocates separate page-aligned blocks does (for N >= 1024 every array
// then starts on a page, all at one address modulo 4096).
#pragma once

#include <string>

namespace fftbench {

enum class ArrayLayout { Staggered, Paged };

inline const char *layoutName(ArrayLayout layout) {
    return layout == ArrayLayout::Paged ? "paged" : "staggered";
}

// False for a name that is neither.
inline bool parseLayout(const std::string &name, ArrayLayout &layout) {
    if (name == "staggered") layout = ArrayLayout::Staggered;
    else if (name == "paged") layout = ArrayLayout::Paged;
    else return false;
    return true;
}

}  // namespace fftbench
