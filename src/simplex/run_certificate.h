// The certificate behind the verdict a simplex run ended with, as the
// basis-inverse API hands it out (ZLVdualfarkas, ZLVgetray) and as the end
// of the run measures it before the verdict stands.
//
// The dual simplex's unbounded dual (status 3) rests on the row of B⁻¹ of
// the variable that could not leave: multipliers that prove the rows
// cannot be met within the bounds.  Its infeasible dual (status 2) rests on
// the direction of its phase 1, and the primal simplex's unboundedness
// (status 3) on the direction of the column that could not enter: rays
// that keep every row and bound and lower the objective.  Each is formed
// from the final basis and measured by the ray checks (ray_check.h) on the
// problem's rows, bounds and costs; what is handed out is what was
// measured.  Values are in the run's units, the stored (possibly scaled)
// data: the caller's are y(i) / R(i) for multipliers and d(j) / S(j) for a
// direction (see ray_check.cpp).
#pragma once

#include "zolva.h"

struct Problem;

// The status of a run whose verdict's certificate fails at its end: it
// claims nothing (the run found neither the verdict nor an optimum).
constexpr int kSplxUnprovenVerdict = ZLV_STAT_NUMERICAL_ERRORS_ENCOUNTERED;

// Whether a simplex run's status leaves the problem unsettled on the
// problem as given: optimal only with unscaled infeasibilities, or a
// verdict without its certificate.  Such an end is solved again unscaled
// when the run was scaled, and from the method's own start when the run
// started from a mapped-back or crossover basis.
inline bool splx_end_unsettled(int solstat) {
  return solstat == ZLV_STAT_OPTIMAL_WITH_UNSCALED_INFEASIBILITIES ||
         solstat == kSplxUnprovenVerdict;
}

// The certificate a run's end calls for.
enum class RunCertificate { kNone, kFarkas, kRay };

// kFarkas for the dual simplex's status 3, kRay for its status 2 and for the
// primal simplex's status 3, kNone otherwise (the primal simplex's
// infeasibility is measured where it is claimed, on the multipliers of its
// phase 1, which no query hands out).
RunCertificate splx_run_certificate(const Problem *lp);

// The Farkas multipliers of the dual simplex's unbounded dual into y (nrows
// values) and yᵀb minus the largest yᵀAx over the bounds into *gap.  False
// when they cannot be formed (no factor, the variable no longer basic, no
// memory); else *holds tells whether they prove the rows infeasible.
bool splx_run_farkas(const Problem *lp, double *y, double *gap, bool *holds);

// The ray of the run's unboundedness into dir (ncols_next values: every
// column of the run, slacks included).  False when it cannot be formed;
// else *holds tells whether it keeps every row and bound and lowers the
// objective.
bool splx_run_ray(const Problem *lp, double *dir, bool *holds);

// Whether the run's verdict comes with a certificate that holds: true for
// every status without one (kNone) and when the certificate cannot be
// formed (nothing measured, nothing refused).
bool splx_run_verdict_holds(const Problem *lp);
