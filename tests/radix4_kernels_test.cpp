// The six radix-4 networks of every backend the processor runs (SSE2, AVX2,
// AVX-512; the others are skipped), as the x86-64 and the 32-bit backends
// schedule them (for all vector registers, for eight), called directly: bit
// for bit against the
// scalar model of their network for every size from 16 to 2^18, with the
// data and the table in arrays that end at a guard page. Also the SSE first
// pass, which must round once per output and not after every operation.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "kernels/networks.h"
#include "simd/cache_control.h"
#include "kernels/radix4_first_pass_double.h"
#include "dispatch/cpu_features.h"
#include "models/radix4_network.h"
#include "models/twiddles.h"
#include "plugin/backend.h"
#include "support/guarded_array.h"
#include "support/x87_state.h"

namespace soafft::test {
namespace {

using model::Radix4FirstPass;

struct KernelCase {
    const Backend *backend;
    const char *name;
    NetworkFn Radix4Networks::*kernel;
    Radix4FirstPass firstPass;
    bool alignedData;  // the SSE kernels move dst with aligned 16-byte moves
};

std::string caseName(const KernelCase &k) {
    return std::string(k.backend->name) + "_" + k.name;
}

void PrintTo(const KernelCase &k, std::ostream *os) { *os << caseName(k); }

std::vector<KernelCase> allKernels() {
    std::vector<KernelCase> cases;
    std::vector<const Backend *> sets(x86_64Backends().begin(), x86_64Backends().end());
    sets.insert(sets.end(), x86_32Backends().begin(), x86_32Backends().end());
    for (const Backend *set : sets) {
        const KernelCase kernels[] = {
            {set, "SSE", &Radix4Networks::sse, Radix4FirstPass::Double, true},
            {set, "SSECacheCtl", &Radix4Networks::sseCacheCtl, Radix4FirstPass::Double, true},
            {set, "3DN", &Radix4Networks::pairs3DN, Radix4FirstPass::Float, false},
            {set, "3DNCacheCtl", &Radix4Networks::pairs3DNCacheCtl, Radix4FirstPass::Float,
             false},
            {set, "3DNE", &Radix4Networks::pairs3DNE, Radix4FirstPass::FloatR3MinusR2, false},
            {set, "3DNECacheCtl", &Radix4Networks::pairs3DNECacheCtl,
             Radix4FirstPass::FloatR3MinusR2, false},
        };
        cases.insert(cases.end(), std::begin(kernels), std::end(kernels));
    }
    return cases;
}

// A guarded copy of `values` that ends exactly at the guard page.
struct EndingAtGuard {
    explicit EndingAtGuard(const FloatVector &values)
        : array(values.size(), (16 - values.size() % 16) % 16) {
        for (std::size_t i = 0; i < values.size(); ++i) array[i] = values[i];
    }
    GuardedArray array;
};

class Radix4Kernel : public ::testing::TestWithParam<KernelCase> {};

// Random data at every size, at 16-byte alignment and (pair kernels, up to
// 65536) one and two floats off it. The table is exactly 3n/4 floats long,
// so a read past the last triple faults; hints past the ends of the arrays
// are harmless. The sizes cover every order the networks use: passes one
// after the other up to 4096, blocks finished depth first above (three
// levels at 2^18), odd and even log2 n.
TEST_P(Radix4Kernel, MatchesModelBitForBit) {
    const KernelCase &k = GetParam();
    if (!processorRuns(k.backend->isa)) GTEST_SKIP() << k.backend->name << " not available";
    const NetworkFn kernel = k.backend->radix4.*k.kernel;
    for (std::uint32_t n = 16; n <= (1u << 18); n *= 2) {
        const model::SplitTable table = model::radix4Table(n);
        const EndingAtGuard twRe(table.re), twIm(table.im);
        std::vector<std::size_t> offsets{0};
        if (!k.alignedData && n <= 65536) offsets = {0, 1, 2};
        for (std::size_t offset : offsets) {
            SCOPED_TRACE(::testing::Message() << "n " << n << ", offset " << offset);
            FloatVector re = randomFloats(n, n + offset),
                               im = randomFloats(n, 3 * n + offset);
            GuardedArray dstRe(n, offset), dstIm(n, offset);
            for (std::uint32_t i = 0; i < n; ++i) dstRe[i] = re[i], dstIm[i] = im[i];

            {
                // The 32-bit backends' SSE networks run the packed-double first
                // pass at the x87 precision that loading the DLL sets (x87_test
                // covers the other).
                const ScopedX87Control dllPrecision(kX87Precision53);
                kernel(n, dstRe.data(), dstIm.data(), twRe.array.data(), twIm.array.data());
            }
            model::radix4NetworkModel(k.firstPass, re, im, table);

            ASSERT_EQ(dstRe.bits(), GuardedArray::bits(re));
            ASSERT_EQ(dstIm.bits(), GuardedArray::bits(im));
            EXPECT_TRUE(dstRe.canaryIntact() && dstIm.canaryIntact());
            EXPECT_TRUE(twRe.array.canaryIntact() && twIm.array.canaryIntact());
            EXPECT_EQ(twRe.array.bits(), GuardedArray::bits(table.re));
            EXPECT_EQ(twIm.array.bits(), GuardedArray::bits(table.im));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, Radix4Kernel, ::testing::ValuesIn(allKernels()),
                         [](const auto &testInfo) { return caseName(testInfo.param); });

// The SSE first pass equals the double butterfly rounded once per output. A
// pass that rounds after every single-precision operation (the same
// expression shapes, the 3DNow! pass) differs from it in about a third of
// its outputs, so the comparisons above would catch it.
TEST(Radix4SseFirstPass, RoundsOncePerOutput) {
    const std::uint32_t n = 4096;
    const model::SplitTable table = model::radix4Table(n);
    FloatVector re = randomFloats(n, 11), im = randomFloats(n, 12);
    GuardedArray dstRe(n), dstIm(n);
    for (std::uint32_t i = 0; i < n; ++i) dstRe[i] = re[i], dstIm[i] = im[i];
    Radix4FirstPassDouble::run<NoPrefetch>(n, dstRe.data(), dstIm.data(), table.re.data(),
                                           table.im.data());

    FloatVector onceRe = re, onceIm = im, everyRe = re, everyIm = im;
    model::radix4FirstPassModel(Radix4FirstPass::Double, onceRe, onceIm, table);
    model::radix4FirstPassModel(Radix4FirstPass::Float, everyRe, everyIm, table);
    EXPECT_EQ(dstRe.bits(), GuardedArray::bits(onceRe));
    EXPECT_EQ(dstIm.bits(), GuardedArray::bits(onceIm));

    std::uint32_t differing = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        differing += bitsOf(onceRe[i]) != bitsOf(everyRe[i]);
        differing += bitsOf(onceIm[i]) != bitsOf(everyIm[i]);
    }
    EXPECT_GT(differing, 2 * n / 4) << differing << " of " << 2 * n << " outputs differ";
}

}  // namespace
}  // namespace soafft::test
