// Whether a barrier point meets the caller's rows, bounds and dual
// equations, each on its own and in the caller's units.
#pragma once

struct BarrierObject;

// Whether every row and every upper bound holds on its own, in the caller's
// units: its residual within tol of 1 + |its right-hand side| (or bound),
// beyond what the directions' refinement leaves (a share of the size of x
// and of the row's terms |a_ij x_j|); where the rows are the caller's own
// (the problem stands for no other, lp_rows_as_given), also within the
// final check's tolerance of the row's own size, sum_j |a_ij| max(|x_j|, 1)
// or its side, the larger (not of 1 + its terms, as that check of any
// optimum allows), and each upper bound within it of 1 + its terms.  Every
// row and upper bound, besides, within tol of 1 + its terms (a row of a
// reduced problem counting its side among them), as a simplex optimum.
// Read on the residuals of the object's state, the rows in the factor's
// order.
bool barrier_rows_hold(const BarrierObject *object, double tol);

// Whether every dual equation holds on its own, in the caller's units: the
// residual of column j's equation c_j + q_j x_j - a_jᵀy - z_j + w_j within
// tol of 1 + |c_j|, and that of a row slack's y_i ± z_i within tol, beyond
// the same share of the equation's terms (no share of the size of the
// duals).
bool barrier_duals_hold(const BarrierObject *object, double tol);

// Whether the caller's rows alone judge the primal side of the point (with
// barrier_rows_hold): an LP whose rows the barrier scaled.  Its own 1-norm
// measure of the rows weights each row by its factor, and at a degenerate
// vertex (a row and a column's bound met together, the row's pivot lost
// in the factor) a row scaled by 1e4 kept a residual of 0.023 that no step
// took out, 1.4e-6 of its side in the caller's units, and the run stalled
// at the optimum.  A QP keeps both measures.
bool barrier_caller_rows_decide(const BarrierObject *object);
