// When the interior-point method stops, and with which solution status.
#pragma once

struct Environment;
struct BarrierObject;

// What the termination test hands back to the iteration besides its status.
struct TerminationOutputs {
  double complementarity;  // of the point tested
  double primal_inf;       // row infeasibility (times tau in the homogeneous variant)
};

// The ordered stopping tests of one iteration: limits, stall, optimality,
// infeasibility (from the residuals in the standard variant, from the
// certificate in the homogeneous one), growth, objective range; then the LP
// callback, the test of iterates on their lower bounds and the
// objective-shift warning.  pairs is the complementarity pair count, it the
// iteration count, it0 the count this run started from; *objective gets
// the primal objective with the offset.  0 to go on, else the status.
int ipm_check_termination(Environment *env, BarrierObject *o, int pairs, int it, int it0,
                          double start_time, double remaining_time, double *objective,
                          TerminationOutputs *out);
// The iteration limit of a barrier run on a problem of cols columns (range
// columns included): ZLV_PARAM_BAR_ITERATION_LIMIT of the run in progress,
// or for -1 the automatic one.
int ipm_iteration_limit(const Environment *env, int cols);
// What that limit leaves after the call ran spent iterations (0 at least):
// a limit bounds the whole call, so that a second run of the call gets what
// the runs before it left.
int ipm_iterations_left(const Environment *env, int cols, int spent);
// The homogeneous variant's verdict when tau/kappa has vanished: 32, 33
// or 34 from the signs and sizes of the primal and dual ray values.
int certificate_status(const BarrierObject *o);
// The standard variant's verdict when the complementarity is small but the
// gap is not: 32, 33, 34, 11 (undecided), or 0 to go on.
int infeasibility_from_residuals(Environment *env, const BarrierObject *o, int pairs,
                                 double complementarity);
