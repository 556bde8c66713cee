// Telling emulated 32-bit programs from native ones by the binfmt_misc
// registrations, on folders laid out as the kernel shows them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/plugins/emulation.h"

namespace fftbench {
namespace {

namespace fs = std::filesystem;

// The entry that qemu-user's and winequ's set-ups register for i386 ELF.
const char *const kI386Magic = "7f454c4601010100000000000000000002000300";
const char *const kI386Mask = "fffffffffffefe00fffffffffffffffffeffffff";

class BinfmtFolder {
public:
    explicit BinfmtFolder(const std::string &status)
        : dir_(fs::path(::testing::TempDir()) / "fftbench_binfmt") {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        std::ofstream(dir_ / "status") << status << "\n";
        std::ofstream(dir_ / "register");
    }
    ~BinfmtFolder() { fs::remove_all(dir_); }
    void add(const std::string &name, const std::string &state, const std::string &magic,
             const std::string &mask, const std::string &interpreter) {
        std::ofstream out(dir_ / name);
        out << state << "\ninterpreter " << interpreter << "\nflags: PF\noffset 0\nmagic " << magic
            << "\n";
        if (!mask.empty()) out << "mask " << mask << "\n";
    }
    std::string path() const { return dir_.string(); }

private:
    fs::path dir_;
};

TEST(Emulation, AnEnabledI386EntryMeansEmulated) {
    BinfmtFolder folder("enabled");
    EXPECT_EQ(i386Emulation(folder.path()), "");
    // x86-64 ELF (class 2, machine 0x3e) and ARM ELF entries do not count.
    folder.add("qemu-x86_64", "enabled", "7f454c4602010100000000000000000002003e00", kI386Mask,
               "/usr/bin/qemu-x86_64");
    folder.add("qemu-arm", "enabled", "7f454c4601010100000000000000000002002800", kI386Mask,
               "/usr/bin/qemu-arm");
    EXPECT_EQ(i386Emulation(folder.path()), "");
    folder.add("qemu-i386", "disabled", kI386Magic, kI386Mask, "/opt/winequ/i386-binfmt-wine");
    EXPECT_EQ(i386Emulation(folder.path()), "");
    folder.add("qemu-i386", "enabled", kI386Magic, kI386Mask, "/opt/winequ/i386-binfmt-wine");
    EXPECT_EQ(i386Emulation(folder.path()),
              "binfmt_misc entry qemu-i386: /opt/winequ/i386-binfmt-wine");
}

TEST(Emulation, ShortMagicWithoutMaskAndSwitchedOffBinfmtMisc) {
    {
        // Class, data, version and machine are what matter; no mask means all ones,
        // so an entry for executables alone misses shared objects but still counts.
        BinfmtFolder folder("enabled");
        folder.add("i386", "enabled", "7f454c4601010100000000000000000002000300", "",
                   "/usr/bin/qemu-i386-static");
        EXPECT_EQ(i386Emulation(folder.path()), "binfmt_misc entry i386: /usr/bin/qemu-i386-static");
    }
    {
        BinfmtFolder folder("disabled");
        folder.add("qemu-i386", "enabled", kI386Magic, kI386Mask, "/usr/bin/qemu-i386");
        EXPECT_EQ(i386Emulation(folder.path()), "");
    }
    EXPECT_EQ(i386Emulation("/nonexistent/binfmt_misc"), "");
}

}  // namespace
}  // namespace fftbench
