// The shape of the CSV and JSON files and of the table: every figure of an
// accurate result, and no speed for a result that failed the check.
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "host/output/output.h"
#include "host/output/plot_labels.h"

namespace fftbench {
namespace {

// Three results for N = 2^18 that the tests change as they need: an accurate soafft entry in slot
// 2, a failed copy of it whose times are NaN, and an FFTW peer whose planning hit the time limit.
// There is also one plain-copy timing.
RunReport sampleReport() {
    RunReport report;
    report.command = "fftbench run";
    report.settings.reference = "FFTW_PATIENT";
    report.settings.maxError = 1e-4;
    report.settings.boundFrom = 1 << 18;
    // The sixth field is what the JSON shows as "emulation". It is empty here, and the emulated
    // test expects plugins[0] to read null, so an empty field counts as none.
    report.plugins = {{"soafft", "/x/libsoafft.so", "Mowelt 2000/08/09", 3, 8, "", ""}};
    EntryResult ok;
    ok.plugin = "soafft";
    ok.slot = 2;
    ok.entry = "周波数/基数4/SOA/SSE";
    ok.n = 1 << 18;
    ok.status = Status::Ok;
    ok.loops = 10;
    ok.nsMin = 1.0e6;
    // gflops is worked out from the median, not the minimum: 5·N·log2 N / ns = 5·262144·18 / 1.1e6
    // = 23592960 / 1.1e6 ≈ 21.45. The expected values below compute the same formula.
    ok.nsMedian = 1.1e6;
    ok.prepNs = 2500;
    ok.error = 2e-6;
    ok.ratio = 0.5;
    ok.passes = 9;
    // 1.3·10·1.4e5 = 1.82e6 ns, which the CSV writes as "1.82e+06". 1.4e5 is the copy median set
    // below.
    ok.boundNs = 1.3 * 10 * 1.4e5;
    // Copied from ok, so loops stays 10 and ratio is set to NaN by hand. The outputs must still
    // leave every speed column blank because the status is Wrong.
    EntryResult wrong = ok;
    wrong.slot = 0;
    // The comma and the embedded quotes make the CSV writer quote the field and double the quotes.
    wrong.entry = "周波数/基数2/バタフライ5/SOA/SSE, \"quoted\"";
    wrong.status = Status::Wrong;
    wrong.detail = "error 9.90e-01 over the bound 1e-04";
    wrong.nsMin = wrong.nsMedian = wrong.prepNs = kNaN;
    wrong.ratio = kNaN;
    wrong.error = 0.99;
    // The peer keeps slot 2 from ok, so the plot labels it "fftwpeer #2". It has no passes and no
    // bound, and its 12.5 s of planning is marked time-limited.
    EntryResult peer = ok;
    peer.plugin = "fftwpeer";
    peer.entry = "FFTW_PATIENT";
    peer.ratio = 1.0;
    peer.passes = 0;
    peer.boundNs = kNaN;
    peer.planSeconds = 12.5;
    peer.planTimeLimited = true;
    report.results = {ok, wrong, peer};
    // The third figure is the one that appears as copy_ns "140000" in the CSV and as ns_median in
    // the JSON. It is matched to the results by their N.
    report.copies = {{1 << 18, 1.3e5, 1.4e5}};
    return report;
}

// Splits one CSV line, honouring quotes.
std::vector<std::string> csvFields(const std::string &line) {
    // The list starts with one empty field, so an empty line gives one field, and a trailing comma
    // gives an empty last field.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // Inside quotes, a doubled quote stands for one quote character. For example, a,"b,""c"""
        // splits into a and b,"c".
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') fields.back() += '"', ++i;
        else if (c == '"') quoted = !quoted;
        else if (c == ',' && !quoted) fields.emplace_back();
        else fields.back() += c;
    }
    return fields;
}

// Columns are looked up by their header names, so the test does not depend on column order.
TEST(Output, CsvHasEveryFigureAndNoSpeedForFailures) {
    std::ostringstream out;
    writeCsv(out, sampleReport());
    std::istringstream in(out.str());
    std::string line;
    std::getline(in, line);
    const auto header = csvFields(line);
    std::vector<std::vector<std::string>> rows;
    while (std::getline(in, line)) rows.push_back(csvFields(line));
    ASSERT_EQ(rows.size(), 3u);
    auto column = [&](const std::string &name) {
        return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
    };
    // Every row must have as many fields as the header, which checks that the quoted name in row 1
    // was not split at its comma.
    for (const auto &row : rows) EXPECT_EQ(row.size(), header.size());
    EXPECT_EQ(rows[0][column("status")], "ok");
    // Numbers are written in the shortest form: 1.1e6 becomes "1.1e+06", while 2500 and 140000 are
    // written out in full.
    EXPECT_EQ(rows[0][column("ns_median")], "1.1e+06");
    EXPECT_EQ(rows[0][column("prep_ns")], "2500");
    EXPECT_EQ(rows[0][column("gflops")], fmt::format("{:.6g}", 5.0 * (1 << 18) * 18 / 1.1e6));
    EXPECT_EQ(rows[0][column("copy_ns")], "140000");
    EXPECT_EQ(rows[0][column("bound_ns")], "1.82e+06");
    EXPECT_EQ(rows[1][column("entry")], "周波数/基数2/バタフライ5/SOA/SSE, \"quoted\"");
    EXPECT_EQ(rows[1][column("status")], "wrong");
    EXPECT_EQ(rows[1][column("error")], "0.99");
    // loops is blank too, even though the copy kept 10: a failed result gives no timing figure at
    // all.
    for (const char *speed : {"loops", "ns_min", "ns_median", "prep_ns", "gflops", "gflops_best", "ratio"})
        EXPECT_EQ(rows[1][column(speed)], "") << speed;
    EXPECT_EQ(rows[2][column("plan_s")], "12.5");
    // Booleans are written as "1" in the CSV.
    EXPECT_EQ(rows[2][column("plan_time_limited")], "1");
}

// The JSON carries the same report, with null where the CSV leaves a cell blank.
TEST(Output, JsonHasSettingsPluginsCopiesAndResults) {
    std::ostringstream out;
    writeJson(out, sampleReport());
    const auto root = nlohmann::json::parse(out.str());
    EXPECT_EQ(root["command"], "fftbench run");
    EXPECT_EQ(root["settings"]["reference"], "FFTW_PATIENT");
    EXPECT_EQ(root["plugins"][0]["creator"], "Mowelt 2000/08/09");
    EXPECT_EQ(root["copies"][0]["ns_median"], 1.4e5);
    ASSERT_EQ(root["results"].size(), 3u);
    const auto &ok = root["results"][0], &wrong = root["results"][1], &peer = root["results"][2];
    EXPECT_EQ(ok["status"], "ok");
    // gflops is a computed double, so it is compared within rounding rather than exactly.
    EXPECT_DOUBLE_EQ(ok["gflops"].get<double>(), 5.0 * (1 << 18) * 18 / 1.1e6);
    EXPECT_EQ(ok["passes"], 9);
    EXPECT_EQ(ok["prep_ns"], 2500.0);
    EXPECT_EQ(wrong["status"], "wrong");
    EXPECT_EQ(wrong["detail"], "error 9.90e-01 over the bound 1e-04");
    // Every speed field, loops included, is null for the failed result.
    for (const char *speed : {"loops", "ns_min", "ns_median", "prep_ns", "gflops", "ratio"})
        EXPECT_TRUE(wrong[speed].is_null()) << speed;
    EXPECT_EQ(peer["plan"]["time_limited"], true);
    // Only a result with planning figures gets a "plan" object.
    EXPECT_TRUE(ok["plan"].is_null());
}

// The table prints a failure as its status and detail in place of figures.
TEST(Output, TableAndMarkdownShowFailuresAsFailures) {
    std::ostringstream table, markdown;
    writeTable(table, sampleReport());
    writeMarkdown(markdown, sampleReport());
    EXPECT_NE(table.str().find("wrong: error 9.90e-01 over the bound 1e-04"), std::string::npos);
    EXPECT_NE(table.str().find("(plain copy of both arrays: 140000 ns)"), std::string::npos);
    EXPECT_NE(table.str().find("12.50 (time-limited)"), std::string::npos);
    // ok and the peer count as checked and accurate, and the wrong copy is the one failure.
    EXPECT_NE(table.str().find("3 results, 2 checked and accurate, 1 failed"), std::string::npos);
    EXPECT_NE(table.str().find("prep ns"), std::string::npos);
    // The spaces around 2500 make sure it is a cell of its own, not part of a longer number.
    EXPECT_NE(table.str().find(" 2500 "), std::string::npos);
    EXPECT_NE(markdown.str().find("### Per-call preparation"), std::string::npos);
    EXPECT_NE(markdown.str().find("| 2500 |"), std::string::npos);
    EXPECT_NE(markdown.str().find("| ✗ wrong |"), std::string::npos);
    // Markdown shows gflops with one decimal: 21.448 becomes "21.4".
    EXPECT_NE(markdown.str().find(fmt::format("| {:.1f} |", 5.0 * (1 << 18) * 18 / 1.1e6)),
              std::string::npos);
}

// A DLL checked under emulation, as runOne leaves its result: ok, times
// dropped. Every output carries the check and no speed, and says why once.
TEST(Output, EmulatedResultsCarryTheCheckAndNoSpeed) {
    // The only result is the soafft copy marked emulated, with its times set to NaN and its status
    // kept ok.
    RunReport report = sampleReport();
    report.plugins.push_back({"soafft.dll", "/x/soafft.dll", "Mowelt 2000/08/09", 3, 8,
                              "binfmt_misc entry qemu-i386: /opt/winequ/i386-binfmt-wine", ""});
    EntryResult dll = report.results[0];
    dll.plugin = "soafft.dll";
    dll.emulated = true;
    dll.nsMin = dll.nsMedian = dll.prepNs = dll.ratio = kNaN;
    report.results = {dll};

    std::ostringstream table, csv, json, markdown;
    writeTable(table, report);
    writeCsv(csv, report);
    writeJson(json, report);
    writeMarkdown(markdown, report);
    EXPECT_NE(table.str().find("ok (emulated: no speed)"), std::string::npos) << table.str();
    EXPECT_NE(table.str().find("  emulated  "), std::string::npos) << table.str();
    const std::string note = "soafft.dll ran emulated (binfmt_misc entry qemu-i386";
    // The search from at + 1 must find nothing, so the note about the emulator appears exactly
    // once in each of the two texts.
    for (const std::string &text : {table.str(), markdown.str()}) {
        const auto at = text.find(note);
        EXPECT_NE(at, std::string::npos) << text;
        EXPECT_EQ(text.find(note, at + 1), std::string::npos) << "said once";
    }
    // Since the only result has no speed, 21.4 must not appear anywhere in the markdown.
    EXPECT_EQ(markdown.str().find(fmt::format("{:.1f}", 5.0 * (1 << 18) * 18 / 1.1e6)),
              std::string::npos);
    EXPECT_NE(markdown.str().find("| emulated |"), std::string::npos);

    std::istringstream lines(csv.str());
    std::string head, row;
    std::getline(lines, head);
    std::getline(lines, row);
    const auto names = csvFields(head), fields = csvFields(row);
    // at() throws if the name is missing from the header, rather than reading past the row.
    auto field = [&](const std::string &name) {
        return fields.at(static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin()));
    };
    EXPECT_EQ(field("status"), "ok");
    EXPECT_EQ(field("emulated"), "1");
    for (const char *speed : {"ns_min", "ns_median", "prep_ns", "gflops", "gflops_best", "ratio"})
        EXPECT_EQ(field(speed), "") << speed;

    const auto root = nlohmann::json::parse(json.str());
    EXPECT_EQ(root["results"][0]["status"], "ok");
    EXPECT_EQ(root["results"][0]["emulated"], true);
    EXPECT_TRUE(root["results"][0]["gflops"].is_null());
    EXPECT_EQ(root["plugins"][1]["emulation"],
              "binfmt_misc entry qemu-i386: /opt/winequ/i386-binfmt-wine");
    EXPECT_TRUE(root["plugins"][0]["emulation"].is_null());

    const std::string path = ::testing::TempDir() + "fftbench_emulated.svg";
    writePlot(path, report);
    std::ifstream in(path);
    const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The label a timed soafft.dll slot 2 would get is absent, because no point exists to draw.
    EXPECT_EQ(svg.find("soafft.dll #2"), std::string::npos);  // nothing timed to draw
    std::remove(path.c_str());
}

TEST(Output, PlotIsAnSvgWithOneLinePerCheckedEntry) {
    const std::string path = ::testing::TempDir() + "fftbench_plot.svg";
    writePlot(path, sampleReport());
    std::ifstream in(path);
    const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    // Legend labels read plug-in, #slot, then the short ASCII name of the entry.
    EXPECT_NE(svg.find("fftwpeer #2 FFTW_PATIENT"), std::string::npos);
    EXPECT_NE(svg.find("soafft #2 Radix4 SSE"), std::string::npos);
    EXPECT_NE(svg.find("speed / strongest FFTW_PATIENT"), std::string::npos);  // the ratio panel
    // This is the first character of the soafft names: short names replace the CJK text in the
    // plot.
    EXPECT_EQ(svg.find("\u5468"), std::string::npos);             // no CJK to draw
    EXPECT_EQ(svg.find("quoted"), std::string::npos);  // the failed entry has no line
    std::remove(path.c_str());
    // An extension other than .svg is refused with runtime_error.
    EXPECT_THROW(writePlot(::testing::TempDir() + "plot.gif", sampleReport()), std::runtime_error);
}

// The sample's FFTW plan was cut short by the planning limit and is the
// only reference: its speed and every ratio to it carry the mark in each
// form, and the accuracy and what ran are there too.
TEST(Output, TimeLimitedCellsAreMarkedInEveryForm) {
    RunReport report = sampleReport();
    report.settings.offsetBytes = 16;
    // The third field appears as SOAFFT_ISA=avx2 in the table and markdown and as soafft_isa in
    // the JSON.
    report.machine = {"Test CPU 9000", "sse2 avx2 avx512f", "avx2", 8};
    PluginSummary native;
    native.label = "FFTW 3.3.10 built here: avx512 fma";
    native.path = "/x/libfftwpeer-native.so";
    native.creator = "FFTW3 float peer";
    native.circuit = 3;
    native.entryCount = 3;
    native.build = "fftw-3.3.10-sse2-avx-avx2-avx2_128-avx512; configure --enable-avx512";
    report.plugins.push_back(native);
    // The only reference for 2^18 is the peer and is marked time-limited, so every ratio taken
    // against it carries the mark.
    report.references = {{1 << 18, "fftwpeer", "FFTW_PATIENT", true}};
    for (EntryResult &r : report.results) {
        r.rmsError = 3e-7;
        // Setting ratioVsLimited from ok() makes it true for ok and the peer, and false for the
        // wrong result, which has no ratio.
        r.ratioVsLimited = r.ok();
    }
    // The peer copied ok's times, so its speed is also ≈ 21.448, shown here as "21.45
    // (time-limited)".
    const std::string limitedSpeed = fmt::format("{:.2f} (time-limited)", report.results[2].gflops());

    std::ostringstream table, csv, json, markdown;
    writeTable(table, report);
    writeCsv(csv, report);
    writeJson(json, report);
    writeMarkdown(markdown, report);

    EXPECT_NE(table.str().find(limitedSpeed), std::string::npos) << table.str();
    // ok's ratio 0.5 is printed with two decimals and the mark.
    EXPECT_NE(table.str().find("0.50 (vs time-limited)"), std::string::npos);
    EXPECT_NE(table.str().find("ratios against fftwpeer FFTW_PATIENT (time-limited)"), std::string::npos);
    // The table writes rms error with two decimals of mantissa, while the CSV below writes
    // "3e-07".
    EXPECT_NE(table.str().find("3.00e-07"), std::string::npos);
    for (const char *what : {"Test CPU 9000", "SOAFFT_ISA=avx2", "16 bytes past a 64-byte boundary",
                                    "configure --enable-avx512"}) {
        EXPECT_NE(table.str().find(what), std::string::npos) << what;
        EXPECT_NE(markdown.str().find(what), std::string::npos) << what;
    }

    std::istringstream lines(csv.str());
    std::string line;
    std::getline(lines, line);
    const auto header = csvFields(line);
    auto column = [&](const std::string &name) {
        return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
    };
    std::vector<std::vector<std::string>> rows;
    while (std::getline(lines, line)) rows.push_back(csvFields(line));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][column("ratio_vs_time_limited")], "1");
    EXPECT_EQ(rows[0][column("ratio_reference")], "fftwpeer FFTW_PATIENT");
    // The failed row keeps the ratio_vs_time_limited cell empty rather than "0".
    EXPECT_EQ(rows[1][column("ratio_vs_time_limited")], "");  // failed: no ratio to mark
    EXPECT_EQ(rows[2][column("plan_time_limited")], "1");
    EXPECT_EQ(rows[0][column("rms_error")], "3e-07");
    EXPECT_EQ(rows[0][column("offset_bytes")], "16");
    EXPECT_EQ(rows[0][column("cpu")], "Test CPU 9000");

    const auto root = nlohmann::json::parse(json.str());
    EXPECT_EQ(root["results"][0]["ratio_vs_time_limited"], true);
    EXPECT_EQ(root["results"][2]["plan"]["time_limited"], true);
    EXPECT_EQ(root["references"][0]["time_limited"], true);
    EXPECT_EQ(root["results"][0]["rms_error"], 3e-7);
    EXPECT_EQ(root["settings"]["offset_bytes"], 16);
    EXPECT_EQ(root["machine"]["soafft_isa"], "avx2");
    EXPECT_EQ(root["plugins"][1]["build"], report.plugins[1].build);

    // Markdown uses one decimal here too, so the peer's speed shows as 21.4 with the mark.
    EXPECT_NE(markdown.str().find(fmt::format("| {:.1f} (time-limited) |", report.results[2].gflops())),
              std::string::npos);
    EXPECT_NE(markdown.str().find("| 0.50 (vs time-limited) |"), std::string::npos);
    EXPECT_NE(markdown.str().find("| 3.00e-07 |"), std::string::npos);

    const std::string path = ::testing::TempDir() + "fftbench_limited.svg";
    writePlot(path, report);
    std::ifstream in(path);
    const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(svg.find("cut short by the planning limit (time-limited)"), std::string::npos);
    EXPECT_NE(svg.find("relative rms error"), std::string::npos);  // the accuracy panel
    std::remove(path.c_str());
}

// The layout of the arrays is part of what ran, in every output; several
// plannings of the reference show their spread beside its planning time.
TEST(Output, LayoutAndPlanningSpreadAreInEveryForm) {
    RunReport report = sampleReport();
    report.settings.layout = ArrayLayout::Paged;
    EntryResult &peer = report.results[2];
    // Without the time-limit mark, the planning cell shows the spread of the plannings in its
    // place.
    peer.planTimeLimited = false;
    peer.plannings = 3;
    // Transform flops divided by ns give GFLOPS, so flops / 50 is the time at 50 GFLOPS and flops
    // / 40 the time at 40.
    peer.planFastestNs = flopsPerTransform(peer.n) / 50.0;  // 50 GFLOPS
    peer.planSlowestNs = flopsPerTransform(peer.n) / 40.0;

    std::ostringstream table, csv, json, markdown;
    writeTable(table, report);
    writeCsv(csv, report);
    writeJson(json, report);
    writeMarkdown(markdown, report);
    for (const std::string &text : {table.str(), markdown.str()}) {
        EXPECT_NE(text.find("arrays: paged (each in pages of its own), 0 bytes past"), std::string::npos) << text;
        // The range is printed slowest first and with one decimal.
        EXPECT_NE(text.find("12.50 (3 plannings: 40.0–50.0 GFLOPS)"), std::string::npos) << text;
    }
    EXPECT_NE(table.str().find("; arrays paged\n"), std::string::npos) << table.str();  // the footer

    std::istringstream lines(csv.str());
    std::string line;
    std::getline(lines, line);
    const auto header = csvFields(line);
    // The layout column must exist, and every row, not just the peer's, must show "paged".
    const auto column = static_cast<std::size_t>(std::find(header.begin(), header.end(), "layout") - header.begin());
    ASSERT_LT(column, header.size());
    while (std::getline(lines, line)) EXPECT_EQ(csvFields(line).at(column), "paged");

    const auto root = nlohmann::json::parse(json.str());
    EXPECT_EQ(root["settings"]["layout"], "paged");
    EXPECT_EQ(root["results"][2]["plan"]["plannings"]["count"], 3);
    EXPECT_EQ(root["results"][2]["plan"]["plannings"]["fastest_ns"], peer.planFastestNs);
    // The entry without planning has no "plannings" object.
    EXPECT_FALSE(root["results"][0].contains("plan") && root["results"][0]["plan"].contains("plannings"));

    const std::string path = ::testing::TempDir() + "fftbench_layout.svg";
    writePlot(path, report);
    std::ifstream in(path);
    const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The sample sets no thread count, so the plot's subtitle reads "1 thread".
    EXPECT_NE(svg.find("1 thread, paged arrays"), std::string::npos);
    std::remove(path.c_str());
}

}  // namespace
}  // namespace fftbench

namespace fftbench {
namespace {

// shortAsciiName is given the entry's siblings and drops the parts they all share, such as "Freq"
// and "SOA". The parts it keeps become ASCII words.
TEST(PlotLabels, ShortAsciiNamesKeepWhatTellsEntriesApart) {
    const std::vector<std::string> soafft = {
        "周波数/基数2/バタフライ5/SOA/SSE", "周波数/基数4/SOA/SSE", "周波数/基数4/SOA/3DNE/キャッシュ制御"};
    EXPECT_EQ(shortAsciiName(soafft[0], soafft), "Radix2 Bfly5 SSE");
    EXPECT_EQ(shortAsciiName(soafft[1], soafft), "Radix4 SSE");
    EXPECT_EQ(shortAsciiName(soafft[2], soafft), "Radix4 3DNE CacheCtl");
    const std::vector<std::string> peer = {"FFTW_ESTIMATE", "FFTW_PATIENT"};
    // For the peer, the plain ASCII name is kept as it is.
    EXPECT_EQ(shortAsciiName("FFTW_PATIENT", peer), "FFTW_PATIENT");
    // Alone, nothing is shared; unknown CJK text is left out.
    EXPECT_EQ(shortAsciiName(soafft[1], {soafft[1]}), "Freq Radix4 SOA SSE");
    // When no part has an ASCII word, the label falls back to "entry".
    EXPECT_EQ(shortAsciiName("試験", {"試験"}), "entry");
}

TEST(PlotLabels, PlugInsGetFamiliesAndEntriesShadesOfThem) {
    // familyColour gives "#rrggbb". The first argument picks the family and the second a shade
    // among 8, so both must change the colour.
    EXPECT_EQ(familyColour(0, 0, 8).size(), 7u);
    EXPECT_NE(familyColour(0, 0, 8), familyColour(0, 7, 8));
    EXPECT_NE(familyColour(0, 3, 8), familyColour(1, 3, 8));
    // Blue family: blue the strongest channel; red family: red.
    auto channel = [](const std::string &c, int i) { return std::stoi(c.substr(1 + 2 * i, 2), nullptr, 16); };
    for (std::size_t k = 0; k < 8; ++k) {
        const std::string blue = familyColour(0, k, 8), red = familyColour(1, k, 8);
        EXPECT_GT(channel(blue, 2), channel(blue, 0)) << blue;
        EXPECT_GT(channel(red, 0), channel(red, 2)) << red;
    }
}

}  // namespace
}  // namespace fftbench

namespace fftbench {
namespace {

// An entry that returned with the floating-point control state changed is a
// failure with its reason and no speed in every form, the plot included; what
// an accurate entry printed is told beside its "ok".
TEST(Output, AChangedControlStateAndPrintedTextAreToldInEveryForm) {
    RunReport report = sampleReport();
    EntryResult &changed = report.results[1];
    changed.status = Status::FpControlChanged;
    changed.detail = "MXCSR 0x1f80 -> 0x9f80 (flush to zero)";
    // The error 2e-6 is within the bound: the control state alone makes the result a failure.
    changed.error = 2e-6;
    // What an accurate entry printed follows its "ok" after a semicolon in the table.
    report.results[0].detail = "printed 12 bytes: \"hello\"";

    std::ostringstream table, csv, json, markdown;
    writeTable(table, report);
    writeCsv(csv, report);
    writeJson(json, report);
    writeMarkdown(markdown, report);
    EXPECT_NE(table.str().find("  fp-control-changed: MXCSR 0x1f80 -> 0x9f80 (flush to zero)\n"), std::string::npos)
        << table.str();
    EXPECT_NE(table.str().find("  ok; printed 12 bytes: \"hello\"\n"), std::string::npos) << table.str();
    // After the status and detail come empty cells: the changed entry keeps no speed columns.
    EXPECT_NE(csv.str().find(",fp-control-changed,MXCSR 0x1f80 -> 0x9f80 (flush to zero),,,,,,,"), std::string::npos)
        << csv.str();
    const auto results = nlohmann::json::parse(json.str())["results"];
    EXPECT_EQ(results[1]["status"], "fp-control-changed");
    EXPECT_EQ(results[1]["detail"], changed.detail);
    EXPECT_TRUE(results[1]["gflops"].is_null());
    EXPECT_EQ(results[0]["detail"], "printed 12 bytes: \"hello\"");
    EXPECT_NE(markdown.str().find("| ✗ fp-control-changed |"), std::string::npos) << markdown.str();
    EXPECT_NE(markdown.str().find("fp-control-changed: MXCSR 0x1f80 -> 0x9f80 (flush to zero)"), std::string::npos);

    const std::string path = ::testing::TempDir() + "fftbench_fp_plot.svg";
    writePlot(path, report);
    std::ifstream in(path);
    const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(svg.find("soafft #2 Radix4 SSE"), std::string::npos);
    // The changed entry is slot 0, so it has no point and no legend entry, while the ok entry in
    // slot 2 still has both.
    EXPECT_EQ(svg.find("soafft #0"), std::string::npos);  // no point, no legend entry
    std::remove(path.c_str());
}

}  // namespace
}  // namespace fftbench
