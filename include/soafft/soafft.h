/* soafft: forward FFT plug-in for the fftbench family of benchmark hosts.
 *
 * The host loads the library, asks it to describe itself and its entries, and
 * then times runEntry() on arrays that it owns. Every figure crossing this
 * interface is 32 bits wide.
 */
#ifndef SOAFFT_H
#define SOAFFT_H

#include <stdint.h>

/* The calling convention of the exports: the standard Windows one (callee
 * removes the arguments) on 32-bit x86, the platform default elsewhere. */
#if defined(_WIN32) && defined(__i386__)
#define SOAFFT_CALL __stdcall
#else
#define SOAFFT_CALL
#endif

#if defined(SOAFFT_BUILDING_LIBRARY)
#if defined(_WIN32)
#define SOAFFT_EXPORT
#else
#define SOAFFT_EXPORT __attribute__((visibility("default")))
#endif
#else
#define SOAFFT_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* One entry description: a NUL-terminated Shift-JIS name and a flags word,
 * 68 bytes with no padding; getEntrySpecs() writes 16 of them back to back. */
#pragma pack(push, 4)
typedef struct EntrySpec {
    char name[64];
    uint32_t flags;
} EntrySpec;
#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(EntrySpec) == 68, "EntrySpec must be 68 bytes");
#else
_Static_assert(sizeof(EntrySpec) == 68, "EntrySpec must be 68 bytes");
#endif

enum {
    SOAFFT_SLOT_COUNT = 16,        /* records written by getEntrySpecs */
    SOAFFT_SIGNATURE_BYTES = 18    /* creator signature, terminator included */
};

/* Number of the benchmark task the entries perform (3). */
SOAFFT_EXPORT uint32_t SOAFFT_CALL getCircuitSignature(void);

/* Copies the creator signature (18 bytes with its terminator) into buffer
 * and returns buffer. */
SOAFFT_EXPORT char *SOAFFT_CALL getCreatorSignature(char *buffer);

/* Number of named entries (8); the table itself always has 16 slots. */
SOAFFT_EXPORT uint32_t SOAFFT_CALL getEntryCount(void);

/* Writes the 16 slot records (1088 bytes). Only each name up to and including
 * its terminator is written; the bytes behind it keep the caller's contents. */
SOAFFT_EXPORT void SOAFFT_CALL getEntrySpecs(EntrySpec *specs);

/* Runs slot `entry` on n points: prepares the twiddle table in twRe/twIm once,
 * then `loops` times copies src into dst in bit-reversed order and transforms
 * dst in place. Slots above 15, empty slots and n that is not a power of two
 * of at least 16 do nothing.
 *
 * Result: after a call with loops >= 1, dst holds the forward transform
 *   X[k] = sum over j of src[j] * exp(-2 pi i j k / n), j = 0 ... n-1,
 * in natural order, unscaled, in single precision, src[j] = (srcRe[j],
 * srcIm[j]). With loops <= 0 the twiddle table is still written and dst is
 * left alone. src is only read.
 *
 * Arrays: srcRe, srcIm, dstRe and dstIm hold n floats each; the six arrays
 * do not overlap.
 *
 * Twiddle arrays, radix-2 entries (slots 0 and 1): n floats each. Before
 * the call the caller stores in the upper half, for k = 0 ... n/2-1,
 *   twRe[n/2 + k] = cos(2 pi k / n),  twIm[n/2 + k] = -sin(2 pi k / n),
 * each rounded once to float (fftbench computes them in double): the powers
 * of exp(-2 pi i / n) in natural order. The call reads that half and leaves
 * it unchanged, so the same arrays serve any number of calls; it writes the
 * lower half, positions 0 ... n/2-1, with the same values in bit-reversed
 * order, copied bit for bit: position i takes position n/2 + r(i), r(i)
 * being i with its log2(n)-1 low bits reversed. Anything else in the upper
 * half gives a wrong transform, and nothing says so.
 *
 * Twiddle arrays, radix-4 entries (slots 2 to 7): at least 3n/4 floats
 * each. Nothing in them is read. The call writes positions 0 ... 3n/4-1
 * with n/4 triples, triple t at positions 3t, 3t+1 and 3t+2: the cosines in
 * twRe and the sines in twIm of a, 2a and 3a, each rounded once to float,
 * where a = e * (-6.283184f / n) and e is t with its log2(n)-2 low bits
 * reversed. Positions from 3n/4 on are left as they were.
 *
 * Alignment, told by the entry's flags: an SSE entry (flag 0x008; slots 0 to
 * 3) needs dstRe and dstIm on 16-byte boundaries, and a radix-2 one (slots 0
 * and 1) twRe and twIm too. The source arrays, and every array of the other
 * entries (3DNow!, flag 0x004, and extended 3DNow!, flag 0x040; slots 4 to 7),
 * need only a float's alignment.
 *
 * Bit-exactness: for any input, every backend (SOAFFT_ISA) gives the same
 * bits in the twiddle arrays and in every element of dst that is finite or
 * infinite. Where a result is NaN (from a NaN or an infinity among the
 * inputs, or sums that overflow into inf - inf), every backend gives a NaN
 * at the same position, but the sign and payload bits of that NaN are not
 * part of the promise and differ between backends.
 *
 * Stack: a call takes at most about 48 KB of the calling thread's stack (the
 * table in another order: the radix-4 entries' from 1024 to 4096 points, the
 * plain radix-2 entry's from 256 to 4096, on x86-64 processors with
 * AVX-512); a host's threads need that much room. At 8192 points the
 * radix-4 entries and the plain radix-2 entry there keep that table on the
 * heap instead (64 KB, freed before the call returns; where none is free
 * they run without it, with the same results). */
SOAFFT_EXPORT void SOAFFT_CALL runEntry(uint32_t entry, int32_t n,
                                        const float *srcRe, const float *srcIm,
                                        float *dstRe, float *dstIm,
                                        float *twRe, float *twIm, int32_t loops);

#ifdef __cplusplus
}
#endif

#endif /* SOAFFT_H */
