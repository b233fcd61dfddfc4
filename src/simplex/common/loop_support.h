// Pieces that the dual and the primal simplex share to the letter: in the
// loops the Solution counters a pass starts from, the log of an iteration,
// the elapsed-time line, the limit status at a stop, and the opening and
// closing steps of a call; in the iterations the residual-based tolerance
// settling, the Markowitz raise after numerical trouble and the dropping of
// a given-up pivot's spikes.
#pragma once

struct Environment;
struct Problem;
struct Solution;
struct LuFactor;
struct PricingWeightEstimate;

// The six Solution counters a pass starts from: iterations, phase-1
// iterations, primal pushes and exchanges, dual pushes and exchanges.
constexpr int kRunCounters = 6;
void splx_counters_take(const Solution *s, int *out);
void splx_counters_put(const int *in, Solution *s);

// What both methods read of the parameters at set-up, into the simplex
// state: the iteration and time limits, the pivot tolerance, the repair
// limit, the run word (the primal's candidate count, the dual's section
// count: 5 for a size below 100, then 10, 15, 20, 25, 30 and 35 from 100,
// 500, 1000, 5000, 10000 and 100000 on; the size is the primal's row count
// and the dual's structural column count) and the size level of the row
// count (0 below 10 rows, one more per power of ten up to 4, kept below a
// nonzero size-level cap).
void splx_load_run_params(Environment *env, Problem *lp, int run_size);

// "Elapsed time" line on the results channel: with the display on, at a
// nonzero multiple of 1000 iterations at least 1000 past *mark (which takes
// the count) and at least 10 seconds after the last line (*last_line).
void splx_progress_line(Environment *env, int iterations, double start_time, int *mark,
                        double *last_line);

// The status of a loop stopped early: the iteration limit (5 feasible, 6
// infeasible) when reached, else the time limit (7, 8) when passed, else an
// abort (12, 13).
void splx_set_limit_status(Environment *env, Problem *lp, bool feasible, double start_time);

// Once per call, before the first set-up: the tolerance memory is synced
// (*first_stop := -1), superbasics of the other kind in the Solution are
// announced (format with their count; when advanced start is on), and the
// random seed is set to 1.
void splx_run_entry(Environment *env, Problem *lp, int *first_stop, const char *format,
                    int count);

// The final basis (with dual_weights, or null) becomes the problem's start
// after a clean run; a failed save turns *status into its code.  Out of
// memory after progress (iterations beyond progress_mark on a built basis),
// the simplex records are freed first (free_method_state frees the method's
// own state) and the basis recovery file is written.
void splx_save_run_start(Environment *env, Problem *lp, int *status, const double *dual_weights,
                         bool basis_built, int progress_mark,
                         void (*free_method_state)(Problem *));

// Last steps of a call: flush the results channel, turn an aborted
// crossover into a Solution of the start's values (a failure becomes
// *status), announce superbasics that remain (format with count, display
// on), clear the factor's pivot spikes and adapt the tolerance memory.
void splx_wind_down(Environment *env, Problem *lp, int *status, int first_stop,
                    const char *format, int count);

// The log after an iteration: the detailed line at display 2 and above; at
// display 1 the summary line when the refactorization count moved since the
// last one (*last_refactor) or the phase changed (*last_phase takes it).
void splx_log_iteration(Environment *env, Problem *lp, int phase, int *last_refactor,
                        int *last_phase, void (*detail)(Environment *, Problem *),
                        void (*summary)(Environment *, Problem *));

// ---- Iterations -------------------------------------------------------------------

// Counts a residual-based update of *tol (kept: its value before); from the
// third update on, one that did not raise it (by more than 1e-10) is
// replaced by a loosening of the kept value.
void splx_settle_tolerance(int *count, double kept, double *tol);
// The same for a phase-1 tolerance after an unbounded ray: a non-raising
// update from the third on doubles the kept value.
void splx_settle_phase1_tolerance(int *count, double kept, double *tol);
// After numerical trouble a Markowitz threshold below 0.1 goes up (to 0.1,
// at most 0.99999); a move of more than 0.01 is announced with the display
// on and marks the method's pricing weight estimate.
void splx_raise_markowitz(Environment *env, Problem *lp, PricingWeightEstimate *estimate);
// The factor's cached row eta and spike belong to one (leaving, entering)
// pair; a pivot that is given up must not leave them for the next one.
void splx_drop_spikes(LuFactor *lu);
