// Refinement of the basic values at the end of a simplex run: the residual
// of B x_B = b - N x_N measured with compensated sums, solved with the
// basis and added to x_B.
#pragma once

struct Problem;

// Scales a residual (m values) by a power of two that brings its largest
// entry to [0.5, 1), and returns the factor that undoes it (exactly), so
// that a solve with the factor does not drop a small residual as rounding.
double splx_residual_scale(double *res, int m);
// Refines the basic values of the run's solution (lp->solution->x_b)
// against the run's data as it stands, nonbasic columns at the values the
// queries report.  One step, taken only where it moves a basic value by
// more than the rounding of its size, both measured in the caller's units,
// and kept only where the correction after it is much smaller than its
// own.  Does nothing without a valid factor of the basis or without room
// for the work vectors.
void splx_refine_basic_values(Problem *lp);
