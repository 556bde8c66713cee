// libfftwpeer.so: FFTW's single-precision complex DFT behind the five
// functions of the plug-in interface, so that fftbench can time it beside
// soafft in the same run. Split arrays through the guru interface, out of
// place from the source arrays to the destination arrays; the twiddle arrays
// are not touched. Slot 0 plans with FFTW_ESTIMATE, 1 with FFTW_MEASURE,
// 2 with FFTW_PATIENT.
//
// Built twice: against Debian's shared libfftw3f (libfftwpeer.so), and, where
// scripts/build-fftw.sh built FFTW for this processor, with that static
// library inside it and none of its symbols exported (libfftwpeer-native.so),
// so the two peers in one fftbench process each call their own FFTW.
// FFTWPEER_BUILD_TAG ("avx512 fma") and FFTWPEER_CONFIGURE name the second.
#include <cstring>
#include <string>

#include "soafft/peer_extensions.h"
#include "peers/fftw/plan_cache.h"
#include "soafft/soafft.h"

namespace {

constexpr std::uint32_t kSlotCount = 16;
constexpr std::uint32_t kNamedFlags = 0x100;  // the bit every named entry carries
constexpr std::uint32_t kEmptyFlags = 0x001;
constexpr char kCreator[] = "FFTW3 float peer";  // fits the 18-byte buffer
constexpr const char *kNames[fftwpeer::kEntryCount] = {"FFTW_ESTIMATE", "FFTW_MEASURE",
                                                       "FFTW_PATIENT"};
static_assert(sizeof kCreator <= SOAFFT_SIGNATURE_BYTES);

bool supportedSize(std::int32_t n) { return n >= 16 && (n & (n - 1)) == 0; }

// "3.3.10" from the library's own version string "fftw-3.3.10-sse2-avx".
std::string libraryVersion() {
    std::string v = fftwf_version;
    if (v.rfind("fftw-", 0) == 0) v.erase(0, 5);
    return v.substr(0, v.find('-'));
}

#ifdef FFTWPEER_BUILD_TAG
const std::string peerName = "FFTW " + libraryVersion() + " built here: " FFTWPEER_BUILD_TAG;
const std::string peerBuild = std::string(fftwf_version) + "; configure " FFTWPEER_CONFIGURE "; cc " +
                              fftwf_cc;
#else
const std::string peerName = "FFTW " + libraryVersion() + " Debian";
const std::string peerBuild = std::string(fftwf_version) + "; Debian package " FFTWPEER_DEBIAN_PACKAGE
                              "; cc " + fftwf_cc;
#endif

}  // namespace

extern "C" {

SOAFFT_EXPORT uint32_t SOAFFT_CALL getCircuitSignature(void) { return 3; }

SOAFFT_EXPORT char *SOAFFT_CALL getCreatorSignature(char *buffer) {
    std::memcpy(buffer, kCreator, sizeof kCreator);
    return buffer;
}

SOAFFT_EXPORT uint32_t SOAFFT_CALL getEntryCount(void) { return fftwpeer::kEntryCount; }

SOAFFT_EXPORT void SOAFFT_CALL getEntrySpecs(EntrySpec *specs) {
    for (std::uint32_t slot = 0; slot < kSlotCount; ++slot) {
        const char *name = slot < fftwpeer::kEntryCount ? kNames[slot] : "";
        std::memcpy(specs[slot].name, name, std::strlen(name) + 1);
        specs[slot].flags = slot < fftwpeer::kEntryCount ? kNamedFlags : kEmptyFlags;
    }
}

SOAFFT_EXPORT void SOAFFT_CALL runEntry(uint32_t entry, int32_t n, const float *srcRe,
                                        const float *srcIm, float *dstRe, float *dstIm,
                                        float * /*twRe*/, float * /*twIm*/, int32_t loops) {
    if (entry >= fftwpeer::kEntryCount || !supportedSize(n)) return;
    // FFTW's interface takes non-const input; an out-of-place plan leaves it
    // unchanged, and planning restores it.
    float *inRe = const_cast<float *>(srcRe), *inIm = const_cast<float *>(srcIm);
    const fftwpeer::PlanInfo &info = fftwpeer::planFor(entry, n, inRe, inIm, dstRe, dstIm);
    if (!info.plan) return;
    for (int32_t i = 0; i < loops; ++i) fftwf_execute_split_dft(info.plan, inRe, inIm, dstRe, dstIm);
}

SOAFFT_EXPORT double getPlanningTime(uint32_t entry, int32_t n, uint32_t *planFlags) {
    const fftwpeer::PlanInfo *info = fftwpeer::findPlan(entry, n);
    if (planFlags)
        *planFlags = info ? (info->fromWisdom ? uint32_t{PEER_PLAN_FROM_WISDOM} : 0u) |
                                (info->timeLimited ? uint32_t{PEER_PLAN_TIME_LIMITED} : 0u)
                          : 0u;
    return info ? info->seconds : -1.0;
}

SOAFFT_EXPORT uint32_t getPlanningSpread(uint32_t entry, int32_t n, double *fastestNs, double *slowestNs) {
    const fftwpeer::PlanInfo *info = fftwpeer::findPlan(entry, n);
    if (!info || info->fastestNs < 0) return 0;
    if (fastestNs) *fastestNs = info->fastestNs;
    if (slowestNs) *slowestNs = info->slowestNs;
    return info->plannings;
}

SOAFFT_EXPORT const char *getPeerName(void) { return peerName.c_str(); }

SOAFFT_EXPORT const char *getPeerBuild(void) { return peerBuild.c_str(); }

}  // extern "C"
