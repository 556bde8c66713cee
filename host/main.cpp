// fftbench: loads FFT plug-ins, lists their entries, and times, checks and
// compares them. See `fftbench --help` and README.md.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <iostream>

#include "host/bench.h"
#include "host/default_paths.h"
#include "host/figures.h"
#include "host/options.h"
#include "host/output.h"
#include "host/plugin_loader.h"

using namespace fftbench;

namespace {

// Prints the path, signatures and entry count, then one row for every slot, unnamed ones included,
// with flags as three hex digits, e.g. slot 2 with flags 10 prints as "   2  0x00A  name".
void listPlugin(const Plugin &p) {
    fmt::print("plug-in  {}\ncircuit  {}\ncreator  {}\nentries  {}\n", p.path(), p.circuitSignature(),
               p.creatorSignature(), p.entryCount());
    fmt::print("slot  flags  name\n");
    for (std::size_t slot = 0; slot < p.slots().size(); ++slot)
        fmt::print("{:>4}  0x{:03X}  {}\n", slot, p.slots()[slot].flags, p.slots()[slot].name);
}

// Opens path for writing and hands the stream to write; a path that cannot be opened throws a
// runtime_error, which main turns into status 1.
template <typename Write>
void writeFile(const std::string &path, Write write) {
    std::ofstream out(path);
    if (!out) throw std::runtime_error(fmt::format("cannot write {}", path));
    write(out);
}

// Resolves as much of the path as exists, for comparing paths; on a filesystem error the path
// comes back unchanged, so two spellings of one file may then compare unequal.
std::string canonical(const std::string &path) {
    std::error_code error;
    const auto c = std::filesystem::weakly_canonical(path, error);
    return error ? path : c.string();
}

void progressLine(std::size_t index, std::size_t total, const EntryResult &r) {
    // \r returns to the first column and ESC[K clears the line, so each call overwrites the last
    // progress line; the index is shown counting from 1.
    fmt::print(stderr, "\r\033[K[{}/{}] N = {}  {} #{} {}", index + 1, total, sizeLabel(r.n),
               r.plugin, r.slot, r.entry);
}

}  // namespace

int main(int argc, char **argv) {
    CLI::App app{"fftbench: times, checks and compares FFT plug-ins"};
    // Exactly one of list or run must be given.
    app.require_subcommand(1);

    std::vector<std::string> listPaths;
    auto *list = app.add_subcommand("list", "Show a plug-in's signatures and its 16 entry slots");
    list->add_option("plugins", listPaths, "Plug-in files (default: libsoafft.so and the FFTW peer)");

    std::vector<std::string> runPaths;
    RunSettings settings;
    std::string sizesText, entriesText, csvPath, jsonPath, plotPath, markdownPath;
    std::string peerPath = defaultPeerPath(), wisdomPath = defaultWisdomPath();
    bool noPeer = false, noWisdom = false, strict = false;
    // The option is given in milliseconds, defaults to the RunSettings value, and is converted
    // back to seconds after parsing.
    double minTimeMs = settings.minTimeSeconds * 1e3;
    auto *run = app.add_subcommand("run", "Time and check entries, FFTW beside them");
    run->add_option("plugins", runPaths, "Plug-in files (default: libsoafft.so beside fftbench)");
    run->add_option("--entries", entriesText, "Slots of the named plug-ins, e.g. 0,2-3 (default: all named)");
    run->add_option("--sizes", sizesText, "Sizes, e.g. 64,1024 or 16..2^20 (default: 16..65536)");
    run->add_option("--min-time", minTimeMs, "Least duration of one timed call, ms")->capture_default_str();
    run->add_option("--repeat", settings.repeat, "Timed calls per entry and size")->capture_default_str();
    run->add_option("--threads", settings.threads, "Threads calling at once, arrays of their own each")
        ->capture_default_str();
    run->add_option("--timeout", settings.timeoutSeconds, "Seconds a call may take before it counts as hung")
        ->capture_default_str();
    run->add_option("--plan-time-limit", settings.planTimeLimitSeconds,
                    "Planning limit handed to the FFTW peer, seconds (0: none)")
        ->capture_default_str();
    run->add_option("--max-error", settings.maxError, "Largest accepted max|X-Xref|/max|Xref|")
        ->capture_default_str();
    run->add_option("--seed", settings.seed, "Seed of the random input")->capture_default_str();
    run->add_option("--reference", settings.reference, "Entry whose speed the ratios divide by ('' for none)")
        ->capture_default_str();
    run->add_option("--bound-from", settings.boundFrom, "Report the memory bound from this N on")
        ->capture_default_str();
    run->add_option("--peer", peerPath, "The FFTW peer plug-in")->capture_default_str();
    run->add_flag("--no-peer", noPeer, "Run without the FFTW peer");
    run->add_option("--wisdom", wisdomPath, "FFTW wisdom cache file")->capture_default_str();
    run->add_flag("--no-wisdom", noWisdom, "Neither read nor write FFTW wisdom");
    run->add_option("--csv", csvPath, "Write every figure as CSV");
    run->add_option("--json", jsonPath, "Write every figure as JSON");
    run->add_option("--plot", plotPath, "Draw GFLOPS against N with gnuplot (.svg or .png)");
    run->add_option("--markdown", markdownPath, "Write the summary tables as Markdown");
    run->add_flag("--strict", strict, "Exit with status 1 when any result fails");

    try {
        // Help requests exit through CLI11 with its own status; any other parse error prints and
        // returns 2, the status of the usage errors below.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp &e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp &e) {
        return app.exit(e);
    } catch (const CLI::ParseError &e) {
        fmt::print(stderr, "fftbench: {}\n", e.what());
        return 2;
    }

    try {
        if (list->parsed()) {
            // With no paths, list shows the default plug-in and the peer, separated by a blank
            // line.
            if (listPaths.empty()) listPaths = {defaultPluginPath(), defaultPeerPath()};
            for (std::size_t i = 0; i < listPaths.size(); ++i) {
                if (i) fmt::print("\n");
                listPlugin(*Plugin::load(listPaths[i]));
            }
            return 0;
        }

        // Ranges are checked here after parsing, and each failure is a UsageError, status 2.
        settings.sizes = sizesText.empty() ? defaultSizes() : parseSizes(sizesText);
        settings.minTimeSeconds = minTimeMs / 1e3;
        if (settings.repeat < 1) throw UsageError("--repeat must be at least 1");
        // The same 1 to 64 limit that parseRunArguments enforces for the runner.
        if (settings.threads < 1 || settings.threads > 64) throw UsageError("--threads must be 1 to 64");
        if (settings.timeoutSeconds <= 0) throw UsageError("--timeout must be positive");
        if (settings.minTimeSeconds < 0 || settings.planTimeLimitSeconds < 0)
            throw UsageError("times must not be negative");
        // The peer reads its configuration from the environment when it plans.
        setenv(PEER_ENV_WISDOM, noWisdom ? "" : wisdomPath.c_str(), 1);
        // Both variables are set with overwrite 1, replacing any inherited values, before any
        // plug-in is loaded.
        setenv(PEER_ENV_TIMELIMIT, fmt::format("{}", settings.planTimeLimitSeconds).c_str(), 1);

        if (runPaths.empty()) runPaths = {defaultPluginPath()};
        std::vector<std::unique_ptr<Plugin>> plugins;
        std::vector<BenchTarget> targets;
        // An empty --entries means every named slot of each plug-in; slots that are given apply to
        // every plug-in on the command line alike.
        const auto chosen = entriesText.empty() ? std::vector<std::uint32_t>{} : parseSlots(entriesText);
        for (const std::string &path : runPaths) {
            plugins.push_back(Plugin::load(path));
            const Plugin &p = *plugins.back();
            // plugins owns each Plugin through unique_ptr, and targets hold raw pointers that stay
            // valid while plugins lives, even when the vector grows, since a move keeps each
            // Plugin where it is.
            BenchTarget target{&p, chosen};
            if (chosen.empty()) {
                for (std::uint32_t s = 0; s < p.slots().size(); ++s)
                    if (p.slots()[s].named()) target.slots.push_back(s);
            }
            // Given slots are checked against each plug-in, so a slot named in one plug-in but
            // empty in another is a usage error.
            for (std::uint32_t s : target.slots)
                if (!p.slots()[s].named())
                    throw UsageError(fmt::format("{} has no entry in slot {}", path, s));
            targets.push_back(target);
        }
        bool peerNamed = false;
        // Paths are compared after canonicalisation, so a peer named among the plug-ins, even
        // spelled another way, is not added a second time.
        for (const std::string &path : runPaths) peerNamed |= canonical(path) == canonical(peerPath);
        // The added peer always runs all of its named slots, whatever --entries says.
        if (!noPeer && !peerNamed) {
            plugins.push_back(Plugin::load(peerPath));
            BenchTarget target{plugins.back().get(), {}};
            for (std::uint32_t s = 0; s < plugins.back()->slots().size(); ++s)
                if (plugins.back()->slots()[s].named()) target.slots.push_back(s);
            targets.push_back(target);
        }

        // Progress lines are drawn only when standard error is a terminal, and the line is cleared
        // after the run.
        const bool showProgress = isatty(STDERR_FILENO);
        RunReport report = runBenchmark(targets, settings, showProgress ? ProgressFn(progressLine) : nullptr);
        if (showProgress) fmt::print(stderr, "\r\033[K");
        // The command line is rebuilt for the report by joining the arguments with spaces, without
        // quoting.
        for (int i = 0; i < argc; ++i) report.command += (i ? " " : "") + std::string(argv[i]);

        writeTable(std::cout, report);
        // The table is flushed before any file is written, so it is shown even if a later write
        // throws.
        std::cout.flush();
        if (!csvPath.empty()) writeFile(csvPath, [&](std::ostream &o) { writeCsv(o, report); });
        if (!jsonPath.empty()) writeFile(jsonPath, [&](std::ostream &o) { writeJson(o, report); });
        if (!markdownPath.empty())
            writeFile(markdownPath, [&](std::ostream &o) { writeMarkdown(o, report); });
        if (!plotPath.empty()) writePlot(plotPath, report);
        // --strict turns any failed result into status 1 after all output is written; without it,
        // failures still exit 0.
        if (strict)
            for (const EntryResult &r : report.results)
                if (!r.ok()) return 1;
        return 0;
    } catch (const UsageError &e) {
        fmt::print(stderr, "fftbench: {}\n", e.what());
        return 2;
    } catch (const PluginError &e) {
        fmt::print(stderr, "fftbench: {}\n", e.what());
        return 2;
    } catch (const std::exception &e) {
        fmt::print(stderr, "fftbench: {}\n", e.what());
        return 1;
    }
}
