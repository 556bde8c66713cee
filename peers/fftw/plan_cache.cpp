#include "peers/fftw/plan_cache.h"

#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

#include "peers/fftw/wisdom_file.h"

namespace fftwpeer {
namespace {

struct PlanKey {
    std::uint32_t entry;
    std::int32_t n;
    std::ptrdiff_t inGap, outGap;  // imaginary minus real array, in floats
    int inAlign, outAlign;         // fftwf_alignment_of of the real arrays
    auto tie() const { return std::tie(entry, n, inGap, outGap, inAlign, outAlign); }
    bool operator<(const PlanKey &o) const { return tie() < o.tie(); }
};

std::mutex planMutex;
std::map<PlanKey, PlanInfo> plans;

PlanInfo makePlan(std::uint32_t entry, std::int32_t n, float *srcRe, float *srcIm, float *dstRe,
                  float *dstIm) {
    const std::size_t count = static_cast<std::size_t>(n);
    std::vector<float> savedRe(srcRe, srcRe + count), savedIm(srcIm, srcIm + count);

    fftwf_iodim dim{n, 1, 1};
    const unsigned flags = plannerFlags(entry);
    // FFTW hands a less patient planning any plan stored by a more patient
    // one, which would make the MEASURE and ESTIMATE entries PATIENT's in
    // disguise. So each planning starts from no wisdom, and only PATIENT
    // planning, the slow one, reads and writes the wisdom file.
    const bool keepsWisdom = flags == FFTW_PATIENT;
    fftwf_forget_wisdom();
    if (keepsWisdom) importWisdom();
    PlanInfo info;
    const auto start = std::chrono::steady_clock::now();
    if (keepsWisdom)
        info.plan = fftwf_plan_guru_split_dft(1, &dim, 0, nullptr, srcRe, srcIm, dstRe, dstIm,
                                              flags | FFTW_WISDOM_ONLY);
    info.fromWisdom = info.plan != nullptr;
    if (!info.plan) {
        const double limit = planningTimeLimit();
        fftwf_set_timelimit(limit > 0 ? limit : FFTW_NO_TIMELIMIT);
        info.plan =
            fftwf_plan_guru_split_dft(1, &dim, 0, nullptr, srcRe, srcIm, dstRe, dstIm, flags);
        fftwf_set_timelimit(FFTW_NO_TIMELIMIT);
        // FFTW does not say whether it stopped early; it checks the limit
        // between candidate plans, so a search that used up the limit did.
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        info.timeLimited = limit > 0 && seconds >= 0.95 * limit;
        // A plan cut short would come back from the file as if complete,
        // hiding that it is no PATIENT plan; only complete searches are kept.
        if (keepsWisdom && !info.timeLimited) exportWisdom();
    }
    info.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::memcpy(srcRe, savedRe.data(), count * sizeof(float));
    std::memcpy(srcIm, savedIm.data(), count * sizeof(float));
    return info;
}

}  // namespace

unsigned plannerFlags(std::uint32_t entry) {
    static const unsigned flags[kEntryCount] = {FFTW_ESTIMATE, FFTW_MEASURE, FFTW_PATIENT};
    return flags[entry];
}

const PlanInfo &planFor(std::uint32_t entry, std::int32_t n, float *srcRe, float *srcIm,
                        float *dstRe, float *dstIm) {
    const PlanKey key{entry,
                      n,
                      srcIm - srcRe,
                      dstIm - dstRe,
                      fftwf_alignment_of(srcRe),
                      fftwf_alignment_of(dstRe)};
    std::lock_guard<std::mutex> lock(planMutex);
    auto found = plans.find(key);
    if (found != plans.end()) return found->second;
    return plans.emplace(key, makePlan(entry, n, srcRe, srcIm, dstRe, dstIm)).first->second;
}

const PlanInfo *findPlan(std::uint32_t entry, std::int32_t n) {
    std::lock_guard<std::mutex> lock(planMutex);
    for (const auto &[key, info] : plans)
        if (key.entry == entry && key.n == n) return &info;
    return nullptr;
}

}  // namespace fftwpeer
