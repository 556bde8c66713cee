// fftbench given damaged copies of the real library beside a good one: cut
// short, or with bytes changed in the program headers, the dynamic section,
// the dynamic symbol table and its hash, or the relocations, found from the
// ELF headers. Made at test
// time from the build's libsoafft.so, the bytes chosen by a fixed seed.
// Neither `list` nor `run` may die by a signal or hang, each ends with its
// own status (0, or 2 with a line naming the damaged file), and the good
// plug-in's output is all there.
#include <gtest/gtest.h>

#include <elf.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fftbench {
namespace {

using Bytes = std::vector<char>;

struct Region {
    const char *what;
    std::size_t offset, size;
};

// The program headers, the dynamic section, the dynamic symbol table and its
// hash, and the first table of relocations.
std::vector<Region> elfRegions(const Bytes &file) {
    Elf64_Ehdr header;
    std::memcpy(&header, file.data(), sizeof header);
    std::vector<Region> regions{{"program headers", header.e_phoff, std::size_t{header.e_phnum} * header.e_phentsize}};
    for (std::size_t i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr program;
        std::memcpy(&program, file.data() + header.e_phoff + i * header.e_phentsize, sizeof program);
        if (program.p_type == PT_DYNAMIC) regions.push_back({"dynamic section", program.p_offset, program.p_filesz});
    }
    for (std::size_t i = 0; i < header.e_shnum; ++i) {
        Elf64_Shdr section;
        std::memcpy(&section, file.data() + header.e_shoff + i * header.e_shentsize, sizeof section);
        if (section.sh_type == SHT_DYNSYM) regions.push_back({"dynamic symbols", section.sh_offset, section.sh_size});
        if (section.sh_type == SHT_GNU_HASH) regions.push_back({"symbol hash", section.sh_offset, section.sh_size});
        // The dynamic loader ends the process with an assertion on some of
        // these, rather than returning an error.
        if (section.sh_type == SHT_RELA && std::none_of(regions.begin(), regions.end(), [](const Region &r) {
                return std::string(r.what) == "relocations";
            }))
            regions.push_back({"relocations", section.sh_offset, section.sh_size});
    }
    return regions;
}

struct Damaged {
    std::string path, how;
};

std::vector<Damaged> makeDamagedCopies(const std::string &directory) {
    std::ifstream in(SOAFFT_PLUGIN, std::ios::binary);
    const Bytes good{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::pair<Bytes, std::string>> copies;
    for (const std::size_t length : {std::size_t{64}, std::size_t{700}, std::size_t{4096}, std::size_t{100000},
                                     good.size() / 2, good.size() - 4096})
        copies.emplace_back(Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length)),
                            "cut to " + std::to_string(length) + " bytes");
    const std::vector<Region> regions = elfRegions(good);
    EXPECT_EQ(regions.size(), 5u) << "the library lacks a dynamic section, symbol table, hash or relocations";
    std::mt19937 random(26);
    for (const Region &region : regions)
        for (int copy = 0; copy < 8; ++copy) {
            Bytes bytes = good;
            std::string how = std::string(region.what) + ", bytes changed at";
            for (int change = 0; change < 4; ++change) {
                const std::size_t at = region.offset + random() % region.size;
                bytes[at] = static_cast<char>(bytes[at] ^ static_cast<char>(1 + random() % 255));
                how.append(" ").append(std::to_string(at));
            }
            copies.emplace_back(std::move(bytes), how);
        }
    std::vector<Damaged> damaged;
    for (std::size_t i = 0; i < copies.size(); ++i) {
        const std::string path = directory + "/libdamaged" + std::to_string(i) + ".so";
        std::ofstream(path, std::ios::binary).write(copies[i].first.data(), static_cast<std::streamsize>(copies[i].first.size()));
        damaged.push_back({path, copies[i].second});
    }
    return damaged;
}

struct Ran {
    bool hung = false;
    int status = 0;  // as waitpid gives it
    std::string out, err;
};

std::string slurp(const std::string &path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// fftbench with `arguments`, killed after a minute.
Ran runFftbench(const std::vector<std::string> &arguments, const std::string &directory) {
    const std::string out = directory + "/stdout", err = directory + "/stderr";
    std::vector<std::string> words{FFTBENCH};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    for (std::string &w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::fflush(stdout);  // or the child's freopen writes it a second time
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (!freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr)) _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    Ran ran;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (waitpid(pid, &ran.status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ran.hung = true;
            kill(pid, SIGKILL);
            waitpid(pid, &ran.status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ran.out = slurp(out);
    ran.err = slurp(err);
    return ran;
}

TEST(DamagedPlugins, NeitherEndNorHangFftbenchAndTheGoodOneIsReported) {
    char directory[] = "/tmp/fftbench_damaged_XXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    const std::string good = SOAFFT_PLUGIN;
    for (const Damaged &d : makeDamagedCopies(directory)) {
        const std::vector<std::string> list{"list", d.path, good};
        const std::vector<std::string> run{"run", d.path, good, "--sizes", "16", "--entries", "0", "--no-peer",
                                           "--min-time", "1", "--repeat", "1", "--timeout", "10"};
        for (const auto &arguments : {list, run}) {
            const Ran r = runFftbench(arguments, directory);
            const std::string what = arguments[0] + " with " + d.how + "\nstderr: " + r.err;
            if (r.hung || !WIFEXITED(r.status)) {
                ADD_FAILURE() << what << (r.hung ? "\nhung" : "\nended by signal ") << WTERMSIG(r.status);
                continue;
            }
            const int status = WEXITSTATUS(r.status);
            EXPECT_TRUE(status == 0 || status == 2) << what << "\nstatus " << status;
            if (status == 2) {
                EXPECT_NE(r.err.find("fftbench: " + d.path + ": "), std::string::npos) << what;
            }
            std::istringstream lines(r.err);
            for (std::string line; std::getline(lines, line);)
                EXPECT_EQ(line.rfind("fftbench: ", 0), 0u) << what << "\na line not fftbench's: " << line;
            if (arguments[0] == "list") {
                EXPECT_NE(r.out.find("plug-in  " + good + "\ncircuit  3\ncreator  Mowelt 2000/08/09\n"),
                          std::string::npos) << what << "\nstdout: " << r.out;
            } else {
                const std::size_t row = r.out.find("\nsoafft ");
                if (row == std::string::npos) {
                    ADD_FAILURE() << what << "\nno row of the good plug-in; stdout: " << r.out;
                    continue;
                }
                const std::string line = r.out.substr(row + 1, r.out.find('\n', row + 1) - row - 1);
                EXPECT_NE(line.find(" 0  周波数/基数2/バタフライ5/SOA/SSE "), std::string::npos) << what << "\n" << line;
                EXPECT_EQ(line.substr(line.size() - 4), "  ok") << what << "\n" << line;
            }
        }
        std::remove(d.path.c_str());
    }
    for (const char *file : {"/stdout", "/stderr"}) std::remove((directory + std::string(file)).c_str());
    rmdir(directory);
}

}  // namespace
}  // namespace fftbench
