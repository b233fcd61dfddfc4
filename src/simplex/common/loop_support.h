// Pieces that the dual and the primal simplex share to the letter: in the
// loops the record of a call with the set-up of a pass, the stop tests and
// the bookkeeping around an iteration, the end of a pass, the unscaled
// re-solve and its fallback, the hand-over to the other method, the
// Solution counters a pass starts from, the log of an iteration, the
// elapsed-time line, the limit status at a stop, and the opening and
// closing steps of a call; in the iterations the reading of the ratio
// test's result, the objective-limit stop of fast finish, the residual-based
// tolerance settling, the refactorization draw and the Markowitz raise after
// numerical trouble and the dropping of a given-up pivot's spikes.
#pragma once

struct Environment;
struct Problem;
struct Solution;
struct LuFactor;
struct PerturbationRecord;
struct PricingWeightEstimate;
struct SimplexState;
struct StallRecord;
enum ChangeKind : int;

// The six Solution counters a pass starts from: iterations, phase-1
// iterations, primal pushes and exchanges, dual pushes and exchanges.
constexpr int kRunCounters = 6;

// ---- The run entry -----------------------------------------------------------------

// A simplex loop as its run entry calls it (dual_simplex_loop, primal_simplex).
using SimplexLoopFn = int (*)(Environment *env, Problem *lp, int start_iterations,
                              int start_phase1, double start_time, int pricing, double *markowitz,
                              int skip, int finisher, int *allow);

// The arguments of a run entry (dual_simplex_run, primal_simplex_run).
struct SimplexEntryCall {
  int start_iterations = 0;
  int start_phase1 = 0;
  double start_time = 0.0;
  int pricing = 0;
  double *markowitz = nullptr;
  int skip = 0;
  int *allow = nullptr;
};

// A run entry: raises change (the ChangeKind of the method's run), runs
// loop, and runs it once more from the final basis when fixed columns
// turned to their other bound (splx_turn_fixed_columns), once more when
// columns turned again (kept boxed), and once more when
// it still ends optimal with unscaled infeasibilities and held columns were
// freed (splx_free_held_columns).  0 or an error
// code; the solution status stays on the problem.
int splx_run_entry(Environment *env, Problem *lp, ChangeKind change, SimplexLoopFn loop,
                   const SimplexEntryCall &call);

// ---- The record of a call ----------------------------------------------------------

// Superbasic push tolerance at the start of a call; each push that leaves
// superbasics raises it tenfold, up to the optimality tolerance in use.
constexpr double kSplxPushTolStart = 1e-10;

// The method's own routines, for the steps that both loops share.
struct SimplexMethod {
  int method;          // the Solution's method: kMethodPrimal or kMethodDual
  int callback_where;  // what the LP callback is told: ZLV_CB_PRIMAL or ZLV_CB_DUAL
  int (*state_alloc)(Environment *, Problem *);  // creates or resets the method's state
  void (*load_params)(Environment *, Problem *, int pricing);
  int (*push)(Environment *, Problem *, double start_time);  // crossover from a start
  int (*phase)(const Problem *);                             // 1 or 2 while iterating
  // Refactors when the factor needs it, with fresh basic values.
  int (*refactor_if_needed)(Environment *, Problem *, int perturb_at_start);
  // At the end of a pass on a basic solution: the final reduced costs (the
  // dual prices only the fixed columns taken out of the run) and the final
  // objective; with full false (fast finish within the limits) only the
  // fixed columns' reduced costs become 0.0.
  void (*final_duals)(Problem *, bool full);
  void (*log_detail)(Environment *, Problem *);
  void (*log_summary)(Environment *, Problem *);
};

// What one call of a simplex loop keeps, whatever its method; each loop's
// own record extends it with the method's fields.  A call runs one pass, or
// more when the end of a pass restarts it (the unscaled re-solve and its
// fallback).
struct SimplexRun {
  const SimplexMethod *method = nullptr;
  Environment *env = nullptr;
  Problem *lp = nullptr;
  int finisher = 0;                // the other method handed the problem over
  double start_time = 0.0;         // the time limit and the elapsed-time lines count from here
  double *markowitz = nullptr;     // read at entry, receives the final threshold
  int skip = 0;                    // set everything up and stop at once
  int *allow = nullptr;            // the unscaled re-solve permission (may be cleared)
  int pricing = 0;                 // pricing mode of the pass
  int start[kRunCounters] = {};    // Solution counters the pass starts from
  int first_stop = -1;             // tolerance memory: iterations at the first end test
  int scaling = 0;                 // scaling mode of the pass
  int itlim = 0;                   // iteration limit of the pass
  int restarts = 0;                // passes before this one
  bool tightened = false;          // the passes after the first iterate at tightened tolerances
  double kept_feasibility = 0.0;   // the run's tolerances, which judge every pass's end
  double kept_optimality = 0.0;
  bool fell_back = false;          // a pass after an unsettled end went back
  double first_miss = 0.0;         // end_miss of the first pass's unsettled end
  double scaled_miss = -1.0;       // end_miss of the scaled end the unscaled re-solve left
  double resolve_markowitz = 0.0;  // threshold before the unscaled re-solve
  double push_tol = kSplxPushTolStart;
  bool basis_built = false;  // the pass built its starting basis
  int progress_mark = 0;     // iterations at the last elapsed-time test
  double last_time_line = 0.0;
  int status = 0;          // internal status: 0 or an error code
  int last_refactor = -1;  // refactorization count at the last summary line
  int last_phase = 0;
};

// Fills the record from a loop's arguments (see dual_simplex_loop), with the
// scaling mode and the iteration limit of the parameters for the first pass.
void splx_run_begin(SimplexRun &run, const SimplexMethod *method, Environment *env, Problem *lp,
                    int start_iterations, int start_phase1, double start_time, int pricing,
                    double *markowitz, int skip, int finisher, int *allow);

// Set-up of a pass, first part: the scaling mode, then the records in this
// order (simplex state, factor, Solution, the method's state), the method's
// parameters, the pass's iteration limit and start counters.  0 or the first
// failure's code.
int splx_pass_records(SimplexRun &run);
// Second part: the bound classes, and the fixed columns taken out of the
// run.  0 or an error code.
int splx_pass_bounds(SimplexRun &run);
// Third part: the starting basis (advanced: the advanced-start switch), and
// from a start holding primal and dual values (advanced start on) the
// crossover, or with skip the aborted-crossover status.  *pushed tells that
// the crossover ran (the method then marks what it changed).  0 or the
// crossover's error code.
int splx_pass_basis(SimplexRun &run, int advanced, bool *pushed);

// ---- Around an iteration ----------------------------------------------------------

// Before iteration it: true when the LP callback asks to stop, or the time
// limit has passed (looked at every 25 iterations).
bool splx_loop_interrupted(const SimplexRun &run, int it);
// After iteration it: the periodic basis snapshot, the elapsed-time line and
// the stall check (its error is returned, nothing counted); then the
// iteration counted (as a phase-1 iteration too when the phase is 1 by then)
// and logged.  0 or an error code.
int splx_iteration_done(SimplexRun &run, int it, StallRecord *stall, int perturb_at_start);

// ---- The end of a pass --------------------------------------------------------------

// The statuses make a basis when the factor is valid; on a basic solution
// the method's final duals; the final threshold into *markowitz; the final
// infeasibility measures (unless fast finish is on within the limits); the
// fixed columns back in the data; then, measured likewise, the final check
// of an optimal end on the problem as given (problem/final_check.h) and the
// certificate of a verdict (simplex/run_certificate.h; one that fails
// leaves kSplxUnprovenVerdict).
void splx_finish_pass(SimplexRun &run);
// A scaled first pass that ended unsettled (splx_end_unsettled: optimal
// with unscaled infeasibilities, or a verdict without its certificate) goes
// on from its final basis (saved as the start, with dual_weights or null),
// with fast finish off and the re-solve permitted: first scaled, its
// working tolerances tightened (kResolveTightShare); should that end be
// unsettled too, unscaled at the same tolerances from it, or, when it
// misses by more than the first end (end_miss: the unscaled infeasibilities
// over the run's tolerances), unscaled at the run's own tolerances from
// the first end; an unscaled re-solve at tightened tolerances that misses
// by more than the scaled end it left runs once more from that end at the
// run's own tolerances.  True when such a pass is due (and the basis it
// starts from saved).  The run then has the iteration limit below, the
// counters it ends with as its start, and the threshold kept for a
// fallback.  Every end is judged at the run's own tolerances
// (splx_finish_pass puts them back first): an absolute feasibility
// tolerance misses a row of tiny terms by much of its size, and the scaled
// pass's end a row of huge terms by far more than the tolerance, where the
// same pass at a hundredth of the tolerances meets both.  Tightened, a pass
// can also end farther off: it sets aside the rows it cannot meet so
// closely (a re-solve on rows of terms near 1e13 ended 7 past one, where
// one at the run's own tolerances ended optimal; a node LP's tightened
// scaled pass ended 0.009 past a row from a first end 3.7e-5 past).
bool splx_plan_resolve(SimplexRun &run, const double *dual_weights);
// The re-solve's iteration limit: this share of the count so far plus a
// fixed budget (capped by the iteration-limit parameter).  The share alone
// leaves a re-solve after a short run next to nothing (none at all after a
// run of no iterations, as when a mapped-back optimal basis is only
// checked): the cleaning pivots of an optimal basis whose unscaled values
// miss a row or a reduced cost take a few per violation, and a thousand
// more cost little on any model whose share would not give them anyway.
constexpr double kResolveAllowance = 1.05;
constexpr double kResolveExtraIterations = 1000.0;
// The passes after an unsettled end iterate at this share of the run's
// feasibility and optimality tolerances, not below the floor (the cleanup
// of a mapped-back optimum tightens as much).
constexpr double kResolveTightShare = 0.01;
constexpr double kResolveTightFloor = 1e-9;
// A pass after an unsettled end ran out of iterations, or the unscaled
// re-solve ended optimal with unscaled infeasibilities larger, over the
// run's tolerances, than those of the scaled end it started from: true when
// this pass was such a pass (the first to go back).  The run then goes back
// to the parameters' scaling, tolerances and iteration limit and the
// threshold from before the passes, from the basis the last pass started
// from, and the permission is cleared.  (At tolerances of a hundredth, an
// unscaled re-solve on rows of terms near 1e13 set aside the rows it could
// not meet and ended 9.5e3 past one, from a scaled end 5e-6 past.)
bool splx_plan_fallback(SimplexRun &run);
// The next pass: the problem's work of the change kind invalidated, one more
// restart, no basis built yet.
void splx_restart(SimplexRun &run, int change_kind);

// ---- Checks at the end of a run ------------------------------------------------------

// A perturbation or shifts still in force at the end of a run are removed
// (splx_end_perturbation): 1 when the loop must iterate again (the solution
// status cleared; not after an error or an aborted crossover), else 0.
int splx_end_perturbation_check(Environment *env, Problem *lp, int status,
                                const PerturbationRecord &perturb, StallRecord *stall);

// Where the end of a run goes after its perturbation check.
enum class SplxAfterPerturbation {
  kChecks,    // nothing was removed: on to the method's end checks
  kIterate,   // removed: the loop iterates again
  kHandOver,  // removed after an optimal end, and the basis fell back to phase 1
  kError,     // the refactorization failed (the run's status holds its code)
};
// The end of a run without superbasic pushes: with the method switch off,
// the tolerance memory takes the iteration count first; then a perturbation
// or shifts still in force are removed (perturb null: the method has no
// state).  With the method switch on, removing at most one perturbation
// from an optimal basis is followed by a refactorization when needed, and
// a basis that is then in phase 1 goes to the other method, which finishes
// the run.
SplxAfterPerturbation splx_after_perturbation(SimplexRun &run, const PerturbationRecord *perturb,
                                              StallRecord *stall, int perturb_at_start);

// The working tolerances of a method that the end of a run puts back.  The
// dual's phase-1 tolerance is a feasibility tolerance and its Harris
// tolerances bound reduced costs (capped by the optimality tolerance); the
// primal's are the other way round.
struct SplxWorkingTolerances {
  double *feas;         // feasibility tolerance in use
  double *opt;          // optimality tolerance in use
  double *phase1;       // phase-1 tolerance
  double phase1_reset;  // its value after a reset
  double *base;         // base Harris tolerance, at most *cap once put back
  const double *cap;    // feas or opt
  double *harris;       // Harris tolerance of the ratio tests, at most *base
};
// Tolerances loosened during a run are put back to the parameters' (and the
// phase-1 one to its reset value) at most twice per call (*uses counts):
// after an optimal end when the feasibility or optimality tolerance is above
// the parameter's, after an infeasible end when the phase-1 tolerance is
// above its reset value.  True (solution status cleared) when they were put
// back and the loop iterates again: the method then marks its values for
// recomputation.  Never after an error (status nonzero).
bool splx_put_back_tolerances(Environment *env, Problem *lp, const SplxWorkingTolerances &t,
                              int *uses, int status);

// The verdict on what a singularity repair took out of the basis, once
// priced: counted of them, violations still improving beyond the tolerance.
// None improves: the satisfied message; the first time one does: one more
// attempt (the attempting message, *attempts counted, the solution status
// cleared, true); after that the run ends not optimal (10 in phase 1, else
// 9) with the count of violations announced.  Nothing priced: no message.
bool splx_repair_verdict(Environment *env, Problem *lp, int phase, int counted, int violations,
                         int *attempts, const char *satisfied, const char *attempting);

// ---- Hand-over to the other method ---------------------------------------------------

// The loop hands the problem, with the statuses as its basis, to the other
// method for its last iterations: the simplex state is detached (returned)
// so that the other method builds its own.
SimplexState *splx_hand_over_begin(Problem *lp);
// Back from the other method: its simplex state freed, the kept one in
// place, the solution status cleared and the Solution the method's again,
// its values to be recomputed.
void splx_hand_over_end(Problem *lp, SimplexState *kept, int method);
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

// Whether objective (of the method's Solution) is past the objective limit:
// above it for a method whose objective rises toward it (the dual), else
// below it, in the sense of minimisation.
bool splx_objective_past_limit(const Problem *lp, double objective, bool rising);

// ---- Iterations -------------------------------------------------------------------

// The ratio test's result (status) ends the pivot with the spikes dropped,
// *result being: numerical trouble itself unless the pivot is forced, 0
// after an unbounded ray (solution status 3 set), or the error.  True then;
// false when the pivot goes on (0, or trouble on a forced pivot).
bool splx_ratio_verdict(Problem *lp, int status, int forced, int *result);
// With fast finish, in phase 2 of an unperturbed run within the limits, a
// step whose objective change takes the objective past the objective limit
// is not taken: the objective after the step is recorded and the spikes
// dropped, and the loop stops on the limit.  rising: the method's objective
// (in the sense of minimisation) rises toward the limit (the dual), else it
// falls toward it.  True when the step was stopped.
bool splx_stop_at_objective_limit(Environment *env, Problem *lp, int phase,
                                  const PerturbationRecord &perturb, double change, bool rising);
// After every candidate of a pivot step failed: refactor when the factor has
// more than one update, or exactly one and a draw of the random generator
// says so (drawn only then).
bool splx_refactor_drawn(Environment *env, const Problem *lp);
// After round `rounds` of one iteration ended in numerical trouble without
// a pivot: true when the iteration must give up and leave the stop to its
// loop, because the run's time limit has passed or kSplxTroubleRounds
// rounds in a row found no pivot.  Such rounds count no iteration, so
// without this an iteration on data that no pivot can serve (an infinite
// or NaN coefficient loaded with the data check off) never returns.
bool splx_trouble_stops(Environment *env, const Problem *lp, int rounds);

// Whether a verdict claimed now is provisional: while a perturbation or
// shifts are in force the end of the run removes them and iterates again
// (splx_after_perturbation), so the certificate of an infeasible or
// unbounded claim is checked on the claim that would end the run.
bool splx_claim_provisional(const PerturbationRecord &perturb);
// A phase-1 claim whose certificate fails is first priced again with the
// phase's tolerance a tenth as large (tol), at most kSplxClaimRetries times
// in a pass (*retries counts them; the loop's own residual updates may raise
// the tolerance again in between) and not below kSplxClaimTolFloor; false
// once the retries are spent.  Entries of 1e-6 beside 1e6 leave phase-1
// reduced costs and violations around 1e-11 that the reset tolerances
// (1e-7) do not see.
constexpr int kSplxClaimRetries = 4;
constexpr double kSplxClaimTolFloor = 1e-12;
bool splx_tighten_for_claim(double *tol, int *retries);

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
