// The interior-point iteration of the barrier optimizer and its parts.
//
// A primal-dual predictor-corrector method on the normal equations
// A·D·Aᵀ: per iteration one factorization, a predictor, a second-order
// corrector with a centering target, up to K - 1 central corrections chosen
// by a merit of their step lengths, iterative refinement, a damped step,
// and the best primal and dual points kept.  The standard variant works on
// (x, y, z, s, w); the homogeneous variant adds tau and kappa, from which
// the termination test reads infeasibility.
#pragma once

#include "barrier/barrier_records.h"

struct Environment;

// Runs the iteration on the object (resumed: from the best point an earlier
// run saved, counting on from its iteration stamp).  Returns a solution
// status (1, 5 to 8, 11, 14 to 17, 32 to 38, 42) or a factorization error.
int ipm_iterate(Environment *env, BarrierObject *o, int resumed, double *objective,
                int *iterations, int *feasible, double start_time, double remaining_time);

// The status of a run whose time ran out inside an ordering or a
// factorization (kBarrierTimeUp): 7 when the point (null when there is none
// yet) is primal and dual feasible, else 8; the time-limit line goes first
// when the display is on.
int ipm_time_up_status(Environment *env, const BarrierPoint *point);

// The correction limit K from the factor's cost: 1 for a cheap factor.
int ipm_max_corrections(Environment *env, const BarrierObject *o);
