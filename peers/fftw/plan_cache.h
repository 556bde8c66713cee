// FFTW single-precision plans for the peer's entries, one per entry, size
// and array layout, made on first use and kept for the life of the process.
#pragma once

#include <fftw3.h>

#include <cstddef>
#include <cstdint>

namespace fftwpeer {

// The planner effort of each slot: FFTW_ESTIMATE, FFTW_MEASURE, FFTW_PATIENT.
inline constexpr std::uint32_t kEntryCount = 3;
unsigned plannerFlags(std::uint32_t entry);

struct PlanInfo {
    fftwf_plan plan = nullptr;
    double seconds = -1.0;  // time spent planning
    bool fromWisdom = false;
    bool timeLimited = false;
    std::uint32_t plannings = 0;   // made in this process; 0: none (from wisdom)
    double fastestNs = -1, slowestNs = -1;  // of their plans, per transform on the caller's arrays
};

// The plan for (entry, n) and arrays laid out like the ones given: FFTW's
// split-array plans (and its wisdom) depend on the distance from the real to
// the imaginary array and on the alignment, so those are part of the key.
// Planning runs on the caller's arrays, from empty wisdom; the source is
// saved and restored around it because MEASURE and PATIENT planning
// overwrite the input. A FFTW_PATIENT plan not in the wisdom file is planned
// as often as PEER_ENV_PLANNINGS asks, and the plan that runs fastest on the
// caller's arrays is kept and stored.
// Thread-safe.
const PlanInfo &planFor(std::uint32_t entry, std::int32_t n, float *srcRe, float *srcIm,
                        float *dstRe, float *dstIm);

// The first plan made for (entry, n), or nullptr.
const PlanInfo *findPlan(std::uint32_t entry, std::int32_t n);

}  // namespace fftwpeer
