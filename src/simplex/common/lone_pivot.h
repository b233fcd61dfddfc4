// The condition check of a pivot the ratio tests chose on their lone-entry
// path (ratio.h): an entry below their thresholds, the only one that blocks
// the step.
//
// The pivot alpha = rho q (rho the row of the basis inverse at the leaving
// position, q the entering column) is 0 exactly when the new basis is
// singular.  Its size beside the sum of the terms that form it,
//   |alpha| / sum_k |rho_k q_k|,
// is how far the new basis stands from singular under relative changes of
// the entering column's entries; scaling a row or a column changes neither
// side.  An entry that is the rounding of those terms (near 1e-16 of them)
// makes a basis the solves cannot hold; a lone small entry of the data
// (1.5e-5 beside 1.4e6 in its row) is all of its terms, whatever the size
// of the entries around it.  The factor's own check of an update (the
// pivot beside the row of U it replaces) reads both alike, so on this path
// this measure decides, with one bound: the refactorization takes no pivot
// below its absolute tolerance (the SimplexState's pivot_tol) in the
// stored, possibly scaled data.  A pivot at or below that tolerance holds
// only when the basis it makes factors (splx_pivot_basis_factors).  Taken
// otherwise, the next refactorization dropped the column the step had
// made basic and the loop took the same step again: an equality row whose
// only entry in the new basis was 7.4e-11 beside 980 (7.3e-14 scaled) ended
// in the error of a singular basis after ten repairs.
//
// A dual step on such a pivot is as long as the leaving row's
// infeasibility over the pivot: that infeasibility must itself stand
// beside the terms of the basic value, sum_k |rho_k w_k| (w the basic
// right-hand side the values were solved from).  A row whose value of
// -1.6e-5 was the rounding of terms of 2.4e11 took a lone pivot of 0.035
// beside entries of 1.9e13 in its row, and the run that followed reached
// values of 1e14 and an objective of 2.7e19 for an optimum of 3.2e5.
#pragma once

struct Problem;
struct PackedVector;

// Whether the pivot of basis position r and entering column q holds; rho
// the row r of the basis inverse when the caller has it (the dual simplex),
// else null (it is solved here, which leaves the row in the factor's update
// record, as the pivot's update wants it); infeasibility the leaving row's
// infeasibility the step removes (the dual simplex), 0 for none to judge.
// Without a valid factor or room the pivot does not hold.
bool splx_lone_pivot_holds(Problem *lp, int r, int q, double pivot, const PackedVector *rho,
                           double infeasibility);
// Whether the basis that the pivot of basis position r and entering column
// q makes is one the refactorization pivots in full: true for a pivot above
// the pivot tolerance; at or below it, the basis is factored on a record of
// its own (lu_basis_factors) to tell.
bool splx_pivot_basis_factors(const Problem *lp, int r, int q, double pivot);
