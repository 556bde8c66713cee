// `fftbench compare`: a change is judged on the speed over the size's FFTW
// reference, against the spread of the rounds of the entry and of the
// reference in both runs. A machine that runs slower as a whole is no change
// of an entry; an entry that lost speed against an unchanged reference is.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "host/output/compare.h"
#include "host/output/output.h"

namespace fftbench {
namespace {

EntryResult cell(const std::string &plugin, std::uint32_t slot, const std::string &entry, std::int32_t n,
                 std::vector<double> rounds) {
    EntryResult r;
    r.plugin = plugin;
    r.slot = slot;
    r.entry = entry;
    r.n = n;
    r.status = Status::Ok;
    r.loops = 10;
    r.roundNs = rounds;
    std::sort(rounds.begin(), rounds.end());
    r.nsMin = rounds.front();
    r.nsMedian = rounds[rounds.size() / 2];
    r.error = r.rmsError = 1e-7;
    return r;
}

// One run: at each size an entry (soafft slot 4) and the reference, each
// scaled by its factor; ratios as fftbench relates them.
RunReport run(double entryScale, double referenceScale, bool withReference = true) {
    RunReport report;
    report.settings.reference = "FFTW_PATIENT";
    report.plugins = {{"soafft", "/x/libsoafft.so", "c", 3, 8, "", ""},
                      {"FFTW", "/x/libfftwpeer.so", "c", 3, 3, "", "build"}};
    for (const std::int32_t n : {1024, 4096}) {
        EntryResult entry = cell("soafft", 4, "e4", n, {100 * entryScale, 101 * entryScale, 102 * entryScale});
        EntryResult fftw = cell("FFTW", 2, "FFTW_PATIENT", n,
                                {100 * referenceScale, 101 * referenceScale, 102 * referenceScale});
        if (withReference) {
            entry.ratio = fftw.nsMedian / entry.nsMedian;
            fftw.ratio = 1;
            report.references.push_back({n, "FFTW", "FFTW_PATIENT", false});
        }
        report.results.push_back(entry);
        report.results.push_back(fftw);
    }
    return report;
}

class Compare : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/compare_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        for (const char *f : {"/old.json", "/new.json"}) std::remove((dir_ + f).c_str());
        rmdir(dir_.c_str());
    }
    // The change column of soafft's row at `n`, and the summary line.
    std::string compare(const RunReport &oldRun, const RunReport &newRun, std::string *summary = nullptr,
                        std::string *all = nullptr) {
        for (const auto &[name, report] : {std::pair{"/old.json", &oldRun}, std::pair{"/new.json", &newRun}}) {
            std::ofstream out(dir_ + name);
            writeJson(out, *report);
        }
        std::ostringstream out;
        compareRuns(dir_ + "/old.json", dir_ + "/new.json", out);
        if (all) *all = out.str();
        std::istringstream lines(out.str());
        std::string line, row;
        while (std::getline(lines, line)) {
            if (line.rfind("soafft", 0) == 0 && line.find(" 1024 ") != std::string::npos) row = line;
            if (line.find("cells in both runs") != std::string::npos && summary) *summary = line;
        }
        return row;
    }
    std::string dir_;
};

TEST_F(Compare, AMachineSlowerAsAWholeIsNoChange) {
    std::string summary;
    const std::string row = compare(run(1.0, 1.0), run(1.5, 1.5), &summary);
    EXPECT_NE(row.find("0.667"), std::string::npos) << row;  // the speed itself
    EXPECT_EQ(row.find('*'), std::string::npos) << row;
    EXPECT_NE(summary.find("0 changed beyond the spread"), std::string::npos) << summary;
}

TEST_F(Compare, AnEntryThatLostSpeedAgainstTheReferenceIsAChange) {
    std::string summary;
    EXPECT_NE(compare(run(1.0, 1.0), run(1.3, 1.0), &summary).find("slower *"), std::string::npos);
    EXPECT_NE(summary.find("2 changed beyond the spread (0 faster, 2 slower)"), std::string::npos) << summary;
    EXPECT_NE(compare(run(1.0, 1.0), run(1.0, 1.3)).find("faster *"), std::string::npos);
    // Within the rounds' spread (4 x 2%): none.
    EXPECT_EQ(compare(run(1.0, 1.0), run(1.05, 1.0)).find('*'), std::string::npos);
}

TEST_F(Compare, WithoutAReferenceTheSpeedsThemselvesAreJudged) {
    EXPECT_NE(compare(run(1.0, 1.0, false), run(1.3, 1.3, false)).find("slower *"), std::string::npos);
}

// Staggered and paged arrays make FFTW run at other speeds: a comparison
// across layouts says so.
TEST_F(Compare, RunsOnOtherArrayLayoutsAreSaidToDiffer) {
    RunReport oldRun = run(1.0, 1.0), newRun = run(1.0, 1.0);
    std::string all;
    compare(oldRun, newRun, nullptr, &all);
    EXPECT_EQ(all.find("array layout"), all.find("array layout, FFTW builds")) << all;  // only in "none of"
    newRun.settings.layout = ArrayLayout::Paged;
    compare(oldRun, newRun, nullptr, &all);
    EXPECT_NE(all.find("runs differ in array layout: staggered | paged"), std::string::npos) << all;
}

TEST_F(Compare, EmulatedRowsAreToldApartFromUncheckedOnes) {
    RunReport oldRun = run(1.0, 1.0), newRun = run(1.0, 1.0);
    for (RunReport *r : {&oldRun, &newRun})
        for (EntryResult &e : r->results)
            if (e.plugin == "soafft") {
                e.emulated = true;
                e.nsMin = e.nsMedian = e.ratio = kNaN;
                e.roundNs.clear();
            }
    std::string summary;
    EXPECT_NE(compare(oldRun, newRun, &summary).find("emulated: no speed"), std::string::npos);
    EXPECT_NE(summary.find("0 not checked in both, 2 checked but emulated"), std::string::npos) << summary;
}

// A run's file changed in one field: compare refuses it with one line that
// names the field, before it uses any (no value reaches a conversion that
// could overflow, and no row is dropped silently).
TEST_F(Compare, EveryFieldReadIsCheckedAndTheFirstBadOneNamed) {
    using nlohmann::json;
    std::ostringstream good;
    writeJson(good, run(1.0, 1.0));
    {
        std::ofstream out(dir_ + "/old.json");
        out << good.str();
    }
    const struct {
        const char *pointer;  // the field changed
        json value;           // nullptr: removed
        const char *named;
    } cases[] = {
        {"/results/0/slot", 16, "results[0].slot"},
        {"/results/0/slot", -1, "results[0].slot"},
        {"/results/0/slot", 1.8e19, "results[0].slot"},
        {"/results/0/slot", 18446744073709551615ull, "results[0].slot"},
        {"/results/0/slot", "4", "results[0].slot"},
        {"/results/0/n", 3, "results[0].n"},
        {"/results/0/n", 8, "results[0].n"},
        {"/results/0/n", 1e300, "results[0].n"},
        {"/results/0/n", 1 << 25, "results[0].n"},
        {"/results/0/n", 1024.5, "results[0].n"},
        {"/results/0/status", "weird", "results[0].status"},
        {"/results/0/status", 0, "results[0].status"},
        {"/results/0/ns_median", -5, "results[0].ns_median"},
        {"/results/0/ns_median", "fast", "results[0].ns_median"},
        {"/results/0/ns_median", 0, "results[0].ns_median"},
        {"/results/0/ns_min", true, "results[0].ns_min"},
        {"/results/0/ratio", -1, "results[0].ratio"},
        {"/results/1/ns_rounds/1", "x", "results[1].ns_rounds[1]"},
        {"/results/0/emulated", "no", "results[0].emulated"},
        {"/results/0/plan", json{{"time_limited", 1}}, "results[0].plan.time_limited"},
        {"/results/0/ratio_vs_time_limited", 0, "results[0].ratio_vs_time_limited"},
        {"/results/0/plugin", 7, "results[0].plugin"},
        {"/results/0/entry", nullptr, "results[0].entry is missing"},
        {"/results/2", "row", "results[2] is not an object"},
        {"/references/0/n", 100, "references[0].n"},
        {"/references/1/plugin", nullptr, "references[1].plugin"},
        {"/plugins/0/label", nullptr, "plugins[0].label"},
        {"/plugins/1/build", 3, "plugins[1].build"},
        {"/plugins", json::object(), "no plugins array"},
    };
    for (const auto &c : cases) {
        json changed = json::parse(good.str());
        const json::json_pointer at(c.pointer);
        if (c.value.is_null()) changed[at.parent_pointer()].erase(at.back());
        else changed[at] = c.value;
        {
            std::ofstream out(dir_ + "/new.json");
            out << changed.dump();
        }
        std::ostringstream out;
        try {
            compareRuns(dir_ + "/old.json", dir_ + "/new.json", out);
            ADD_FAILURE() << c.pointer << " = " << c.value << " was accepted";
        } catch (const CompareInputError &e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(c.named), std::string::npos) << c.pointer << ": " << message;
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        }
    }
}

}  // namespace
}  // namespace fftbench
