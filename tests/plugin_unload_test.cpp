// The plug-in loaded, used and unloaded several times in one process, as a
// host does: each load computes its radix-4 tables afresh (the model's, bit
// for bit), and unloading frees the store of tables that the calls filled.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <malloc.h>

#include <cstddef>
#include <cstdint>

#include "models/twiddles.h"
#include "support/guarded_array.h"

namespace soafft::test {
namespace {

using RunEntryFn = void (*)(std::uint32_t, std::int32_t, const float *, const float *, float *,
                            float *, float *, float *, std::int32_t);

// Bytes the allocator has handed out, in its heap and in mapped blocks.
std::size_t allocatedBytes() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

TEST(PluginUnload, EachLoadFillsItsStoreAndUnloadingFreesIt) {
    constexpr std::uint32_t n = 1u << 16;
    const model::SplitTable want = model::radix4Table(n);
    const auto wantRe = GuardedArray::bits(want.re), wantIm = GuardedArray::bits(want.im);
    const std::size_t before = allocatedBytes();
    for (int load = 0; load < 3; ++load) {
        SCOPED_TRACE(load);
        void *library = dlopen(SOAFFT_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        const auto run = reinterpret_cast<RunEntryFn>(dlsym(library, "runEntry"));
        ASSERT_NE(run, nullptr);
        for (std::uint32_t entry = 2; entry <= 7; ++entry) {
            GuardedArray twRe(3 * n / 4), twIm(3 * n / 4);
            alignas(16) float unused[4] = {};
            run(entry, n, unused, unused, unused, unused, twRe.data(), twIm.data(), 0);
            ASSERT_EQ(twRe.bits(), wantRe) << entry;
            ASSERT_EQ(twIm.bits(), wantIm) << entry;
        }
        ASSERT_EQ(dlclose(library), 0);
        // The store alone takes 24 MiB of room; what stays after the
        // unload is the loader's own bookkeeping.
        EXPECT_LT(allocatedBytes(), before + (1u << 20));
    }
}

}  // namespace
}  // namespace soafft::test
