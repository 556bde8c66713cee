// The six radix-4 kernels called directly: bit for bit against the scalar
// model of their network for every size from 16 to 65536, with the data and
// the table in arrays that end at a guard page; and the SSE first pass,
// which must round once per output and not after every operation.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "kernels/networks.h"
#include "kernels/prefetch_policy.h"
#include "kernels/radix4_first_pass_double.h"
#include "models/radix4_network.h"
#include "models/twiddles.h"
#include "support/guarded_array.h"

namespace soafft::test {
namespace {

using model::Radix4FirstPass;

struct KernelCase {
    const char *name;
    NetworkFn kernel;
    Radix4FirstPass firstPass;
    bool alignedData;  // the SSE kernels move dst with aligned 16-byte moves
};

void PrintTo(const KernelCase &k, std::ostream *os) { *os << k.name; }

const KernelCase kKernels[] = {
    {"SSE", difRadix4_SSE, Radix4FirstPass::Double, true},
    {"SSECacheCtl", difRadix4_SSECacheCtl, Radix4FirstPass::Double, true},
    {"3DN", difRadix4_3DN, Radix4FirstPass::Float, false},
    {"3DNCacheCtl", difRadix4_3DNCacheCtl, Radix4FirstPass::Float, false},
    {"3DNE", difRadix4_3DNE, Radix4FirstPass::FloatR3MinusR2, false},
    {"3DNECacheCtl", difRadix4_3DNECacheCtl, Radix4FirstPass::FloatR3MinusR2, false},
};

// A guarded copy of `values` that ends exactly at the guard page.
struct EndingAtGuard {
    explicit EndingAtGuard(const std::vector<float> &values)
        : array(values.size(), (16 - values.size() % 16) % 16) {
        for (std::size_t i = 0; i < values.size(); ++i) array[i] = values[i];
    }
    GuardedArray array;
};

class Radix4Kernel : public ::testing::TestWithParam<KernelCase> {};

// Random data at every size, at 16-byte alignment and (pair kernels) one and
// two floats off it. The table is exactly 3n/4 floats long, so a read past
// the last triple faults; hints past the ends of the arrays are harmless.
TEST_P(Radix4Kernel, MatchesModelBitForBit) {
    const KernelCase &k = GetParam();
    const std::vector<std::size_t> offsets =
        k.alignedData ? std::vector<std::size_t>{0} : std::vector<std::size_t>{0, 1, 2};
    for (std::uint32_t n = 16; n <= 65536; n *= 2) {
        const model::SplitTable table = model::radix4Table(n);
        const EndingAtGuard twRe(table.re), twIm(table.im);
        for (std::size_t offset : offsets) {
            SCOPED_TRACE(::testing::Message() << "n " << n << ", offset " << offset);
            std::vector<float> re = randomFloats(n, n + offset),
                               im = randomFloats(n, 3 * n + offset);
            GuardedArray dstRe(n, offset), dstIm(n, offset);
            for (std::uint32_t i = 0; i < n; ++i) dstRe[i] = re[i], dstIm[i] = im[i];

            k.kernel(n, dstRe.data(), dstIm.data(), twRe.array.data(), twIm.array.data());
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

INSTANTIATE_TEST_SUITE_P(Kernels, Radix4Kernel, ::testing::ValuesIn(kKernels),
                         [](const auto &info) { return std::string(info.param.name); });

// The SSE first pass equals the double butterfly rounded once per output. A
// pass that rounds after every single-precision operation (the same
// expression shapes, the 3DNow! pass) differs from it in about a third of
// its outputs, so the comparison above would catch it.
TEST(Radix4SseFirstPass, RoundsOncePerOutput) {
    const std::uint32_t n = 4096;
    const model::SplitTable table = model::radix4Table(n);
    std::vector<float> re = randomFloats(n, 11), im = randomFloats(n, 12);
    GuardedArray dstRe(n), dstIm(n);
    for (std::uint32_t i = 0; i < n; ++i) dstRe[i] = re[i], dstIm[i] = im[i];
    Radix4FirstPassDouble::run<NoPrefetch>(n, dstRe.data(), dstIm.data(), table.re.data(),
                                           table.im.data());

    std::vector<float> onceRe = re, onceIm = im, everyRe = re, everyIm = im;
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
