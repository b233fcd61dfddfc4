// The verdict of a problem's rows and bounds alone, for a barrier run that
// ended without one.
//
// Whether a point meets the rows and bounds does not depend on the
// objective.  Where the run on the whole problem stops short of both an
// optimum and a certificate (on a QP the standard variant is the only one,
// and its duals need not run off along their Farkas ray), the homogeneous
// variant on the problem without its objective may decide it: a
// feasibility problem is optimal at any point that meets the rows, and
// where none does its tau/kappa vanishes with a Farkas ray in hand, which
// the certificate test checks.  Where that decides nothing either, the
// whole problem runs a second time, another way (second_run).
#pragma once

struct Environment;
struct Problem;
struct BarrierResult;

// Whether `status`, the end of a barrier run, leaves open whether the rows
// and bounds can be met: ZLV_STAT_NONOPTIMAL_PRIMAL_INFEASIBLE,
// ZLV_STAT_NONOPTIMAL_PRIMAL_DUAL_INFEASIBLE, and
// ZLV_STAT_NUMERICAL_ERRORS_ENCOUNTERED.
bool feasibility_undecided(int status);

// ZLV_STAT_PRIMAL_INFEASIBLE when the homogeneous barrier on a copy of lp
// without its objective (costs and Q) ends with that certified verdict,
// else 0 (the rows and bounds can be met, or the run decided nothing, or a
// copy could not be made).  remaining_time and iteration_limit are the time
// and the iterations left; *iterations gets the run's iterations.  lp is
// unscaled.
int rows_and_bounds_verdict(Environment *env, Problem *lp, double remaining_time,
                            int iteration_limit, int *iterations);

// Whether a run that ended with `status` runs a second time: the status
// leaves the run undecided (one of feasibility_undecided's, or
// ZLV_STAT_NONOPTIMAL_FEASIBLE or ZLV_STAT_NONOPTIMAL_DUAL_INFEASIBLE: the
// rows met, the duals or the gap not), and the problem is a QP, or an LP
// for which ZLV_PARAM_BAR_ALGORITHM chose the standard variant.  Where the
// rows and bounds leave no interior, the optimal duals form an unbounded
// set: the standard variant's duals run off along it and the run stalls
// beside an optimal point, where the homogeneous variant's stay bounded.
bool second_run_due(Environment *env, const Problem *lp, int status);

// The second run of a problem the first run left undecided, on a copy of
// lp: an LP in the homogeneous variant (an entry-wise wide LP on which the
// normal matrix's pivots lose every digit may stall in the standard one),
// a QP (which has only the standard variant) with its rows and columns
// scaled by the barrier's own factors however wide the spread they leave.
// Where the second run is optimal or ends with a certified verdict, its
// status, point, objective and feasible flag replace those in out (without
// crossover indicators).  Its iterations, iteration_limit at most, are
// added to out's in either case; out is otherwise untouched.
void second_run(Environment *env, Problem *lp, double remaining_time, int iteration_limit,
                BarrierResult *out);
