// The barrier's own scaling of the rows and columns of the problem it
// solves, and the way of its point back to the caller's units.
#pragma once

struct BarrierProblem;

// For a problem whose entries spread too far, finds row and column factors
// (powers of two) that bring them near 1 and scales the object's copies of
// the problem's data with them (see BarrierProblem); else leaves them as
// they stand.
// A QP is scaled only where the factors bring its entries within 1e6 of
// each other, unless any_qp is set.  Called once per object, on the freshly
// bound problem in the caller's row order, before its bounds are prepared.
// 0 or ZLV_ERR_NO_MEMORY.
int barrier_problem_scale(BarrierProblem *problem, bool any_qp);
// Frees the factors.
void barrier_problem_scale_free(BarrierProblem *problem);
// A point of the scaled problem in the caller's units, the rows in the
// caller's order: x and dj over the n columns, slack and pi over the m rows.
void barrier_problem_unscale_point(const BarrierProblem *problem, double *x, double *slack,
                                   double *dj, double *pi);
