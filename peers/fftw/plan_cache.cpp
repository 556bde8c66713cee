#include "peers/fftw/plan_cache.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>
#include <string>
#include <vector>

#include "peers/fftw/fastest_plan.h"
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

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// One planning from empty wisdom, within the planning limit, and the wisdom
// it made.
struct Planning {
    fftwf_plan plan = nullptr;
    bool timeLimited = false;
    std::string wisdom;
};

Planning planOnce(const fftwf_iodim &dim, unsigned flags, float *srcRe, float *srcIm, float *dstRe,
                  float *dstIm) {
    fftwf_forget_wisdom();
    const double limit = planningTimeLimit();
    fftwf_set_timelimit(limit > 0 ? limit : FFTW_NO_TIMELIMIT);
    const auto start = Clock::now();
    Planning p;
    p.plan = fftwf_plan_guru_split_dft(1, &dim, 0, nullptr, srcRe, srcIm, dstRe, dstIm, flags);
    // FFTW does not say whether it stopped early; it checks the limit
    // between candidate plans, so a search that used up the limit did.
    p.timeLimited = limit > 0 && secondsSince(start) >= 0.95 * limit;
    fftwf_set_timelimit(FFTW_NO_TIMELIMIT);
    if (char *text = fftwf_export_wisdom_to_string()) {
        p.wisdom = text;
        std::free(text);
    }
    return p;
}

// Seconds per transform of one short batch of `plan` on the caller's arrays.
double timeBatch(fftwf_plan plan, std::int32_t loops, float *srcRe, float *srcIm, float *dstRe, float *dstIm) {
    const auto start = Clock::now();
    for (std::int32_t i = 0; i < loops; ++i) fftwf_execute_split_dft(plan, srcRe, srcIm, dstRe, dstIm);
    return secondsSince(start) / loops;
}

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
    const auto start = Clock::now();
    if (keepsWisdom)
        info.plan = fftwf_plan_guru_split_dft(1, &dim, 0, nullptr, srcRe, srcIm, dstRe, dstIm,
                                              flags | FFTW_WISDOM_ONLY);
    info.fromWisdom = info.plan != nullptr;
    if (!info.plan) {
        std::vector<Planning> made;
        for (int k = keepsWisdom ? planningCount() : 1; k > 0; --k)
            made.push_back(planOnce(dim, flags, srcRe, srcIm, dstRe, dstIm));
        std::size_t kept = 0;
        if (made.size() > 1 && made[0].plan) {
            // A batch of at least about 2 ms, so the clock's grain is no part of the choice.
            const double once = timeBatch(made[0].plan, 1, srcRe, srcIm, dstRe, dstIm);
            const auto loops = static_cast<std::int32_t>(std::clamp(2e-3 / std::max(once, 1e-9), 1.0, 1e6));
            const PlanTimes times = timeInTurn(made.size(), 5, [&](std::size_t i) {
                return made[i].plan ? timeBatch(made[i].plan, loops, srcRe, srcIm, dstRe, dstIm) : 1e30;
            });
            kept = times.fastest;
            info.fastestNs = times.medians[kept] * 1e9;
            info.slowestNs = *std::max_element(times.medians.begin(), times.medians.end()) * 1e9;
        }
        for (std::size_t i = 0; i < made.size(); ++i)
            if (i != kept && made[i].plan) fftwf_destroy_plan(made[i].plan);
        info.plan = made[kept].plan;
        info.timeLimited = made[kept].timeLimited;
        info.plannings = static_cast<std::uint32_t>(made.size());
        // A plan cut short would come back from the file as if complete,
        // hiding that it is no PATIENT plan; only complete searches are kept.
        if (keepsWisdom && info.plan && !info.timeLimited) storeWisdom(made[kept].wisdom);
    }
    info.seconds = secondsSince(start);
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
