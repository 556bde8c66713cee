/*
 * Builds a report's machine description from /proc/cpuinfo, sysconf and the SOAFFT_ISA variable.
 * Only the first model name and the first flags line are read.
 */
#include "host/run/machine_info.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace fftbench {

MachineInfo describeMachine() {
    MachineInfo m;
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    std::set<std::string> flags;
    // The loop stops once both a model name and a flags line are found, so later processors'
    // entries are never parsed; a missing file leaves both empty.
    while (std::getline(cpuinfo, line) && (m.cpu.empty() || flags.empty())) {
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::istringstream key(line.substr(0, colon));
        std::string first, second;
        key >> first >> second;
        std::string value = line.substr(colon + 1);
        // For "model name : X" the key splits into "model" and "name", and leading spaces are cut
        // from the value.
        value.erase(0, value.find_first_not_of(' '));
        if (first == "model" && second == "name" && m.cpu.empty()) m.cpu = value;
        if (first == "flags" && flags.empty()) {
            std::istringstream words(value);
            for (std::string w; words >> w;) flags.insert(w);
        }
    }
    static const char *const known[] = {"sse2",     "sse3",     "ssse3",    "sse4_1",      "sse4_2",
                                        "avx",      "avx2",     "fma",      "avx512f",     "avx512dq",
                                        "avx512bw", "avx512vl", "avx512_fp16"};
    // The known list and its order decide the isa string: flags "avx2 sse2" give "sse2 avx2", and
    // flags not in the list are left out.
    for (const char *isa : known)
        if (flags.count(isa)) {
            if (!m.isa.empty()) m.isa.push_back(' ');
            m.isa.append(isa);
        }
    if (m.cpu.empty()) m.cpu = "unknown processor";
    const char *cap = std::getenv("SOAFFT_ISA");
    m.isaCap = cap ? cap : "";
    m.cpus = static_cast<int>(sysconf(_SC_NPROCESSORS_CONF));
    return m;
}

}  // namespace fftbench
