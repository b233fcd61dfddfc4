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

// The status that says what status `status` says, without the claim that
// the point is primal feasible: ZLV_STAT_ITERATION_LIMIT_EXCEEDED_FEASIBLE
// becomes ZLV_STAT_ITERATION_LIMIT_EXCEEDED_INFEASIBLE,
// ZLV_STAT_NONOPTIMAL_FEASIBLE becomes
// ZLV_STAT_NONOPTIMAL_PRIMAL_INFEASIBLE, and so on.  Other statuses are
// returned as they are (ZLV_STAT_OPTIMAL among them: its point is solved
// again instead, see barrier_run.cpp).
int status_without_primal_feasibility(int status);
