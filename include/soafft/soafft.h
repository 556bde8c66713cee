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
 * of at least 16 do nothing. */
SOAFFT_EXPORT void SOAFFT_CALL runEntry(uint32_t entry, int32_t n,
                                        const float *srcRe, const float *srcIm,
                                        float *dstRe, float *dstIm,
                                        float *twRe, float *twIm, int32_t loops);

#ifdef __cplusplus
}
#endif

#endif /* SOAFFT_H */
