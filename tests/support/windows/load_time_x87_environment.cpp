// The suites call the library's routines directly, in place of a host that
// has loaded soafft.dll: before the tests, give their thread the x87 state
// that loading the DLL sets (53-bit precision, no pending exception). The
// toolchain's program start-up leaves 64-bit precision in force.
#include <gtest/gtest.h>

#include "x86/load_time_x87.h"

namespace {

class LoadTimeX87State : public ::testing::Environment {
public:
    void SetUp() override { soafft::windows::setLoadTimeX87State(); }
};

const auto *const kLoadTimeX87State = ::testing::AddGlobalTestEnvironment(new LoadTimeX87State);

}  // namespace
