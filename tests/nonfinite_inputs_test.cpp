// Inputs holding infinities, NaNs, the largest finite value, subnormals and
// negative zeros. Every backend of this build gives, for every entry, the
// same class (NaN, infinite, finite) at every output position and the same
// bits wherever the result is not a NaN. The sign and payload of a NaN
// result are not promised: x86 arithmetic passes on those of one of its NaN
// operands, or makes a default NaN of its own (inf - inf), and the backends
// differ in which.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "dispatch/cpu_features.h"
#include "models/twiddles.h"
#include "plugin/backend.h"
#include "plugin/entries.h"
#include "support/guarded_array.h"

namespace soafft::test {
namespace {

constexpr std::uint32_t kPlusInf = 0x7F800000, kMinusInf = 0xFF800000, kQuietNaN = 0x7FC00000,
                        kNegativeNaNPayload = 0xFFC01234, kSignallingNaN = 0x7F800001,
                        kLargest = 0x7F7FFFFF, kSmallestSubnormal = 0x00000001, kMinusZero = 0x80000000;

// Special bit patterns put into random inputs: (array 0 real / 1 imaginary,
// position, pattern).
struct Placed {
    int array;
    std::uint32_t position;
    std::uint32_t bits;
};
struct Case {
    const char *what;
    std::vector<Placed> values;
    bool nonFinite;  // some result is NaN or infinite
};

const Case kCases[] = {
    {"one +inf", {{0, 0, kPlusInf}}, true},
    {"-inf in the imaginary part", {{1, 5, kMinusInf}}, true},
    {"+inf and -inf: inf - inf", {{0, 1, kPlusInf}, {0, 9, kMinusInf}}, true},
    {"a quiet NaN", {{0, 3, kQuietNaN}}, true},
    {"a negative NaN with a payload and a signalling one",
     {{1, 2, kNegativeNaNPayload}, {0, 7, kSignallingNaN}}, true},
    {"NaN beside inf", {{0, 4, kQuietNaN}, {1, 4, kPlusInf}}, true},
    {"the largest finite values, summing past it",
     {{0, 0, kLargest}, {0, 2, kLargest}, {0, 6, kLargest}, {1, 8, kLargest}}, true},
    {"subnormals and negative zeros",
     {{0, 0, kSmallestSubnormal}, {1, 1, kMinusZero}, {0, 3, kMinusZero}, {1, 6, kSmallestSubnormal}}, false},
};

bool isNaN(std::uint32_t b) { return (b & 0x7F800000) == 0x7F800000 && (b & 0x007FFFFF) != 0; }

char classOf(std::uint32_t b) {
    if (isNaN(b)) return 'N';
    return (b & 0x7FFFFFFF) == 0x7F800000 ? 'I' : 'F';
}

// What one backend leaves in the destination and twiddle arrays.
std::vector<std::uint32_t> run(const Backend &backend, std::uint32_t slot, std::uint32_t n, const Case &c) {
    GuardedArray srcRe(n), srcIm(n), dstRe(n), dstIm(n), twRe(n), twIm(n);
    const FloatVector re = randomFloats(n, n + 1), im = randomFloats(n, n + 2);
    std::vector<std::uint32_t> source[2] = {GuardedArray::bits(re), GuardedArray::bits(im)};
    for (const Placed &p : c.values) source[p.array][p.position % n] = p.bits;
    srcRe.setBits(source[0]);
    srcIm.setBits(source[1]);
    model::fillRadix2Upper(n, twRe.data(), twIm.data());
    runSlot(backend, slot, static_cast<std::int32_t>(n), srcRe.data(), srcIm.data(), dstRe.data(), dstIm.data(),
            twRe.data(), twIm.data(), 1);
    std::vector<std::uint32_t> all;
    for (const GuardedArray *a : {&dstRe, &dstIm, &twRe, &twIm}) {
        const auto b = a->bits();
        all.insert(all.end(), b.begin(), b.end());
    }
    return all;
}

TEST(SpecialValues, EveryBackendAgreesExceptOnTheBitsOfNaNs) {
    std::vector<const Backend *> backends;
    for (const Backend *b : buildBackends())
        if (processorRuns(b->isa)) backends.push_back(b);
    if (backends.size() < 2) GTEST_SKIP() << "one backend on this processor";
    for (std::uint32_t slot = 0; slot < 8; ++slot)
        for (std::uint32_t n : {16u, 32u, 64u, 256u, 512u, 2048u, 4096u})
            for (const Case &c : kCases) {
                const auto first = run(*backends.front(), slot, n, c);
                const bool nonFinite = std::any_of(first.begin(), first.end(),
                                                   [](std::uint32_t b) { return classOf(b) != 'F'; });
                EXPECT_EQ(nonFinite, c.nonFinite)
                    << describeSlot(*backends.front(), slot) << ", n " << n << ", " << c.what;
                for (std::size_t k = 1; k < backends.size(); ++k) {
                    SCOPED_TRACE(::testing::Message() << describeSlot(*backends[k], slot) << ", n " << n << ", "
                                                      << c.what << ", against " << backends.front()->name);
                    const auto other = run(*backends[k], slot, n, c);
                    ASSERT_EQ(other.size(), first.size());
                    for (std::size_t i = 0; i < first.size(); ++i) {
                        ASSERT_EQ(classOf(other[i]), classOf(first[i])) << "position " << i;
                        if (!isNaN(first[i])) {
                            ASSERT_EQ(other[i], first[i]) << "position " << i << std::hex << ": " << first[i]
                                                          << " and " << other[i];
                        }
                    }
                }
            }
}

}  // namespace
}  // namespace soafft::test
