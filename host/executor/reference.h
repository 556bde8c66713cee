// The check of a result: FFTW in double precision on the same input.
#pragma once

#include <cstddef>
#include <mutex>

namespace fftbench {

struct ResultError {
    double max = 0;  // max_k |X[k] - Xref[k]| / max_k |Xref[k]|
    double rms = 0;  // sqrt(sum |X - Xref|^2 / sum |Xref|^2), the relative L2 error
};

// Both errors against FFTW in double; NaN in both when the result holds NaN.
ResultError resultError(std::size_t n, const float *srcRe, const float *srcIm,
                        const float *dstRe, const float *dstIm);

// FFTW's planner is not thread-safe, and a child forked while another
// thread plans would start with its planner half-changed: planning and
// forking both hold this lock (executing a plan needs none).
std::mutex &fftwPlannerLock();

// The worse of two errors; NaN, a result holding NaN, is worse than any.
double worseError(double a, double b);

}  // namespace fftbench
