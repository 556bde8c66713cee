// How the plot names and draws entries: a short ASCII form of each name, so
// that the plot needs no CJK fonts, and a colour family per plug-in.
#pragma once

#include <string>
#include <vector>

namespace fftbench {

// The words of a slash-separated entry name that tell it apart from its
// plug-in's other entries (`siblings`, itself among them), in ASCII: the
// words of the entry tables' own vocabulary put into English ("基数4" ->
// "Radix4", "キャッシュ制御" -> "CacheCtl", "バタフライ5" -> "Bfly5"), any
// other non-ASCII text left out. "周波数/基数4/SOA/3DNE/キャッシュ制御" among
// soafft's entries gives "Radix4 3DNE CacheCtl".
std::string shortAsciiName(const std::string &utf8, const std::vector<std::string> &siblings);

// "#rrggbb": entry `index` of `count` in the colour family of plug-in
// `family`: one hue per plug-in, darker to lighter along its entries.
std::string familyColour(std::size_t family, std::size_t index, std::size_t count);

}  // namespace fftbench
