/*
 * Builds fftbench's command line with CLI11 from three subcommands (list, compare, run), of which
 * exactly one must be given. Options fill a Command and its RunSettings directly, or through text
 * holders that are converted after parsing. parseCommandLine lets CLI11 parse and range-check
 * first, then records the joined argv and returns at once for compare and list. For run it fills
 * the computed defaults (peers, sizes, plan jobs), converts the texts and rejects contradicting
 * flags by throwing UsageError. Help ends with CLI11's own status, and any other parse error with
 * status 2.
 */
#include "host/cli/cli.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <unistd.h>

#include <cmath>

#include "host/plugins/default_paths.h"
#include "host/run/cpu_affinity.h"

namespace fftbench {
namespace {

// A number from `low` to `high`, both included: NaN and infinities are
// outside every range (CLI::Range lets NaN through).
CLI::Validator within(double low, double high) {
    // An item is accepted only when it converts whole to a double, is finite and lies within both
    // bounds; the empty string means accepted. The second string is the range shown in the help.
    // For example, "--threads 0" against within(1, 64) fails with "0 is not a number from 1 to
    // 64".
    return CLI::Validator(
        [low, high](std::string &text) {
            double value = 0;
            if (CLI::detail::lexical_cast(text, value) && std::isfinite(value) && value >= low && value <= high)
                return std::string();
            return fmt::format("{} is not a number from {} to {}", text, low, high);
        },
        fmt::format("{} to {}", low, high));
}

// A list option parsed, its errors naming it; an empty list is an error
// too, not the default.
template <typename Parse>
auto parseList(const char *option, const std::string &text, Parse parse) {
    // Only UsageError is rewrapped, with the option and its text in front: "--sizes 17" fails as
    // "--sizes '17': size 17 is not a power of two from 16 to 2^24". Other exceptions pass through
    // unchanged.
    try {
        return parse(text);
    } catch (const UsageError &e) {
        throw UsageError(fmt::format("{} '{}': {}", option, text, e.what()));
    }
}

// Becomes the footer of every help text through app.footer, so the statuses main returns are
// documented in --help.
constexpr const char *kExitStatuses =
    "Exit status: 0 done; 1 --strict and a result failed, or another error; 2 a bad option, "
    "plug-in or input file, before anything is timed; 3 a result could not be written (an "
    "output file, or stdout), which outranks 1.";

}  // namespace

std::optional<Command> parseCommandLine(int argc, char **argv, int &status) {
    CLI::App app{"fftbench: times, checks and compares FFT plug-ins"};
    // Exactly one subcommand: none, or two, raises a CLI11 ParseError, which ends with status 2
    // below.
    app.require_subcommand(1);
    app.footer(kExitStatuses);
    Command c;
    RunSettings &settings = c.settings;
    // Set before the option is declared, so that capture_default_str shows it in the help and
    // --wisdom overwrites it.
    c.wisdomPath = defaultWisdomPath();
    std::vector<std::string> listPaths;
    // The texts start from the defaults, so the help shows them; they are turned into settings
    // only after parsing, because each needs a parser of its own.
    std::string sizesText, offsetText = "0", layoutText = layoutName(settings.layout);
    // The option is given in milliseconds and converted back to seconds once parsing is done.
    double minTimeMs = settings.minTimeSeconds * 1e3;

    auto *list = app.add_subcommand("list", "Show a plug-in's signatures and its 16 entry slots");
    // list's positional arguments go to their own vector, which is copied into c.plugins only when
    // list is the subcommand parsed.
    list->add_option("plugins", listPaths, "Plug-in files (default: libsoafft.so and the FFTW peer)");

    auto *compare = app.add_subcommand("compare", "Speed of two runs' JSON files, NEW/OLD, and what differs");
    compare->add_option("old", c.oldJson, "The earlier run (fftbench run --json)")->required();
    compare->add_option("new", c.newJson, "The later run")->required();

    auto *run = app.add_subcommand("run", "Time and check entries, FFTW beside them");
    run->add_option("plugins", c.plugins,
                    "Plug-in files, .so or Windows .dll, 32-bit or x86-64 (default: libsoafft.so beside fftbench)");
    run->add_option("--entries", c.entries, "Slots of the named plug-ins, e.g. 0,2-3 (default: all named)");
    run->add_option("--sizes", sizesText, "Sizes, e.g. 64,1024 or 16..2^20 (default: 16..65536)");
    run->add_option("--min-time", minTimeMs, "Least duration of one timed call, ms (at most an hour)")
        ->check(within(0, 3600e3))
        ->capture_default_str();
    run->add_option("--repeat", settings.repeat, "Timed calls per entry and size")
        ->check(within(1, 100000))
        ->capture_default_str();
    run->add_option("--rounds", settings.rounds,
                    "Times each entry of a size is timed, in turn with the others; the time is the "
                    "median of the rounds, and their spread shows in --json")
        ->check(within(1, 1000))
        ->capture_default_str();
    run->add_option("--threads", settings.threads, "Threads calling at once, arrays of their own each")
        ->check(within(1, 64))
        ->capture_default_str();
    run->add_option("--timeout", settings.timeoutSeconds,
                    "Seconds a call may take before it counts as hung (at most a day)")
        ->check(within(0.001, 86400))
        ->capture_default_str();
    run->add_option("--plan-time-limit", settings.planTimeLimitSeconds,
                    "Planning limit handed to the FFTW peer, seconds (0: none; at most a day)")
        ->check(within(0, 86400))
        ->capture_default_str();
    run->add_option("--max-error", settings.maxError, "Largest accepted max|X-Xref|/max|Xref|")
        ->check(within(0, 1))
        ->capture_default_str();
    run->add_option("--seed", settings.seed, "Seed of the random input")->capture_default_str();
    run->add_option("--reference", settings.reference,
                    "Entry of the run whose speed the ratios divide by ('' for none)")
        ->capture_default_str();
    run->add_option("--bound-from", settings.boundFrom, "Report the memory bound from this N on (above 2^24: never)")
        ->check(within(16, 1 << 30))
        ->capture_default_str();
    // No capture_default_str here, because the default is computed after parsing from the CPUs
    // fftbench may use.
    run->add_option("--plan-jobs", settings.planJobs,
                    "FFTW_PATIENT plannings at once, before anything is timed, kept as wisdom "
                    "(default: the CPUs fftbench may use; 1, or --no-wisdom: each plans in its own timed run)")
        ->check(within(1, 1024));
    run->add_option("--plannings", settings.plannings,
                    "FFTW_PATIENT plannings ahead, each from empty wisdom, per size from N = 16384 to 65536, "
                    "one after another on the --cpu core after all other plannings; the plan that runs "
                    "fastest is kept")
        ->capture_default_str()
        ->check(within(1, 16));
    run->add_flag("--plan-only", c.planOnly,
                  "Plan FFTW_PATIENT ahead into the wisdom files as above, then stop: nothing is timed");
    run->add_option("--cpu", settings.cpu,
                    "Keep every timed run on this CPU; planning ahead uses all of them (default: not pinned)");
    run->add_option("--offset", offsetText,
                    "Start every array this many bytes past a 64-byte boundary (even, 0 to 62)")
        ->capture_default_str();
    run->add_option("--layout", layoutText,
                    "staggered: every array at its own address modulo 4096; paged: each in pages of "
                    "its own, ending at its guard page (all at one address modulo 4096 from N = 1024)")
        ->capture_default_str();
    run->add_option("--peer", c.peerPaths,
                    "An FFTW peer plug-in; repeat for more (default: Debian's FFTW and, where built, "
                    "the FFTW built for this processor)");
    run->add_flag("--no-peer", c.noPeer, "Run without the FFTW peers");
    run->add_option("--wisdom", c.wisdomPath, "FFTW wisdom cache file")->capture_default_str();
    run->add_flag("--no-wisdom", c.noWisdom, "Neither read nor write FFTW wisdom");
    run->add_option("--csv", c.outputs.csv, "Write every figure as CSV");
    run->add_option("--json", c.outputs.json, "Write every figure as JSON");
    run->add_option("--plot", c.outputs.plot, "Draw GFLOPS and the ratio to the reference against N (.svg or .png)");
    run->add_option("--markdown", c.outputs.markdown, "Write the summary tables as Markdown");
    run->add_flag("--strict", c.strict, "Exit with status 1 when any result fails");

    try {
        // CLI11's CallForHelp and CallForAllHelp derive from ParseError, so they must be caught
        // first. app.exit prints the help and returns its status.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp &e) {
        status = app.exit(e);
        return std::nullopt;
    } catch (const CLI::CallForAllHelp &e) {
        status = app.exit(e);
        return std::nullopt;
    } catch (const CLI::ParseError &e) {
        // Covers missing required arguments, unknown options and failed range checks; each is
        // printed as one line.
        fmt::print(stderr, "fftbench: {}\n", e.what());
        status = 2;
        return std::nullopt;
    }
    // Only reached after a successful parse. {"fftbench", "run", "--threads", "2"} becomes
    // "fftbench run --threads 2".
    for (int i = 0; i < argc; ++i) c.commandLine += (i ? " " : "") + std::string(argv[i]);

    // compare and list use none of the run settings, so they skip the defaults and checks below.
    if (compare->parsed()) {
        c.kind = Command::Compare;
        return c;
    }
    if (list->parsed()) {
        c.kind = Command::List;
        c.plugins = listPaths;
        return c;
    }
    // Default peers are filled in only when no --peer is given. The native peer is added only when
    // its file is readable, and under --no-peer planRun ignores the list.
    if (c.peerPaths.empty()) {
        c.peerPaths.push_back(defaultPeerPath());
        if (access(defaultNativePeerPath().c_str(), R_OK) == 0) c.peerPaths.push_back(defaultNativePeerPath());
    }
    // The option is tested by count rather than by empty text, so an explicitly empty --sizes is
    // parsed and rejected instead of falling back to the default sweep.
    settings.sizes = run->count("--sizes") ? parseList("--sizes", sizesText, parseSizes) : defaultSizes();
    // Parsed here only so that a bad list fails before any plug-in is loaded; the result is
    // discarded and planRun parses the text again.
    if (run->count("--entries")) parseList("--entries", c.entries, parseSlots);  // chosen in planRun
    // This distinguishes an explicit --reference from the default value, which planRun does not
    // require to match an entry.
    c.referenceGiven = run->count("--reference") != 0;
    settings.minTimeSeconds = minTimeMs / 1e3;
    settings.offsetBytes = parseOffset(offsetText);
    if (!parseLayout(layoutText, settings.layout))
        throw UsageError(fmt::format("bad --layout '{}' (staggered or paged)", layoutText));
    // The default applies only when --plan-jobs is not given. The --no-wisdom line after it
    // overrides even an explicit value.
    if (!run->count("--plan-jobs")) settings.planJobs = usableCpuCount();
    // Plans made ahead reach the timed runs only through the wisdom file.
    if (c.noWisdom) settings.planJobs = 1;
    // Both combinations are refused before any planning or loading takes place.
    if (c.planOnly && c.noWisdom) throw UsageError("--plan-only keeps plans in the wisdom file; not with --no-wisdom");
    if (c.planOnly && !(c.outputs.csv.empty() && c.outputs.json.empty() && c.outputs.plot.empty() &&
                        c.outputs.markdown.empty()))
        throw UsageError("--plan-only times nothing, so it writes no --csv, --json, --plot or --markdown");
    // A pinned CPU is checked only when --cpu was given; an unusable one throws here.
    if (run->count("--cpu")) requireUsableCpu(settings.cpu);
    return c;
}

}  // namespace fftbench
