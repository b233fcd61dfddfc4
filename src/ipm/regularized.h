// The regularized run of a problem whose barrier run stopped short on an
// optimal face that is unbounded (or far larger than any optimal vertex).
//
// Where the optimal face of an LP (or a QP, along the directions Q does not
// curve) is unbounded, the dual has no interior point and the central path
// has no limit: the iterates run out along the face (to 1e10, 1e17) while
// the duals converge, the rows are lost beside the size of the point, and
// the run stalls, or ends optimal at a point whose objective the rounding
// of its terms cannot carry.  The problem is solved once more with the term
// delta/2 |x|^2 added to its objective: its optimum is then unique, the
// iterates stay near it, and for delta small enough it is the optimum of
// least norm of the problem itself (the regularization of an LP is exact
// below a threshold).  Its point meets the same rows and bounds; its duals
// miss the problem's own dual equation of column j by delta x_j, which
// moves the objective by about delta x_j^2.  The point stands as an
// optimum of the problem only where the run ended optimal and those misses
// stay within a share of the tolerances an optimum is held to (the
// optimality tolerance beside 1 + |c_j|, the final check's beside the
// objective), measured on the point; where they do not, the run is made
// again with delta cut by what they need, a few times at most.  A cut run
// that does not end optimal (a delta too small to hold the iterates) goes
// back to the last delta that did, with the term centred at that run's
// point, delta/2 |x - x_k|^2 (a proximal step): where x_k is an optimum of
// an LP it is the new run's optimum too, and the misses become
// delta (x_j - x_kj), which shrink to what the runs' own accuracy leaves.
// The runs then stay at that delta, each centred at the optimum of the one
// before, while the misses at least halve from step to step (a huge_room QP
// whose first run stalled beside its optimum passed on the second step).
// The objective-shift LP without presolve has an optimum of least norm with
// entries of 1.3e8 beside costs of 1e2: the cut took delta to 1e-20, where
// the free columns' scaling 1/delta drowned two rows of the normal matrix
// and the run stalled; the run centred at the first one's point ends at
// the optimum.
#pragma once

struct Environment;
struct Problem;
struct BarrierResult;

// Whether a barrier run that ended with out on lp gets the regularized run:
// an LP for which ZLV_PARAM_BAR_ALGORITHM chose the standard variant, or a
// QP, whose run either ended undecided (not optimal, or with numerical
// errors; after the second run of feasibility.h) or ended optimal at a
// point whose objective is not accurate beside the sizes of its terms (the
// final check's test, problem/final_check.h).
bool regularized_run_due(const Environment *env, const Problem *lp, const BarrierResult &out);

// The regularized runs on a copy of lp.  Where one ends optimal and its
// regularization passes the test above, its point, reduced costs (those of
// lp's own objective: the term's delta (x_j - x_kj) taken out), objective
// (lp's, without the term) and feasible flag replace those in out, with
// status ZLV_STAT_OPTIMAL (without crossover indicators); out is otherwise
// untouched.  Its iterations, iteration_limit at most over all its runs,
// are added to out's in either case.
void regularized_run(Environment *env, Problem *lp, double remaining_time, int iteration_limit,
                     BarrierResult *out);
