/*
 * Builds the plot's legend labels and colours. shortAsciiName splits a name on '/', drops the
 * words every sibling shares, puts the glossary words into ASCII and drops any other non-ASCII
 * byte. familyColour takes one hue per plug-in and varies hue, lightness and saturation along its
 * entries, then converts HSL to "#rrggbb".
 */
#include "host/output/plot_labels.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <cstring>
#include <sstream>

namespace fftbench {
namespace {

// Empty pieces from doubled or edge slashes are skipped: "a//b/" gives {a, b}.
std::vector<std::string> words(const std::string &name) {
    std::vector<std::string> out;
    std::istringstream in(name);
    std::string w;
    while (std::getline(in, w, '/'))
        if (!w.empty()) out.push_back(w);
    return out;
}

std::string ascii(std::string word) {
    static const struct {
        const char *from, *to;
    } glossary[] = {
        {"\u5468\u6CE2\u6570", "Freq"},                             // 周波数
        {"\u57FA\u6570", "Radix"},                                  // 基数
        {"\u30D0\u30BF\u30D5\u30E9\u30A4", "Bfly"},                 // バタフライ
        {"\u30AD\u30E3\u30C3\u30B7\u30E5\u5236\u5FA1", "CacheCtl"}, // キャッシュ制御
    };
    // Each glossary word is replaced wherever it occurs; then only bytes 0x20 to 0x7E are kept, so
    // any other UTF-8 text vanishes.
    for (const auto &g : glossary)
        for (std::size_t at; (at = word.find(g.from)) != std::string::npos;)
            word.replace(at, std::strlen(g.from), g.to);
    std::string out;
    for (const char c : word)
        if (static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F) out += c;
    return out;
}

}  // namespace

std::string shortAsciiName(const std::string &utf8, const std::vector<std::string> &siblings) {
    const std::vector<std::string> own = words(utf8);
    std::vector<std::string> kept;
    for (const std::string &w : own) {
        // A word counts as shared only among more than one sibling, so a plug-in's lone entry
        // keeps all its words.
        const bool shared =
            siblings.size() > 1 && std::all_of(siblings.begin(), siblings.end(), [&](const std::string &s) {
                const auto ws = words(s);
                return std::find(ws.begin(), ws.end(), w) != ws.end();
            });
        if (shared) continue;
        const std::string a = ascii(w);
        if (!a.empty()) kept.push_back(a);
    }
    // When no word is left, the whole name is converted, slashes kept; if that is empty too,
    // "entry".
    if (kept.empty()) {
        const std::string whole = ascii(utf8);
        return whole.empty() ? "entry" : whole;
    }
    std::string out;
    for (const std::string &w : kept) out += (out.empty() ? "" : " ") + w;
    return out;
}

std::string familyColour(std::size_t family, std::size_t index, std::size_t count) {
    // Blue, red, green, purple, orange, teal; then round again.
    static const double hues[] = {215, 0, 125, 275, 30, 180};
    // t runs from 0 to 1 along the family; a lone entry takes the middle, 0.5.
    const double t = count > 1 ? static_cast<double>(index) / static_cast<double>(count - 1) : 0.5;
    // The hue moves 25 degrees either side; lightness runs from 0.2 to 0.65 and saturation from
    // 0.9 to 0.6. Entry 0 of 3 in family 0: t = 0, hue 190, lightness 0.2, saturation 0.9.
    const double hue = hues[family % std::size(hues)] + 50.0 * (t - 0.5);
    const double lightness = 0.2 + 0.45 * t, saturation = 0.9 - 0.3 * t;
    // HSL to RGB.
    const double chroma = (1 - std::fabs(2 * lightness - 1)) * saturation;
    // Adding 360 before fmod folds a negative hue into range: family 1 at t = 0 gives -25, then
    // 335.
    const double h = std::fmod(hue + 360.0, 360.0) / 60.0;
    const double x = chroma * (1 - std::fabs(std::fmod(h, 2.0) - 1));
    double r = 0, g = 0, b = 0;
    if (h < 1) r = chroma, g = x;
    else if (h < 2) r = x, g = chroma;
    else if (h < 3) g = chroma, b = x;
    else if (h < 4) g = x, b = chroma;
    else if (h < 5) r = x, b = chroma;
    else r = chroma, b = x;
    const double m = lightness - chroma / 2;
    // Each channel is shifted by m, clamped to [0, 1] and rounded to 0-255.
    auto byte = [&](double v) { return static_cast<int>(std::lround(std::clamp(v + m, 0.0, 1.0) * 255)); };
    return fmt::format("#{:02x}{:02x}{:02x}", byte(r), byte(g), byte(b));
}

}  // namespace fftbench
