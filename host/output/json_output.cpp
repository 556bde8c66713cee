/*
 * Turns the whole report into one JSON object: command, machine, settings, then arrays of
 * references, plug-ins, copy times and results. A figure that does not apply (NaN, an empty
 * string, a negative cpu) is written as null rather than left out, so each result object has the
 * same keys. The dump uses two-space indents.
 */
#include <cmath>
#include <nlohmann/json.hpp>

#include "host/output/output.h"

namespace fftbench {
namespace {

// NaN, the mark for a figure that does not apply, becomes an explicit null; other values are
// written as numbers.
nlohmann::json number(double value) {
    return std::isnan(value) ? nlohmann::json(nullptr) : nlohmann::json(value);
}

}  // namespace

void writeJson(std::ostream &out, const RunReport &report) {
    using nlohmann::json;
    json root;
    root["command"] = report.command;
    // An empty isaCap is written as null.
    root["machine"] = {{"cpu", report.machine.cpu},
                       {"isa", report.machine.isa},
                       {"soafft_isa", report.machine.isaCap.empty() ? json(nullptr) : json(report.machine.isaCap)},
                       {"cpus", report.machine.cpus}};
    // A negative settings.cpu is written as null.
    root["settings"] = {{"min_time_s", report.settings.minTimeSeconds},
                        {"repeat", report.settings.repeat},
                        {"rounds", report.settings.rounds},
                        {"threads", report.settings.threads},
                        {"seed", report.settings.seed},
                        {"max_error", report.settings.maxError},
                        {"timeout_s", report.settings.timeoutSeconds},
                        {"plan_time_limit_s", report.settings.planTimeLimitSeconds},
                        {"bound_from_n", report.settings.boundFrom},
                        {"reference", report.settings.reference},
                        {"offset_bytes", report.settings.offsetBytes},
                        {"layout", layoutName(report.settings.layout)},
                        {"plan_jobs", report.settings.planJobs},
                        {"cpu", report.settings.cpu < 0 ? json(nullptr) : json(report.settings.cpu)}};
    // The ratios' denominator at each size: the strongest plan of the
    // reference entry among the FFTW builds.
    root["references"] = json::array();
    // One object per size, in the order of report.references.
    for (const SizeReference &r : report.references)
        root["references"].push_back(
            {{"n", r.n}, {"plugin", r.plugin}, {"entry", r.entry}, {"time_limited", r.timeLimited}});
    root["plugins"] = json::array();
    for (const PluginSummary &p : report.plugins)
        root["plugins"].push_back({{"label", p.label},
                                   {"path", p.path},
                                   {"creator", p.creator},
                                   {"circuit", p.circuit},
                                   {"entry_count", p.entryCount},
                                   {"emulation", p.emulation.empty() ? json(nullptr) : json(p.emulation)},
                                   {"build", p.build.empty() ? json(nullptr) : json(p.build)}});
    root["copies"] = json::array();
    for (const CopyTime &c : report.copies)
        root["copies"].push_back(
            {{"n", c.n}, {"ns_min", number(c.nsMin)}, {"ns_median", number(c.nsMedian)}});
    root["results"] = json::array();
    for (const EntryResult &r : report.results) {
        // plan stays null for a result that has no planning time.
        json plan = nullptr;
        if (!std::isnan(r.planSeconds))
            plan = {{"seconds", r.planSeconds},
                    {"from_wisdom", r.planFromWisdom},
                    {"time_limited", r.planTimeLimited}};
        // Assigning a key to a null json turns it into an object, so with several plannings but no
        // planning time the plan holds only "plannings".
        if (r.plannings > 1)
            plan["plannings"] = {{"count", r.plannings},
                                 {"fastest_ns", r.planFastestNs},
                                 {"slowest_ns", r.planSlowestNs}};
        // A plain nlohmann::json object keeps its keys sorted, so they come out alphabetically,
        // not in this order. loops is null unless the result is ok, and ratio_vs_time_limited is
        // false wherever ratio is NaN.
        root["results"].push_back({{"plugin", r.plugin},
                                   {"slot", r.slot},
                                   {"entry", r.entry},
                                   {"n", r.n},
                                   {"threads", r.threads},
                                   {"status", statusName(r.status)},
                                   {"detail", r.detail},
                                   {"loops", r.ok() ? json(r.loops) : json(nullptr)},
                                   {"ns_min", number(r.nsMin)},
                                   {"ns_median", number(r.nsMedian)},
                                   {"ns_rounds", r.roundNs},
                                   {"prep_ns", number(r.prepNs)},
                                   {"gflops", number(r.gflops())},
                                   {"gflops_best", number(r.bestGflops())},
                                   {"ratio", number(r.ratio)},
                                   {"error", number(r.error)},
                                   {"rms_error", number(r.rmsError)},
                                   {"ratio_vs_time_limited", !std::isnan(r.ratio) && r.ratioVsLimited},
                                   {"plan", plan},
                                   {"passes", r.passes ? json(r.passes) : json(nullptr)},
                                   {"bound_ns", number(r.boundNs)},
                                   {"emulated", r.emulated}});
    }
    // Two-space indent, non-ASCII left as UTF-8 rather than escaped, and invalid UTF-8 replaced
    // with U+FFFD instead of making dump throw.
    out << root.dump(2, ' ', false, json::error_handler_t::replace) << "\n";
}

}  // namespace fftbench
