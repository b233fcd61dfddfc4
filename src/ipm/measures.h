// The measures of a barrier point: its residuals, objectives, gap,
// complementarity and feasibility states.
//
// Residuals (tau = 1 in the standard variant, sense the objective sense):
//   r_p = tau*b - A x                                   (m rows, slacks signed)
//   r_d = Aᵀy - sense*tau*c + z - w - sense*q x         (columns: z only with a
//         lower bound, w only with an upper bound; row slacks: ±y_i + z_{n+i})
//   r_u = tau*u - x - s                                 (columns with an upper bound)
#pragma once

#include "barrier/barrier_records.h"

// r_d into the state, the dual infeasibility and the smallest dual norms.
void dual_residual(BarrierObject *o);
// r_p and r_u into the state, the row and upper infeasibilities and the
// smallest primal norms (from the rows).
void primal_residual(BarrierObject *o);
// Objectives, complementarity, gap, relative infeasibilities and states of
// the point, stamped with iteration `it`.
void progress_measures(BarrierObject *o, int it);
// Whether a side of the point counts as feasible: relative infeasibility
// below 1e-8 and absolute (row plus upper, or dual) below 1e-5.
bool primal_side_feasible(const BarrierPoint *pt);
bool dual_side_feasible(const BarrierPoint *pt);
// One side of a final point judged from the largest entry and the 1-norm
// of its residual: the first below 1e-5, or the second below 1e-6 beside the
// size of the point.  A point that grew without bound (on an infeasible or
// unbounded problem) makes any residual small beside it, so the largest
// entry must then also stay within 1e-5 of the data's own scale.  Read on
// the point's own residuals, not the smallest of the run: those may belong
// to another point, and a point far from its rows was judged feasible by
// them.
bool side_judged_feasible(double maxnorm, double onenorm, double point_norm, double data_norm);
