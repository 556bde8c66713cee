/*
 * Turns a result's numbers and states into the short texts shared by every output. NaN becomes
 * "-", large powers of two become exponents, and the marks and notes set emulated and time-limited
 * figures apart from the rest.
 */
#include "host/results/figures.h"

#include <cmath>
#include <fmt/format.h>

namespace fftbench {

std::string fixedOrDash(double value, int digits) {
    // The precision is passed as a nested argument: fixedOrDash(3.14159, 2) gives "3.14".
    return std::isnan(value) ? "-" : fmt::format("{:.{}f}", value, digits);
}

std::string scientificOrDash(double value) {
    return std::isnan(value) ? "-" : fmt::format("{:.2e}", value);
}

std::string sizeLabel(std::int32_t n) {
    // Zero, negative sizes, sizes that are not powers of two and powers below 2^17 all print in
    // decimal.
    if (n < (1 << 17) || (n & (n - 1)) != 0) return std::to_string(n);
    int k = 0;
    while ((std::int32_t{1} << k) < n) ++k;
    return fmt::format("2^{}", k);
}

std::string verdictText(const EntryResult &r) {
    if (r.ok()) {
        const std::string ok = r.emulated ? "ok (emulated: no speed)" : "ok";
        // Any detail follows after a semicolon, as in "ok (emulated: no speed); <detail>".
        return r.detail.empty() ? ok : fmt::format("{}; {}", ok, r.detail);
    }
    return fmt::format("{}: {}", statusName(r.status), r.detail);
}

std::string noSpeedMark(const EntryResult &r) { return r.ok() && r.emulated ? "emulated" : ""; }

std::string emulationNote(const RunReport &report) {
    std::string note;
    for (const PluginSummary &p : report.plugins)
        if (!p.emulation.empty())
            note += fmt::format(
                "{} ran emulated ({}): its results are checked, its times are the emulator's "
                "and not shown\n",
                p.label, p.emulation);
    return note;
}

std::string speedMark(const EntryResult &r) { return r.planTimeLimited ? " (time-limited)" : ""; }

std::string ratioMark(const EntryResult &r) { return r.ratioVsLimited ? " (vs time-limited)" : ""; }

std::string referenceText(const SizeReference &r) {
    return fmt::format("{} {}{}", r.plugin, r.entry, r.timeLimited ? " (time-limited)" : "");
}

std::string layoutText(ArrayLayout layout) {
    return layout == ArrayLayout::Paged ? "paged (each in pages of its own)"
                                        : "staggered (each at its own address modulo 4096)";
}

std::vector<std::string> whatRanLines(const RunReport &report) {
    const MachineInfo &m = report.machine;
    // The processor line and the array line come first, followed by one line for each plug-in that
    // reported a build.
    std::vector<std::string> lines = {
        fmt::format("processor: {} ({} CPUs; {}); {}", m.cpu, m.cpus, m.isa,
                    m.isaCap.empty() ? "SOAFFT_ISA unset" : "SOAFFT_ISA=" + m.isaCap),
        fmt::format("arrays: {}, {} bytes past a 64-byte boundary", layoutText(report.settings.layout),
                    report.settings.offsetBytes)};
    for (const PluginSummary &p : report.plugins)
        if (!p.build.empty()) lines.push_back(fmt::format("{}: {}", p.label, p.build));
    return lines;
}

std::string planText(const EntryResult &r) {
    if (std::isnan(r.planSeconds)) return "-";
    // A time-limited plan is marked as such even when it also came from wisdom.
    const char *note = r.planTimeLimited ? " (time-limited)" : r.planFromWisdom ? " (wisdom)" : "";
    // Several plannings: the speeds of the slowest and the fastest (kept) plan.
    const std::string spread =
        r.plannings > 1 ? fmt::format(" ({} plannings: {:.1f}–{:.1f} GFLOPS)", r.plannings,
                                      flopsPerTransform(r.n) / r.planSlowestNs,
                                      flopsPerTransform(r.n) / r.planFastestNs)
                        : "";
    // With zero or one planning there is no spread, as in "1.25 (wisdom)".
    return fmt::format("{:.2f}{}{}", r.planSeconds, note, spread);
}

}  // namespace fftbench
