/* Optional exports beyond the five of the plug-in interface, looked up by
 * fftbench with dlsym and ignored when a plug-in lacks them. soafft itself
 * exports none of them. */
#ifndef FFTBENCH_PEER_EXTENSIONS_H
#define FFTBENCH_PEER_EXTENSIONS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Bits of *planFlags from getPlanningTime. */
enum {
    PEER_PLAN_FROM_WISDOM = 1u,  /* the plan came from stored wisdom */
    PEER_PLAN_TIME_LIMITED = 2u  /* planning stopped at the planning time limit */
};

/* Seconds this process spent planning slot `entry` at size `n` (planning
 * happens inside the first runEntry call for that size), or a negative value
 * when it has not planned it. */
typedef double (*GetPlanningTimeFn)(uint32_t entry, int32_t n, uint32_t *planFlags);
#define PEER_GET_PLANNING_TIME "getPlanningTime"

/* How many plannings of slot `entry` at size `n` this process made (0: it
 * planned none, or took the plan from wisdom), and the median time of one
 * transform in ns of the fastest and of the slowest plan they gave, timed on
 * the caller's arrays; the fastest is the one kept (see PEER_ENV_PLANNINGS). */
typedef uint32_t (*GetPlanningSpreadFn)(uint32_t entry, int32_t n, double *fastestNs, double *slowestNs);
#define PEER_GET_PLANNING_SPREAD "getPlanningSpread"

/* The peer's name as reports show it ("FFTW 3.3.10 Debian", "FFTW 3.3.10
 * built here: avx512 fma"), and what it was built from: the version string of
 * the library it calls, its compiler and configure options. Both strings live
 * as long as the peer is loaded. */
typedef const char *(*GetPeerNameFn)(void);
#define PEER_GET_NAME "getPeerName"
typedef const char *(*GetPeerBuildFn)(void);
#define PEER_GET_BUILD "getPeerBuild"

/* Environment read by the FFTW peer when it plans, since the plug-in
 * interface has no configuration call: */
#define PEER_ENV_WISDOM "FFTBENCH_FFTW_WISDOM"       /* wisdom file; unset or empty: none */
#define PEER_ENV_TIMELIMIT "FFTBENCH_FFTW_TIMELIMIT" /* planning limit in seconds */
/* FFTW_PATIENT plannings, each from empty wisdom, of a plan not in the wisdom
 * file; the plan that runs fastest on the caller's arrays is kept and stored
 * (unset, empty or 1: one planning). */
#define PEER_ENV_PLANNINGS "FFTBENCH_FFTW_PLANNINGS"

#ifdef __cplusplus
}
#endif

#endif
