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
};

// The plan for (entry, n) and arrays laid out like the ones given: FFTW's
// split-array plans (and its wisdom) depend on the distance from the real to
// the imaginary array and on the alignment, so those are part of the key.
// Planning runs on the caller's arrays; the source is saved and restored
// around it because MEASURE and PATIENT planning overwrite the input.
// Thread-safe.
const PlanInfo &planFor(std::uint32_t entry, std::int32_t n, float *srcRe, float *srcIm,
                        float *dstRe, float *dstIm);

// The first plan made for (entry, n), or nullptr.
const PlanInfo *findPlan(std::uint32_t entry, std::int32_t n);

}  // namespace fftwpeer
