// The barrier point once presolve's postsolve has mapped it back to the
// problem the caller gave, judged on that problem's own rows and bounds.
//
// The reduced problem's point met the reduced rows; the values postsolve
// gives the columns it removed come from the reductions alone (a column
// taken from its row, a slack column put where its rows allow), and a
// reduction that went wrong shows only here.  "Optimal", and every status
// that calls the point feasible, is said only of a point that meets the
// rows and bounds of the problem it is reported for.
#pragma once

struct Problem;

// Whether the values in lp's Solution meet lp's rows (ranged rows within
// their range) and column bounds, judged as the barrier judges its own
// final point (see side_judged_feasible): the largest violation small in
// absolute terms, or the violations small beside the size of the point and
// the largest small beside the data's scale (the largest finite row side or
// column bound).  lp is unscaled (the barrier's
// runs unscale the problems they solve).  True where there is nothing to
// judge (no solution values).
bool mapped_point_meets_problem(const Problem *lp);

// Whether the duals in lp's Solution (an LP's, in minimization form) back
// its point as an optimum: where a reduced cost or row dual points at a
// bound or side that the point keeps away from (or that is absent), the
// misses move the dual objective by no more than optimality_tol of
// 1 + |objective| (the sum of each dual times its distance; one on an
// absent side beyond what the dual equations keep fails it), or each is
// within relative_tol as the product of the relative distance (over the
// size of the column, max(|x_j|, its finite bounds, 1), or of the row's
// terms) and the relative dual (over the terms of the column's dual
// equation, |c_j| and sum_i |a_ij y_i|, and at least what moves the
// objective by a thousandth of its terms when the column moves by its own
// size; a row's over the largest share it makes of one).  Either alone
// failed sound optima: bounds near 1e9 make small duals move the objective
// by 1e-4 of it, and a row of terms 0.75 kept a dual of 1 at 0.3% of its
// size.  The reduced problem's duals meet its own columns, but postsolve
// gives a column that a dual reduction fixed at a bound the reduced cost
// the rows' duals leave it: on rows of entries from 1e-4 to 2.6e5 a dual of
// 3.9e-11 on a slack row moved the one on a tight row from 1 to 1.107, and
// a column fixed at its upper bound got a reduced cost of -28031 towards
// its lower bound, 5 away.  True where there is nothing to judge (no
// values, or a QP).
bool mapped_point_duals_hold(const Problem *lp, double optimality_tol, double relative_tol);

// Whether the values and duals in lp's Solution, lp a convex QP (unscaled),
// meet lp's own optimality conditions, beside its rows and bounds (which
// the caller judges): every dual equation c_j + (Qx)_j - sum_i a_ij y_i =
// d_j (in minimization form) within optimality_tol of 1 + its terms, no
// reduced cost beyond optimality_tol of 1 + |c_j| (or the rounding of its
// equation's terms) and no row dual beyond optimality_tol pointing at a
// side the column or row lacks, and the gap that weak duality leaves between the point's
// objective and that of the duals (each reduced cost and row dual times the
// distance to the side it points at, each dual equation's residual times
// |x_j|) within optimality_tol of 1 + |objective|.  The objective is then
// that close to the optimum.  False where there is nothing to judge.
bool mapped_point_qp_optimal(const Problem *lp, double optimality_tol);

// The status that says what status `status` says, without the claim that
// the point is primal feasible: ZLV_STAT_ITERATION_LIMIT_EXCEEDED_FEASIBLE
// becomes ZLV_STAT_ITERATION_LIMIT_EXCEEDED_INFEASIBLE,
// ZLV_STAT_NONOPTIMAL_FEASIBLE becomes
// ZLV_STAT_NONOPTIMAL_PRIMAL_INFEASIBLE, and so on.  Other statuses are
// returned as they are (ZLV_STAT_OPTIMAL among them: its point is solved
// again instead, see barrier_run.cpp).
int status_without_primal_feasibility(int status);
