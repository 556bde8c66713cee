#include "host/plugins/emulation.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace fftbench {
namespace {

// The first 20 bytes of an i386 ELF file of type `type` (2 executable, 3
// shared object, as a position-independent program is): class 32-bit,
// little-endian, version 1, machine 3.
std::vector<std::uint8_t> i386Header(std::uint8_t type) {
    std::vector<std::uint8_t> h(20, 0);
    const std::uint8_t ident[] = {0x7f, 'E', 'L', 'F', 1, 1, 1};
    for (std::size_t i = 0; i < sizeof ident; ++i) h[i] = ident[i];
    h[16] = type;
    h[18] = 3;
    return h;
}

std::vector<std::uint8_t> bytesOfHex(const std::string &hex) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

struct Entry {
    bool enabled = false, byMagic = false;
    std::string interpreter;
    std::size_t offset = 0;
    std::vector<std::uint8_t> magic, mask;
};

// An entry file reads "enabled", "interpreter PATH", "flags: ...",
// "offset N", "magic HEX" and, where not all ones, "mask HEX"; an entry by
// file name extension has "extension .EXT" in place of offset and magic.
Entry readEntry(const std::filesystem::path &file) {
    Entry e;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key, value;
        words >> key >> value;
        if (key == "enabled") e.enabled = true;
        else if (key == "interpreter") e.interpreter = value;
        else if (key == "offset") e.offset = std::stoul(value);
        else if (key == "magic") e.magic = bytesOfHex(value), e.byMagic = true;
        else if (key == "mask") e.mask = bytesOfHex(value);
    }
    return e;
}

bool matches(const Entry &e, const std::vector<std::uint8_t> &header) {
    if (!e.byMagic || e.magic.empty() || e.offset + e.magic.size() > header.size()) return false;
    for (std::size_t i = 0; i < e.magic.size(); ++i) {
        const std::uint8_t mask = i < e.mask.size() ? e.mask[i] : 0xff;
        if ((header[e.offset + i] & mask) != (e.magic[i] & mask)) return false;
    }
    return true;
}

}  // namespace

std::string i386Emulation(const std::string &binfmtDir) {
    namespace fs = std::filesystem;
    try {
        std::ifstream status(fs::path(binfmtDir) / "status");
        std::string state;
        if (!(status >> state) || state != "enabled") return {};
        for (const fs::directory_entry &file : fs::directory_iterator(binfmtDir)) {
            const std::string name = file.path().filename().string();
            if (name == "status" || name == "register" || !file.is_regular_file()) continue;
            const Entry e = readEntry(file.path());
            if (e.enabled && (matches(e, i386Header(2)) || matches(e, i386Header(3))))
                return "binfmt_misc entry " + name + ": " + e.interpreter;
        }
    } catch (const std::exception &) {
        // An unreadable folder or entry: nothing known to emulate.
    }
    return {};
}

}  // namespace fftbench
