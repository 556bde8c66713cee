// fftbench: loads FFT plug-ins, lists their entries, and times, checks and
// compares them. See `fftbench --help` and README.md. The command line is
// parsed in cli.cpp, turned into work in run_plan.cpp, run in bench.cpp and
// reported by the writers of output.h.
#include <fmt/format.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <system_error>

#include "host/cli/cli.h"
#include "host/output/compare.h"
#include "host/plugins/default_paths.h"
#include "host/output/output.h"
#include "host/output/output_files.h"
#include "host/cli/progress.h"
#include "host/cli/run_plan.h"
#include "host/run/plan_ahead.h"

using namespace fftbench;

namespace {

// The status of a run whose results could not all be written (README.md,
// `fftbench --help`).
constexpr int kNotWritten = 3;

// Flushes stdout; false, after one line on stderr, when what was printed
// there did not all reach it (a full disk, a closed pipe).
bool stdoutWritten() {
    errno = 0;
    std::cout.flush();
    const int error = errno;
    const bool failed = std::fflush(stdout) != 0 || !std::cout || std::ferror(stdout);
    if (!failed) return true;
    fmt::print(stderr, "fftbench: cannot write the standard output ({})\n",
               std::strerror(error ? error : errno ? errno : EIO));
    return false;
}

void listPlugin(const Plugin &p) {
    fmt::print("plug-in  {}\ncircuit  {}\ncreator  {}\nentries  {}\n", p.path(), p.circuitSignature(),
               p.creatorSignature(), p.entryCount());
    if (!p.executor().runner().empty()) fmt::print("through  {}\n", fmt::join(p.executor().runner(), " "));
    fmt::print("slot  flags  name\n");
    for (std::size_t slot = 0; slot < p.slots().size(); ++slot)
        fmt::print("{:>4}  0x{:03X}  {}\n", slot, p.slots()[slot].flags, p.slots()[slot].name);
}

// Lists each plug-in; one that cannot be run here, or loaded, or described,
// gets its line on stderr, and the others are listed.
int listPlugins(std::vector<std::string> paths) {
    if (paths.empty()) paths = {defaultPluginPath(), defaultPeerPath()};
    int status = 0;
    bool first = true;
    for (const std::string &path : paths) {
        try {
            const auto plugin = Plugin::load(path);
            if (!first) fmt::print("\n");
            first = false;
            listPlugin(*plugin);
        } catch (const PluginError &e) {
            std::cout.flush();
            fmt::print(stderr, "fftbench: {}\n", e.what());
            status = 2;
        }
    }
    return status;
}

// `run --plan-only`: the planning a run does ahead of timing, and no more.
int planOnly(const Command &command) {
    configurePeer(command);
    const RunPlan plan = planRun(command, [](const std::string &why) {
        fmt::print(stderr, "fftbench: {}\n", why);
    });
    planAhead(plan.targets, command.settings, command.settings.planJobs,
              [](std::size_t done, std::size_t total, const AheadPlan &p) { reportAheadPlan(stderr, done, total, p); });
    return plan.broken ? 2 : 0;
}

int run(const Command &command) {
    if (command.planOnly) return planOnly(command);
    // Before anything is timed: a bad output path ends the run now.
    const OutputFiles outputs(command.outputs);
    configurePeer(command);
    const RunPlan plan = planRun(command, [](const std::string &why) {
        fmt::print(stderr, "fftbench: {}\n", why);
    });

    RunReport report;
    {
        ProgressLine progress(ProgressLine::terminalStderr(), command.settings.planTimeLimitSeconds);
        RunObserver observer = progress.observer();
        observer.planned = [&](std::size_t done, std::size_t total, const AheadPlan &p) {
            progress.clear();
            reportAheadPlan(stderr, done, total, p);
        };
        report = runBenchmark(plan.targets, command.settings, observer);
    }
    report.command = command.commandLine;

    // The table first, so that a file that cannot be written loses nothing.
    writeTable(std::cout, report);
    const bool tableWritten = stdoutWritten();
    bool filesWritten = true;
    for (const std::string &failure : outputs.write(report)) {
        fmt::print(stderr, "fftbench: {}\n", failure);
        filesWritten = false;
    }
    if (!tableWritten || !filesWritten) return kNotWritten;
    // The others ran; the plug-in left out was told on stderr, and the status says so.
    if (plan.broken) return 2;
    if (command.strict)
        for (const EntryResult &r : report.results)
            if (!r.ok() && r.status != Status::NotRun) return 1;
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    try {
        int status = 0;
        const auto command = parseCommandLine(argc, argv, status);
        if (!command) return status;
        if (command->kind == Command::Compare) {
            compareRuns(command->oldJson, command->newJson, std::cout);
            return stdoutWritten() ? 0 : kNotWritten;
        }
        if (command->kind == Command::List) {
            int listed = 0;
            try {
                listed = listPlugins(command->plugins);
            } catch (const std::system_error &) {
                if (!std::ferror(stdout)) throw;  // fmt::print throws when stdout fails
            }
            return stdoutWritten() ? listed : kNotWritten;
        }
        return run(*command);
    } catch (const CompareInputError &e) {
        fmt::print(stderr, "fftbench: {}\n", e.what());
        return 2;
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
