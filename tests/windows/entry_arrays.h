// The arrays of one runEntry call as a host gives them, the results the
// models expect of it, and the call's arguments as machine words for the
// call probes (call_probe.h, call_probe_x64.h).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "models/radix2_network.h"
#include "models/radix4_network.h"
#include "models/twiddles.h"
#include "support/guarded_array.h"
#include "windows/loaded_dll.h"

namespace soafft::test {

// A pointer as an argument word.
inline std::uintptr_t word(const void *p) { return reinterpret_cast<std::uintptr_t>(p); }

// A 32-bit argument as a word. On x86-64 the upper half of its register is
// not part of the argument, so the probe fills it with junk that a callee
// must ignore.
inline std::uintptr_t word32(std::uint32_t v) {
#if defined(__x86_64__)
    return std::uintptr_t{0xA5A5A5A5} << 32 | v;
#else
    return v;
#endif
}

// Expected arrays of one runEntry call, from the models.
struct EntryExpectation {
    FloatVector dstRe, dstIm, twRe, twIm;
};

inline model::Radix4FirstPass firstPassOf(std::uint32_t entry) {
    return entry <= 3   ? model::Radix4FirstPass::Double
           : entry <= 5 ? model::Radix4FirstPass::Float
                        : model::Radix4FirstPass::FloatR3MinusR2;
}

// Six guarded arrays of n floats for one call of `entry`: random source,
// destination pre-filled, twiddle upper half filled as a host does for the
// radix-2 entries. dst is 16-byte aligned for the SSE entries, one float
// off for the others.
struct EntryArrays {
    EntryArrays(std::uint32_t entry, std::uint32_t size)
        : n(size), srcRe(n), srcIm(n), dstRe(n, entry <= 3 ? 0 : 1, 9.0f),
          dstIm(n, entry <= 3 ? 0 : 1, 9.0f), twRe(n, 0, -3.0f), twIm(n, 0, -3.0f) {
        const auto re = randomFloats(n, 7 * n + entry), im = randomFloats(n, 11 * n + entry);
        for (std::uint32_t i = 0; i < n; ++i) srcRe[i] = re[i], srcIm[i] = im[i];
        model::fillRadix2Upper(n, twRe.data(), twIm.data());
    }
    std::vector<std::uintptr_t> arguments(std::uint32_t entry, std::int32_t loops) const {
        return {word32(entry),      word32(n),          word(srcRe.data()),
                word(srcIm.data()), word(dstRe.data()), word(dstIm.data()),
                word(twRe.data()),  word(twIm.data()),  word32(static_cast<std::uint32_t>(loops))};
    }
    EntryExpectation expected(std::uint32_t entry) const {
        const FloatVector re(srcRe.data(), srcRe.data() + n), im(srcIm.data(), srcIm.data() + n);
        EntryExpectation e{model::bitReversed(re), model::bitReversed(im),
                           FloatVector(twRe.data(), twRe.data() + n),
                           FloatVector(twIm.data(), twIm.data() + n)};
        if (entry <= 1) {
            const model::SplitTable lower = model::radix2Lower(n, twRe.data(), twIm.data());
            std::copy(lower.re.begin(), lower.re.end(), e.twRe.begin());
            std::copy(lower.im.begin(), lower.im.end(), e.twIm.begin());
            model::radix2Network(e.dstRe, e.dstIm, lower.re.data(), lower.im.data());
        } else {
            const model::SplitTable table = model::radix4Table(n);
            std::copy(table.re.begin(), table.re.end(), e.twRe.begin());
            std::copy(table.im.begin(), table.im.end(), e.twIm.begin());
            const model::SplitVector x = model::radix4EntryModel(firstPassOf(entry), re, im);
            e.dstRe = x.re, e.dstIm = x.im;
        }
        return e;
    }
    // What an empty or out-of-range slot leaves: everything as it was.
    EntryExpectation untouched() const {
        return {FloatVector(n, 9.0f), FloatVector(n, 9.0f),
                FloatVector(twRe.data(), twRe.data() + n), FloatVector(twIm.data(), twIm.data() + n)};
    }
    void expectResult(const EntryExpectation &e) const {
        EXPECT_EQ(dstRe.bits(), GuardedArray::bits(e.dstRe));
        EXPECT_EQ(dstIm.bits(), GuardedArray::bits(e.dstIm));
        EXPECT_EQ(twRe.bits(), GuardedArray::bits(e.twRe));
        EXPECT_EQ(twIm.bits(), GuardedArray::bits(e.twIm));
        for (const auto *a : {&srcRe, &srcIm, &dstRe, &dstIm, &twRe, &twIm})
            EXPECT_TRUE(a->canaryIntact());
    }
    void run(RunEntryFn runEntry, std::uint32_t entry, std::int32_t loops) {
        runEntry(entry, static_cast<std::int32_t>(n), srcRe.data(), srcIm.data(), dstRe.data(),
                 dstIm.data(), twRe.data(), twIm.data(), loops);
    }
    std::uint32_t n;
    GuardedArray srcRe, srcIm, dstRe, dstIm, twRe, twIm;
};

}  // namespace soafft::test
