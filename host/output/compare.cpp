/*
 * Loads two validated run files, keys each result by plug-in, slot, entry and size, and writes a
 * table of the keys both runs contain. cellsOf turns a results array into cells, and referencesOf
 * picks each size's reference cell from them. differences lists the machine settings, FFTW builds
 * and time-limited plans that differ. compareRuns then sorts each shared key into emulated,
 * unchecked, left out for a time-limited plan, or compared; a compared key is flagged as changed
 * only when its movement exceeds the summed spreads.
 */
#include "host/output/compare.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <tuple>
#include <vector>

#include "host/output/compare_input.h"
#include "host/results/figures.h"
#include "host/output/text_width.h"

namespace fftbench {
namespace {

using nlohmann::json;

// One result of one run as read from its JSON; NaN marks a figure the file lacked or held as
// something other than a number.
struct Cell {
    double nsMin = NAN, nsMedian = NAN;
    double spread = NAN;   // relative: of the rounds' medians, or else median - min of the repeats
    double ratio = NAN;    // speed over the size's reference
    bool limited = false;  // the plan, or the ratio's reference, was cut short
    bool ok = false;
    bool emulated = false; // checked, but run under an emulator: no speed
};
using Key = std::tuple<std::string, std::uint32_t, std::string, std::int32_t>;  // plug-in, slot, entry, n

// Returns NaN rather than throwing when the key is absent or not a number, so the later isnan
// tests can tell missing figures apart.
double numberOr(const json &j, const char *key) {
    return j.contains(key) && j[key].is_number() ? j[key].get<double>() : NAN;
}

std::map<Key, Cell> cellsOf(const json &root, const std::string &path) {
    std::map<Key, Cell> cells;
    for (const json &r : root["results"]) {
        try {
            const Key key{r.at("plugin").get<std::string>(), r.at("slot").get<std::uint32_t>(),
                          r.at("entry").get<std::string>(), r.at("n").get<std::int32_t>()};
            Cell c;
            // Only the status "ok" counts as checked; any other status makes the row "not checked
            // in both".
            c.ok = r.at("status").get<std::string>() == "ok";
            c.emulated = r.value("emulated", false);
            c.nsMin = numberOr(r, "ns_min");
            c.nsMedian = numberOr(r, "ns_median");
            c.ratio = numberOr(r, "ratio");
            std::vector<double> rounds;
            if (r.contains("ns_rounds") && r["ns_rounds"].is_array())
                for (const json &v : r["ns_rounds"])
                    if (v.is_number()) rounds.push_back(v.get<double>());
            // With two or more rounds the spread is their range over the median; otherwise it is
            // median minus min over the median. Rounds 98, 100 and 105 with median 100 give 0.07;
            // min 95 with median 100 gives 0.05. A missing median makes the spread NaN.
            c.spread = rounds.size() >= 2
                           ? (*std::max_element(rounds.begin(), rounds.end()) -
                              *std::min_element(rounds.begin(), rounds.end())) / c.nsMedian
                           : (c.nsMedian - c.nsMin) / c.nsMedian;
            const json &plan = r.contains("plan") ? r["plan"] : json(nullptr);
            c.limited = (plan.is_object() && plan.value("time_limited", false)) ||
                        r.value("ratio_vs_time_limited", false);
            // A duplicate key overwrites the earlier cell, so the last such result in the file
            // wins.
            cells[key] = c;
        } catch (const json::exception &) {
            throw CompareInputError(fmt::format("{}: a result lacks plugin, slot, entry, n or status", path));
        }
    }
    return cells;
}

// The reference's cell at each size (json "references").
std::map<std::int32_t, Cell> referencesOf(const json &root, const std::map<Key, Cell> &cells) {
    std::map<std::int32_t, Cell> refs;
    if (!root.contains("references") || !root["references"].is_array()) return refs;
    for (const json &r : root["references"]) {
        if (!r.is_object() || !r.contains("n") || !r["n"].is_number_integer()) continue;
        const std::int32_t n = r["n"].get<std::int32_t>();
        // Scans every cell for the reference's plug-in and entry at that size. A missing plugin or
        // entry compares against an empty string. Among several matches, the one last in key order
        // (the highest slot) is kept.
        for (const auto &[key, c] : cells)
            if (std::get<3>(key) == n && std::get<0>(key) == r.value("plugin", "") &&
                std::get<2>(key) == r.value("entry", ""))
                refs[n] = c;
    }
    return refs;
}

std::string text(const json &j, const char *a, const char *b) {
    // A missing section or field reads as "unknown", null as "unset", and any other non-text value
    // as its JSON dump, so both runs compare as strings.
    if (!j.contains(a) || !j[a].is_object() || !j[a].contains(b)) return "unknown";
    const json &v = j[a][b];
    return v.is_string() ? v.get<std::string>() : v.is_null() ? "unset" : v.dump();
}

// What differs between the runs, one line each.
std::vector<std::string> differences(const json &o, const json &n, const std::map<Key, Cell> &oldCells,
                                     const std::map<Key, Cell> &newCells) {
    std::vector<std::string> lines;
    auto differ = [&](const char *what, const char *a, const char *b) {
        const std::string x = text(o, a, b), y = text(n, a, b);
        if (x != y) lines.push_back(fmt::format("{}: {} | {}", what, x, y));
    };
    differ("processor", "machine", "cpu");
    differ("instruction sets", "machine", "isa");
    differ("SOAFFT_ISA", "machine", "soafft_isa");
    differ("offset bytes", "settings", "offset_bytes");
    differ("array layout", "settings", "layout");
    std::map<std::string, std::string> oldBuilds, newBuilds;
    // Builds are keyed by plug-in label; a plug-in whose build is not text is skipped, so a null
    // build and an absent one look the same.
    for (const json &p : o["plugins"])
        if (p.contains("build") && p["build"].is_string()) oldBuilds[p.value("label", "")] = p["build"];
    for (const json &p : n["plugins"])
        if (p.contains("build") && p["build"].is_string()) newBuilds[p.value("label", "")] = p["build"];
    for (const auto &[label, build] : oldBuilds) {
        const auto other = newBuilds.find(label);
        if (other == newBuilds.end()) lines.push_back(fmt::format("FFTW build: {} in the old run only", label));
        else if (other->second != build)
            lines.push_back(fmt::format("FFTW build {}: {} | {}", label, build, other->second));
    }
    for (const auto &[label, build] : newBuilds)
        if (!oldBuilds.count(label)) lines.push_back(fmt::format("FFTW build: {} in the new run only", label));
    // Plan completeness is reported only for keys present in both runs.
    for (const auto &[key, c] : oldCells) {
        const auto other = newCells.find(key);
        if (other == newCells.end()) continue;
        if (c.limited != other->second.limited)
            lines.push_back(fmt::format("plan completeness: {} {} at N = {} time-limited in the {} run only",
                                        std::get<0>(key), std::get<2>(key), sizeLabel(std::get<3>(key)),
                                        c.limited ? "old" : "new"));
    }
    return lines;
}

}  // namespace

void compareRuns(const std::string &oldPath, const std::string &newPath, std::ostream &out) {
    const json o = readRunJson(oldPath), n = readRunJson(newPath);
    const auto oldCells = cellsOf(o, oldPath), newCells = cellsOf(n, newPath);

    // Nothing is printed when the runs share no key, since the table would be empty.
    const bool shared = std::any_of(oldCells.begin(), oldCells.end(),
                                    [&](const auto &cell) { return newCells.count(cell.first) != 0; });
    if (!shared)
        throw CompareInputError(fmt::format("{} and {} share no entry and size", oldPath, newPath));

    out << fmt::format("old: {}\nnew: {}\n", oldPath, newPath);
    const auto diffs = differences(o, n, oldCells, newCells);
    if (diffs.empty()) out << "the runs differ in none of machine, offset, array layout, FFTW builds, plan completeness\n";
    for (const std::string &d : diffs) out << "runs differ in " << d << "\n";
    out << "\n";

    // A change counts when the speed over the size's FFTW reference moved
    // further than the spreads of the entry and of the reference, in both
    // runs, added together: a machine that runs slower as a whole slows the
    // reference too, and that is no change of the entry. Without a ratio in
    // both runs, the speeds themselves and the entry's spreads. A spread is
    // that of the rounds' medians (--rounds), or else median - min of the
    // repeats.
    const auto oldRefs = referencesOf(o, oldCells), newRefs = referencesOf(n, newCells);
    std::vector<std::vector<std::string>> rows = {
        {"plug-in", "slot", "entry", "N", "old ns", "new ns", "new/old speed", "new/old vs FFTW", "change"}};
    std::size_t both = 0, counted = 0, faster = 0, slower = 0, limited = 0, unchecked = 0, emulated = 0;
    for (const auto &[key, a] : oldCells) {
        const auto found = newCells.find(key);
        if (found == newCells.end()) continue;
        const Cell &b = found->second;
        ++both;
        std::string speed = "-", relative = "-", change;
        // The order of the tests matters: a pair counts as emulated only when both results are ok,
        // and a NaN median in either run counts as unchecked.
        if (a.ok && b.ok && (a.emulated || b.emulated)) {
            change = "emulated: no speed";
            ++emulated;
        } else if (!a.ok || !b.ok || std::isnan(a.nsMedian) || std::isnan(b.nsMedian)) {
            change = "not checked in both";
            ++unchecked;
        } else {
            speed = fmt::format("{:.3f}", a.nsMedian / b.nsMedian);
            const auto oldRef = oldRefs.find(std::get<3>(key)), newRef = newRefs.find(std::get<3>(key));
            const bool againstReference = !std::isnan(a.ratio) && !std::isnan(b.ratio) &&
                                          oldRef != oldRefs.end() && newRef != newRefs.end();
            // By default the movement is old median over new median, so a value above 1 means
            // faster: 200 ns to 160 ns gives 1.25. Against the reference, the quotient of the
            // ratios replaces it and both references' spreads are added.
            double moved = a.nsMedian / b.nsMedian, spread = a.spread + b.spread;
            if (againstReference) {
                moved = b.ratio / a.ratio;
                spread += oldRef->second.spread + newRef->second.spread;
                relative = fmt::format("{:.3f}", moved);
            }
            // Results on a time-limited plan still show their speeds but stay out of the counted
            // totals.
            if (a.limited || b.limited) {
                change = "time-limited plan: left out";
                ++limited;
            } else {
                ++counted;
                // A change is flagged only when the movement exceeds the summed spreads. Movement
                // 1.25 against spreads 0.05 + 0.07 + 0.04 + 0.04 = 0.20 is flagged faster. A NaN
                // spread makes the test false, so nothing is flagged.
                if (std::fabs(moved - 1) > spread) {
                    change = moved > 1 ? "faster *" : "slower *";
                    ++(moved > 1 ? faster : slower);
                }
            }
        }
        rows.push_back({std::get<0>(key), std::to_string(std::get<1>(key)), std::get<2>(key),
                        sizeLabel(std::get<3>(key)), fixedOrDash(a.nsMedian, 1), fixedOrDash(b.nsMedian, 1),
                        speed, relative, change});
    }
    // Each column is as wide as its widest cell, header included, measured with displayWidth.
    std::vector<std::size_t> width(rows.front().size());
    for (const auto &row : rows)
        for (std::size_t c = 0; c < row.size(); ++c) width[c] = std::max(width[c], displayWidth(row[c]));
    for (const auto &row : rows) {
        std::string line;
        for (std::size_t c = 0; c < row.size(); ++c) {
            // The plug-in, entry and change columns are left-aligned and the rest right-aligned.
            // The last column is not padded, so lines carry no trailing spaces.
            const bool left = c == 0 || c == 2 || c + 1 == row.size();
            line += (c ? "  " : "") + (left ? (c + 1 == row.size() ? row[c] : padRight(row[c], width[c]))
                                            : padLeft(row[c], width[c]));
        }
        out << line << "\n";
    }
    // The unchanged count is the compared cells minus the flagged ones. With none compared, the
    // percentage prints as 100 rather than dividing by zero.
    out << fmt::format(
        "\n{} cells in both runs; of the {} compared, {} changed beyond the spread "
        "({} faster, {} slower), {} did not ({:.0f}%); {} on a time-limited plan left out, {} not "
        "checked in both, {} checked but emulated\n",
        both, counted, faster + slower, faster, slower, counted - faster - slower,
        counted ? 100.0 * static_cast<double>(counted - faster - slower) / static_cast<double>(counted) : 100.0,
        limited, unchecked, emulated);
}

}  // namespace fftbench
