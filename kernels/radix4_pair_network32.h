// The pair networks at 32 points, whole in 32-byte registers. Both 16-point
// chunks go side by side, chunk c in 16-byte group c of every vector,
// through the first pass and the pass of quarter-span 4 exactly as
// PairLeaf16 takes one chunk through them in 16-byte registers; the final
// radix-2 pass then joins the two groups in the same registers. Every lane
// meets the operands, triples and operations it meets in PairLeaf16 and the
// network's final pass, so the results are theirs to the bit; the two
// chunks' store and reload in between and their calls are what it saves.
// With cache control it issues what the network issues at 32 points (entry
// hints, PairLeaf16's start and chunk hints, the final pass's in the
// network's lanes NetworkLanes).
#pragma once

#include <cstdint>

#include "dispatch/isa.h"
#include "kernels/lanes.h"
#include "kernels/radix4_pair_leaf16.h"
#include "kernels/radix4_passes.h"

namespace soafft {
inline namespace SOAFFT_ISA_NS {
namespace radix4 {

template <class Butterfly, class NetworkLanes>
struct PairNetwork32 {
    static constexpr std::uint32_t kPoints = 32;
    using L = PairLanes<8, NetworkLanes::kRegisters>;
    using V = typename L::V;
    using Leaf = PairLeaf16<Butterfly>;

    template <class Prefetch>
    static void run(float *re, float *im, const float *twRe, const float *twIm) {
        Prefetch::at(re);
        Prefetch::at(im);
        Prefetch::at(twRe);
        Prefetch::at(twIm);
        Leaf::template startHints<Prefetch>(re, im);
        Leaf::template chunkHints<Prefetch>(re, im, twRe, twIm, 0);
        Leaf::template chunkHints<Prefetch>(re + 16, im + 16, twRe, twIm, 1);

        // Vector q: quarter q of chunk 0, then of chunk 1; transposed
        // within the groups, lane j of group c is block 4c + j's point q.
        SplitQuad<L> x;
        for (unsigned q = 0; q < 4; ++q) x.re[q] = L::load(re + 8 * q), x.im[q] = L::load(im + 8 * q);
        gatherQuarters<8>(x.re);
        gatherQuarters<8>(x.im);
        transposeInGroups<8>(x.re);
        transposeInGroups<8>(x.im);
        TwiddleLanes<L> w;
        firstPassTriples(twRe, w.c);
        firstPassTriples(twIm, w.s);
        Butterfly::template run<L>(x, w);
        // Back to quarters: the block of quarter-span 4 of chunk c, triple c.
        transposeInGroups<8>(x.re);
        transposeInGroups<8>(x.im);
        for (unsigned m = 0; m < 3; ++m) {
            w.c[m] = L::template perGroup<3>(twRe + m);
            w.s[m] = L::template perGroup<3>(twIm + m);
        }
        butterfly<L>(x, w);

        // The final radix-2 pass: x[j] and x[j + 16] are lane j % 4 of
        // vector j / 4, groups 0 and 1.
        Prefetch::at(re);
        Prefetch::at(re + 16);
        Prefetch::at(im);
        Prefetch::at(im + 16);
        float *const parts[2] = {re, im};
        const V *const ys[2] = {x.re, x.im};
        for (std::uint32_t j = 0; j < 16; j += NetworkLanes::kFloats)
            for (int part = 0; part < 2; ++part) {
                hintStep<NetworkLanes, Prefetch>(parts[part] + j, j != 0);
                hintStep<NetworkLanes, Prefetch>(parts[part] + j + 16, true);
            }
        for (int part = 0; part < 2; ++part)
            for (unsigned k = 0; k < 2; ++k) {
                V lower, upper;  // points 8k .. 8k+7 and 16 + 8k .. 16 + 8k+7
                L::unzipGroups(ys[part][2 * k], ys[part][2 * k + 1], lower, upper);
                L::store(parts[part] + 8 * k, L::add(lower, upper));
                L::store(parts[part] + 16 + 8 * k, L::sub(lower, upper));
            }
    }

private:
    // Component m of the triples of first-pass blocks 0 .. 7, block 4c + j
    // in lane j of group c (triples 4c .. 4c+3: 12 floats from 12c).
    static void firstPassTriples(const float *tw, V (&out)[3]) {
        FloatVec<4>::V chunk0[3], chunk1[3];
        gatherTriples4(tw, chunk0);
        gatherTriples4(tw + 12, chunk1);
        for (int m = 0; m < 3; ++m) out[m] = L::fromGroups(chunk0[m], chunk1[m]);
    }
};

}  // namespace radix4
}  // namespace SOAFFT_ISA_NS
}  // namespace soafft
