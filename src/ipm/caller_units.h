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
