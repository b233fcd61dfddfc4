// The certificates behind the barrier's verdicts of infeasibility and
// unboundedness, read on the data of the problem the barrier solves before
// a run may end with such a verdict.
//
// With g = Aᵀy over the columns and the row slacks (l <= x <= u, a slack of
// an 'L' or 'G' row from 0 to infinity):
// - a Farkas ray y (m entries) has yᵀb above sup{gᵀx : l <= x <= u}, or
//   below the inf, by v > 0: every x within its bounds misses some row i
//   by v s_i / Σ|y_k| s_k or more, s the rows' largest entries, so the
//   rows cannot be met (a wrong-sign entry of g on a column without that
//   bound counts as reaching the library's infinity, 1e20);
// - a primal ray d (n entries) keeps the rows (A d = 0 on 'E' rows, <= 0 on
//   'L', >= 0 on 'G'), the bounds (d_j >= 0 with a lower bound, <= 0 with
//   an upper one), the quadratic terms (q_j d_j = 0) and lowers the
//   objective (sense * cᵀd < 0): the dual problem has no feasible point.
// A bound made finite only for the run (ZLV_PARAM_BAR_VAR_BOUND) counts as
// infinite: the verdict is about the caller's problem.
#pragma once

#include "barrier/barrier_records.h"

// Whether y, or y repaired (see certificate.cpp), is a Farkas ray whose
// least row violation exceeds tolerance times the row's largest entry, by a
// margin clear of the rounding of its sums.
bool farkas_ray_holds(const BarrierProblem *bp, const double *y, double tolerance);
// Whether d (n entries), or d repaired, is a primal ray.
bool primal_ray_holds(const BarrierProblem *bp, const double *d);

// What the termination test's claim `status` comes to on the object's last
// point and direction: a claim of primal infeasibility
// (ZLV_STAT_PRIMAL_INFEASIBLE) needs a Farkas ray among y and dy, one of
// dual infeasibility (ZLV_STAT_DUAL_INFEASIBLE) a primal ray among x and
// dx, and ZLV_STAT_PRIMAL_DUAL_INFEASIBLE both (with only one of them it
// becomes the other's status).  Returns the status borne out, or 0 when
// nothing of the claim is; any other status is returned as it is (an
// objective beyond the objective range among them: a limit reached, which
// claims no infeasibility).
int certified_verdict(const BarrierObject *o, int status, double tolerance);
