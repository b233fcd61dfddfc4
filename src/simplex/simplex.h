// Shared operations of the simplex optimizers: the entry-point workers, the
// ratio tests with their workspace, the basis change, the pricing dispatch
// and records, tolerance control, perturbation, shifting and stall control,
// row-wise matrix copies, start saving and basis snapshots, the superbasic
// push loops and their support, and the advanced set-up behind the pivoting
// API.  The dual and primal loops, the crash and the scaling call these; this
// header is the one place that names them.
//
// Conventions used below:
// - Columns are internal columns: structural 0..n-1, range columns, the
//   problem's slack columns, then slacks added for a run.
// - Directions are 'I' (the variable increases) and 'D' (it decreases).
// - kStatusNumericalTrouble is numerical trouble (raise the Markowitz threshold, refactor,
//   retry); a ratio test's 3 means nothing blocks in that direction.
// - Pricing arrays mark basic and fixed columns with 1e37.
// - A basis-inverse row is a PackedVector, an entering column in basis
//   coordinates a WorkVector, and a pivot row a PartitionedVector.
#pragma once
#include <cstddef>

#include "problem/storage.h"

struct Environment;
struct Problem;
struct LuFactor;
struct WorkVector;
struct PackedVector;
struct PartitionedVector;
struct SimplexState;
struct DualSimplexState;
struct PrimalSimplexState;
struct RatioTestWork;          // ratio-test workspace of a simplex state
struct PerturbationRecord;     // perturbation and shifting state of a simplex state
struct StallRecord;            // progress window of a simplex state
struct PricingWeightEstimate;  // cheap per-candidate pricing weights
struct AdaptiveSelector;       // scan-or-heap picker of the smallest key
struct PrimalPricingNorms;     // primal steepest-edge record
struct DualInfeasibilityPricing;  // dual pricing family of modes 1 and 5
struct DualPricingNorms;          // dual steepest-edge family (modes 2 to 4)
struct PartialPricingRecord;      // primal partial pricing (modes -1 and 0)
struct DevexPricingNorms;         // primal devex (mode 1)
struct FullPricingRecord;         // primal full pricing (mode 4)
struct IntHeap;
struct StrongBranchArgs;       // what a strong-branching run is asked for

// ---- Optimizer workers ---------------------------------------------------

// Pivots the slacks of the listed rows into the basis (body of ZLVpivotin).
int pivotin_api(Environment *env, Problem *lp, const int *rows, int count);
// Pivots the listed fixed columns out of the basis (body of ZLVpivotout).
int pivotout_api(Environment *env, Problem *lp, const int *columns, int count);
// Strong branching for the listed columns (body of ZLVstrongbranch).
int strong_branch_api(Environment *env, Problem *lp, const int *columns, int count,
                      double *down, double *up, int iteration_limit);
// Strong branching as the MIP search runs it: solves lp to optimality, then
// the down and up branch of every listed column (on args->threads threads);
// 0, ZLV_ERR_OPTIMAL_SOLUTION_REQUIRED, ZLV_ERR_STRONG_BRANCHING_ABORTED,
// ZLV_ERR_TIME_LIMIT_REACHED_STRONG_BRANCHING, ZLV_ERR_NO_MEMORY or a negated status already
// reported (-ZLV_ERR_COL_INDEX_RANGE for a column out of range).
int strong_branch_loop(Environment *env, Problem *lp, const StrongBranchArgs *args);

// ---- Tolerance control ---------------------------------------------------
// Each operation rewrites the double it is given in place.

// One step down the coarse ladder (1e-6, 1e-7, 1e-8, 1e-9, then by 0.9).
void tolerance_tighten(double *t);
// One step down the fine ladder used by perturbation removal and crossover.
void tolerance_tighten_fine(double *t);
// Loosens a working tolerance: times 1.1 from 1e-4 on, else doubled up to 1e-4.
void tolerance_loosen(double *t);
// Cap used by the residual updates: 10 t from 9.999999e-7 on, else 1e-6.
void tolerance_relax_cap(double *t);
// Raises a reduced-cost tolerance to twice the largest dual residual (capped).
void dual_tol_from_residual(Problem *lp, double *tol);
// Raises a feasibility tolerance to twice the largest primal residual (capped).
void primal_tol_from_residual(Problem *lp, double *tol);
// Share of basic values within the feasibility tolerance of a bound.
double share_basics_at_bound(Environment *env, Problem *lp);
// Share of columns whose reduced cost is below the optimality tolerance.
double share_small_reduced_costs(Environment *env, Problem *lp);

// Tolerance memory kept in the problem data across runs: sync with
// parameters ZLV_PARAM_ADAPTIVE_DUAL_TOL/ZLV_PARAM_ADAPTIVE_PRIMAL_TOL at the start (mark := -1),
// note the first end test, and shrink the working tolerance after a run that went on long past it.
void tol_sync_params(int *mark, Environment *env, Problem *lp);
void tol_mark_iteration(int *mark, int iterations);
void tol_adapt_after_run(int mark, Environment *env, Problem *lp);

// ---- Run set-up and wind-down --------------------------------------------

// Classifies column bounds (class 2 marks fixed columns), by their gap in the
// caller's units (lp_bound_gap); -ZLV_ERR_BOUNDS_CONTRADICTORY after printing
// when bounds contradict, else 0.
int splx_classify_bounds(Environment *env, Problem *lp, int *column_class);
// Takes the fixed columns out of the run, folding them into rhs and offset;
// 0 or ZLV_ERR_NO_MEMORY.
int splx_remove_fixed(Problem *lp, int *lbkind, int *ubkind, double *lb, double *ub,
                      double *rhs, double offset);
// Puts the fixed columns back after a run (mode: ZLV_PARAM_FAST_FINISH).
// A nonbasic one goes back at the bound the run solved it at (fixed_at).
void splx_restore_fixed(Problem *lp, int mode);
// After an optimal run (or one optimal with unscaled infeasibilities,
// which the bound held may cause), the fixed columns whose bounds differ
// (by less than kFixedBoundGap) and whose reduced cost at the bound they
// were solved at gains more than kSplxDoubtShare of 1 + |objective| over
// the part of their range they move before a basic value passes its bound
// by more than rounding but within the feasibility tolerance (the next run
// would take that miss as met, and the gain with it): each goes to its
// other bound in the solution's statuses, where the next run from that
// basis solves it as a boxed column, until the
// bounds are classified again or, kept, until splx_held_free_clear.  The
// count turned.
int splx_turn_fixed_columns(Environment *env, Problem *lp, bool kept);
// Rows missed on the problem as given may need a held column anywhere in
// its range, which no choice of end gives (an entry of -589824 on a range
// of 2.9e-11 left an equality row 1.7e-5 short at either end): every held
// nonbasic column whose range times its largest entry passes the
// feasibility tolerance is freed, taken as a boxed column by the runs that
// follow (also when they classify the bounds again) until
// splx_held_free_clear.  The count freed.
int splx_free_held_columns(Environment *env, Problem *lp);
// The other method's state for a hand-over (lp->splx detached and null)
// takes the column classes of from, the detached one: the columns it holds
// and those it freed.  Built afresh, the state classified the bounds again
// and held the freed columns, took their values into the right-hand sides,
// and was freed without putting them back: the detached run went on with
// them fixed at zero, and a feasible model was called infeasible.  0 or
// ZLV_ERR_NO_MEMORY.
int splx_share_classes(Problem *lp, const SimplexState *from);
// Forgets the held columns kept boxed (at the start and the end of a run
// entry): the next run classifies the bounds afresh and holds them again.
void splx_held_free_clear(Problem *lp);
// Puts the range column of each ranged row whose added slack ended basic in
// the slack's place (same point and duals), and refactors when one moved;
// 0, ZLV_ERR_NO_MEMORY or the refactorization's status.
int splx_range_logicals_in(Environment *env, Problem *lp);
// Measures the final primal and dual infeasibilities; optimal (1) becomes 11
// when one exceeds its tolerance.  A row's slack is measured beside the
// rounding of the row's value (a few spacings of doubles of its size) once
// the plain measure exceeds the tolerance.
void splx_final_infeasibilities(Environment *env, Problem *lp);
// Measures the primal side again once the basic values are refined
// (splx_refine_basic_values): an end made optimal with unscaled
// infeasibilities by basic values that missed their bounds before the
// refinement, and by nothing else, is optimal.  A primal end of a wide LP
// (entries k 2^e, e from -19 to 19) missed a bound by 5.4e-6 before the
// refinement, where the point handed out was the optimum itself.
void splx_final_infeasibilities_refined(Environment *env, Problem *lp);
// Turns the start's primal and dual values into a basis-free Solution
// (method 4); 0 or the creation status.
int solution_from_start(Problem *lp);
// Appends a slack column for row; returns its column index.
int slack_column_add(Problem *lp, int row);
// The range or slack column of row, -1 when there is none.
int slack_column_find(Problem *lp, int row);
// slack_column_find, or a new column from slack_column_add; -1 for a bad row.
int slack_column_for_row(Problem *lp, int row);

// ---- Start saving and basis snapshots ------------------------------------

// Stores the end state as the problem's StartRecord (dual steepest-edge
// weights by basis position, or null); 0 or ZLV_ERR_NO_MEMORY.
int splx_save_start(Problem *lp, const double *dual_weights);
// Base of the snapshot name: compression suffix and extension removed.
// Writes at most size - 1 characters and a terminating zero into out (size
// strlen(problem_name) + 1 always suffices); returns the base's length.
size_t recovery_file_name(char *out, size_t size, const char *problem_name);
// "<base>.xxx" for the problem name in a library allocation, the base without
// its directory (so the file lands in the working directory); null without
// memory.
char *snapshot_file_name(const char *problem_name);
// Writes "<name>.xxx": kind 'X' the start-record form, otherwise the current
// basis.  Callers ignore the result; a failed write prints nothing.
int write_basis_snapshot(Environment *env, Problem *lp, int kind);

// ---- Row-wise matrix copies ----------------------------------------------

// (Re)allocates the plain row-wise copy; ZLV_ERR_NO_MEMORY above 2100000000 bytes.
int rowwise_copy_alloc(Problem *lp, int capacity);
// Fills the plain row-wise copy of the nonbasic, non-fixed columns; 0, ZLV_ERR_NO_MEMORY,
// ZLV_ERR_NO_PROBLEM.
int build_rowwise_copy(Problem *lp);
// Fills the block-partitioned copy and partitions the dual pivot-row vector.
int build_partitioned_rowwise_copy(Environment *env, Problem *lp);
// Allocates the partitioned copy; ZLV_ERR_NO_MEMORY when too large or out of memory.
int partitioned_copy_alloc(Problem *lp, int capacity, int threads, int parts,
                           int dual_pricing_mode);
// Column j became nonbasic / basic / moved between its bounds.
void rowwise_copy_add_column(Problem *lp, int j);
void rowwise_copy_remove_column(Problem *lp, int j);
void rowwise_copy_negate_column(Problem *lp, int j);
// Negates a list of columns; marks is caller scratch (one int per column).
void rowwise_copy_negate_columns(Problem *lp, int count, const int *columns, int *marks);
// Free one copy and clear its slot.
void free_rowwise_copy(Problem *lp);
void free_partitioned_rowwise_copy(Problem *lp);
void free_pivot_row_cache(Problem *lp);
// Clear the valid word only, so the next run rebuilds.
void mark_rowwise_copy_stale(Problem *lp);
void mark_partitioned_copy_stale(Problem *lp);
void mark_pivot_row_cache_stale(Problem *lp);

// ---- Ratio-test workspace and ratio tests --------------------------------

// Allocates a workspace for capacity candidates; *status 0 or ZLV_ERR_NO_MEMORY.
RatioTestWork *ratio_work_alloc(Environment *env, int capacity, int *status);
// (Re)builds the per-part arrays; 0 or ZLV_ERR_NO_MEMORY.
int ratio_work_set_parts(RatioTestWork *work, int parts, const int *starts);
// One part per block of the partitioned copy, then the candidate limit; 0 or ZLV_ERR_NO_MEMORY.
int ratio_work_init_dual(RatioTestWork *work, Environment *env, Problem *lp);
// Candidate limit: -1 with ZLV_PARAM_RATIO_UNLIMITED, else the column count.
int ratio_work_init_primal(RatioTestWork *work, Environment *env, Problem *lp);
// Frees the workspace and clears the pointer.
void ratio_work_free(RatioTestWork **work);
// Resets the results before a test.
void ratio_work_reset(RatioTestWork *work);
// Run by every test before collecting: candidate limit := -1 (score all
// candidates like slacks) when the SimplexState's Markowitz threshold is at
// least 0.1 or its plain-pivot flag is set.
void ratio_work_limit_check(RatioTestWork *work, const Problem *lp);
// Taken lists: part h's list is taken[part_start[h] .. part_taken_end[h]-1].
// The phase-2 (bound-flip) dual walk appends columns, the phase-1 dual walk
// appends candidate slots; the primal phase-1 walk keeps its passed entries
// (basis positions) in taken[0 .. taken_count-1].
// Columns flipped by the last phase-2 dual test (0 with the flip switch off).
int ratio_work_flip_list(RatioTestWork *work, int *out);
// Candidates passed by the last primal phase-1 walk.
int ratio_work_passed_list(RatioTestWork *work, int *out);
// Columns taken by the last walk (the column of each taken slot), part by part.
int ratio_work_taken_columns(RatioTestWork *work, int *out);

// Shared passes.  A workspace without parts (the primal tests) is one
// implicit part over slots 0 .. count-1.
// Sparsity-weighted score of a dual (entering column) or primal (basic
// column of the leaving position) candidate.
double ratio_score_dual(const RatioTestWork *work, int column, double magnitude);
double ratio_score_primal(const RatioTestWork *work, int basic_column, double magnitude);
// Harris bound min(r + tol / a) over slots begin..end-1 whose cand_state is
// at most max_state (1e75 without candidates).
double ratio_harris_range(const RatioTestWork *work, int begin, int end, int max_state);
// The same per part (stored in part_bound) and its minimum over the parts.
// Callers clamp the result below at 0 where their test does.
double ratio_work_harris_bound(RatioTestWork *work, int max_state);
// Second Harris pass: the slot with the largest score among the candidates
// with ratio <= bound (earliest slot, then earliest part on ties); per part
// part_choice / part_value hold the part's best.  -1 when none.
int ratio_work_choose_dual(RatioTestWork *work, double bound);
int ratio_work_choose_primal(RatioTestWork *work, double bound, const int *head);
// Nonzero when the largest candidate magnitude may stand for the whole row
// or column: objective change >= -100 (dual) or <= 100 (primal), and pivot
// and largest magnitude both at least 0.1.
int ratio_keep_candidate_max(int dual, double obj_change, double pivot, double largest);
// 0 when pivot and pivot / largest reach tol and (the plain-accept switch is
// set or the test's own conditions hold), else kStatusNumericalTrouble.
int ratio_pivot_status(const RatioTestWork *work, double pivot, double largest, double tol,
                       int conditions_hold);

// Dual ratio tests: choose the entering column for a leaving row moving in
// direction with the given slope (its infeasibility) and step bound;
// 0, 3 or kStatusNumericalTrouble; results stay in the workspace.
int dual_ratio_test_phase1(RatioTestWork *work, Problem *lp, char direction, double slope,
                           double max_step, PackedVector *rho, PartitionedVector *pivot_row);
int dual_ratio_test(RatioTestWork *work, Problem *lp, char direction, double slope,
                    double max_step, PackedVector *rho, PartitionedVector *pivot_row);
// The least ratio of a candidate that a phase-2 step leaves behind on a
// column without a box (a slack, a column open on a side): Harris's
// tolerance lets the step pass a break point of a small entry for a larger
// pivot beyond it, and the candidate keeps a reduced cost of the wrong sign
// with no bound to flip to.  The dual objective after the step then bounds
// the optimum no longer (a slack's entry of 1.8e-10, passed by a step of
// 1.4e-3 where its break point lay at 8.5e-4, left its reduced cost at
// -9e-14 on a row whose activity reaches 5e9 at the optimum: the step
// claimed 4.8e-4 more than the optimum allows).  Only a column whose
// wrong-signed reduced cost, times how far it may move (a slack: its row's
// activity range over the columns' bounds), hides more than 1e-9 of
// 1 + |objective| counts.  kSplxInfinity when the step leaves none.
// pivot_row the row the test read; entering its choice.  boxed_too counts
// a column with a box as well, over its bound range: a step that moves no
// column to its other bound (a penalty's, not a simplex iteration's, whose
// flips take such columns along) leaves its reduced cost wrong as well.
double dual_ratio_unboxed_passed(const Problem *lp, const PartitionedVector *pivot_row,
                                 char direction, double step, int entering, bool boxed_too);
// What a phase-2 step of a simplex iteration hides on the boxed columns it
// passes without moving them to their other bound (flipped: the columns it
// moves, sorted): each keeps a reduced cost of the wrong sign, which over
// its bound range takes that much off the bound that the dual objective
// after the step gives (a pass that flips nothing, or a last pass whose
// flips would take more than the slope left).
double dual_ratio_unflipped_loss(const Problem *lp, const PartitionedVector *pivot_row,
                                 char direction, double step, int entering, const int *flipped,
                                 int nflipped);
// Primal ratio tests: choose the leaving position for the entering column
// (alpha: its forward-solved column over the basis positions, slope: the
// objective change per unit step, max_step: the entering column's bound range
// or 1e75); 0, 3 or kStatusNumericalTrouble.  Results stay in the workspace: result (leaving
// position or -1 when the entering column only moves to its other bound),
// step, bound, obj_change, max_mag, pivot_mag and leave_dest (0 lower, 2
// upper, 3 free: the entering column without a leaving variable).  The
// phase-1 walk leaves the positions it passed (each once) in the taken list
// and names, as destination, the leaving column's own bound (its working
// bound, 0 for a slack or added column), not the side of its phase-1 box.
int primal_ratio_test(Environment *env, Problem *lp, RatioTestWork *work, char direction,
                      double slope, double max_step, WorkVector *alpha, int entering);
int primal_ratio_test_phase1(Environment *env, Problem *lp, RatioTestWork *work,
                             char direction, double slope, double max_step, WorkVector *alpha,
                             int entering);

// ---- Basis change ----------------------------------------------------------

// One simplex step: leaving position (or -1), its destination (0 lower, 2
// upper, 3 free), entering column (or -1), the flipped columns (the dual
// state's list, or null), the phase objective's change along the step (or
// null), the optional entering column, inverse row and pivot row, and the
// no-dual-step switch.  0, kStatusSingularRepaired, kStatusNumericalTrouble or ZLV_ERR_NO_MEMORY
// from the factor update.
int simplex_basis_change(Environment *env, Problem *lp, int leaving_pos, int destination,
                         int entering, const PackedVector *flips, double *objective_change,
                         WorkVector *alpha, PackedVector *rho, PartitionedVector *pivot_row,
                         int no_dual_step);
// Basic-solution routines of the loops that the basis change calls.
// Dual phase-1 right-hand side (m values): minus each column times its
// phase-1 value.
void dual_phase1_rhs(Problem *lp, double *out);
// Dual phase-1 value and marks of column j from its signed reduced cost and
// the tolerance.
void dual_phase1_costs(Problem *lp, int j, double tol);
// Right-hand sides less the nonbasic columns at their bounds and the primal
// superbasics (m values).
void compute_basic_rhs(Problem *lp, double *out);
// Duals by a transposed solve of the basic costs, then the signed reduced
// costs of all columns (1e37 for basic and fixed ones).
void splx_compute_pi_dj(Problem *lp, double *dj, double *pi);
// Phase-1 box, cost and bound kinds of basis position i from its value.
void primal_classify_basic(Problem *lp, int position);
// Primal / dual phase objective: the infeasibility sum in phase 1, the
// objective value in phase 2.
double sum_infeasibilities(Problem *lp, int run_terms, int phase);
double dual_infeas_sum(Problem *lp, int scaled, int phase);
// Forward solve of the SimplexState's rhs work array into the Solution's
// basic values; for a dual Solution (method 2) also dual_price_rebuild and
// the refactorization count stored in the dual state.  0 or a solve status.
int splx_refresh_basic_solution(Problem *lp);

// ---- Pricing dispatch ------------------------------------------------------

// Leaving row (or, in dual phase 1, a primal superbasic column to push
// first); returns nonzero when one was chosen.
int dual_price_select(DualSimplexState *ds, Problem *lp, int *row_marks, int *row,
                      int *superbasic);
// Marks the active dual pricing family for a rebuild at its next selection.
void dual_price_rebuild(DualSimplexState *ds, Problem *lp);
// Hands the basis positions whose primal values changed to the family.
void dual_price_update(DualSimplexState *ds, Problem *lp, int count, const int *positions);
// Dual steepest-edge weight update after a pivot (nothing without the family).
void dual_weights_update(DualSimplexState *ds, int entering, WorkVector *alpha, int leaving_pos,
                         PackedVector *rho, PartitionedVector *pivot_row, Problem *lp);
// Forward solve of the entering column (combined solve under steepest edge).
void dual_entering_ftran(DualSimplexState *ds, WorkVector *out, Problem *lp, int column,
                         PackedVector *rho, PartitionedVector *pivot_row);

// Entering column, re-verified by an exact reduced cost, or negative.
int primal_price_select(PrimalSimplexState *ps, Problem *lp, double threshold,
                        int *column_class);
// Hands columns whose reduced costs changed to the active rule.
void primal_price_update(PrimalSimplexState *ps, Problem *lp, int count, const int *columns);
// Marks the active rule for a rebuild (full pricing rebuilds at once).
void primal_price_rebuild(PrimalSimplexState *ps, Problem *lp);
// Steepest-edge and devex weight update after a pivot; *rho and *pivot_row
// may be filled for the caller.
void primal_weights_update(PrimalSimplexState *ps, Problem *lp, int leaving_pos, int leaving,
                           int entering, WorkVector *alpha, PackedVector **rho,
                           PartitionedVector **pivot_row);
// Dual and reduced-cost update of the primal simplex after a pivot (nothing
// under partial pricing, which keeps its own).  leaving_pos -1: the entering
// column only flipped bounds; its reduced cost is negated.  With rho and the
// pivot row (both computed before the pivot): pi += dual_step rho and dj +=
// dual_step x pivot row.  Without them the change goes through one transposed
// solve with the updated factor and one product with the row-wise copy, from
// the basic-cost residual of the leaving position (its new basic cost minus
// pi . entering column).  Basic-cost changes the caller recorded in the
// primal state's packed vector (position, new - old; one entry per position)
// are applied the same way in both cases and the vector is emptied.  Then the
// leaving column's reduced cost is 1e37 when it is fixed, exact in phase 1,
// else leaving_dj (the dual step, or its complement for a dual superbasic),
// and the entering column's 1e37; the rule is told of every change.
void primal_dj_update(PrimalSimplexState *ps, Problem *lp, int leaving_pos, int destination,
                      int entering, int leaving, double dual_step, double leaving_dj,
                      double *pi, PackedVector *rho, double *dj, PartitionedVector *pivot_row);
// Duals and reduced costs from the basic costs through the active rule
// (partial pricing: the duals only); clears the primal state's stale mark.
void recompute_duals_and_dj(Problem *lp);
// When the primal state's rejected-candidate list holds marks: every column
// marked 33 loses the mark and has its signed costs refreshed; count 0.
void pricing_clear_marks(PrimalSimplexState *ps, Problem *lp);

// ---- Pricing rules behind the dispatch ---------------------------------------
// Called only through the dispatch above.  Marks are the SimplexState's
// per-column marks (nonzero: not to be chosen).

// Dual families: leaving row, or a column move in *column with *row -1;
// 1 when something was chosen, 0 when nothing is left.
int dual_weights_select(DualInfeasibilityPricing *rec, Problem *lp, int *row_marks, int *row,
                        int *column);
int dual_se_select(DualPricingNorms *rec, Problem *lp, int *row_marks, int *row, int *column);
// Values of the listed basis positions recomputed (the selector told above
// 200 rows).  The weight family's routine is named apart from the dispatch's
// dual_weights_update.
void dual_weights_update_rows(DualInfeasibilityPricing *rec, Problem *lp, int count,
                              const int *rows);
void dual_se_update(DualPricingNorms *rec, Problem *lp, int count, const int *rows);
// Steepest-edge weights after the pivot of entering (alpha) on leaving_pos.
void dual_se_update_weights(DualPricingNorms *rec, Problem *lp, int entering, WorkVector *alpha,
                            int leaving_pos, PackedVector *rho, PartitionedVector *pivot_row);
// Forward solve of the entering column into out, with tau for the weight
// update computed in the same pass.
void dual_se_entering_tau(DualPricingNorms *rec, Problem *lp, WorkVector *out, int column,
                          PackedVector *rho, PartitionedVector *pivot_row);

// Primal rules: the entering column for tolerance tol, or -1.
int partial_pick(PartialPricingRecord *rec, Problem *lp, double tol, const int *marks);
int devex_pick(DevexPricingNorms *rec, Problem *lp, double tol, const int *marks);
int candidate_pick(FullPricingRecord *rec, Problem *lp, double tol, const int *marks);
// Reduced cost of partial pricing's last pick (its own recomputation).
double partial_picked_dj(PartialPricingRecord *rec, Problem *lp);
// Devex ratios of the listed columns (nothing while the record is stale).
void devex_changed_columns(DevexPricingNorms *rec, Problem *lp, int count, const int *columns);
// Devex reference weights after a pivot; *rho and *pivot_row as for
// primal_weights_update.
void devex_update_weights(DevexPricingNorms *rec, Problem *lp, int leaving_pos, int leaving,
                          int entering, WorkVector *alpha, PackedVector **rho,
                          PartitionedVector **pivot_row);

// ---- Dual pricing records and norms ----------------------------------------

// Set up the record of modes 1/5 or 2-4 (each frees the other); 0 or ZLV_ERR_NO_MEMORY.
int dual_setup_infeasibility_pricing(Environment *env, Problem *lp);
int dual_setup_steepest_edge(Environment *env, Problem *lp);
void dual_pricing_free(Problem *lp);
void dual_norms_free(Problem *lp);
// Clears the norms-valid word of the dual steepest-edge record.
void kill_dnorms_state(Problem *lp);
// Computes the dual weights when not valid (from the start's norms when
// advanced start is on); *timed_out set when the time limit stopped it.
void init_dual_norms(Environment *env, Problem *lp, int *timed_out);
// Weights from the start's saved norms, computing the missing ones; 0 or ZLV_ERR_NO_MEMORY.
int reinit_dual_norms(Environment *env, Problem *lp, double *weights, int mode, WorkVector *work,
                      double *partitioned_values);
// ||rho_p||^2 of basis position p by a transposed unit solve into rho (room
// for m entries).  work, mark and heap are the caller's solve work arrays, or
// all null for the factor's own.
double dual_norm_exact(Problem *lp, int p, PackedVector *rho, double *work, int *mark,
                       IntHeap *heap);
// 1 + ||rho_p||^2 + ||alpha_p||^2, alpha_p the tableau row over the row-wise
// copy (the partitioned one when it exists).  row: one double per column, all
// zero on entry and on return; list: as many ints of scratch.
double dual_full_norm_exact(Problem *lp, int p, PackedVector *rho, double *row, int *list,
                            double *work, int *mark, IntHeap *heap);
// Sum of squares of row i's entries in the row-wise copy (the partitioned one
// when it exists, else the plain one; 0 without a copy).
double rowwise_row_sumsq(const Problem *lp, int i);

// ---- Primal pricing records and signed pricing costs ----------------------
//
// Partial pricing sections (the one rule): with b the structural and range
// columns, m the rows and k = ZLV_PARAM_PRICE_CANDIDATES:
//   k > 0:          sections = min(k, all columns), at least 1;
//   k = 0, b < 20m: sections = 5 below 100 columns, 10 below 500, 15 below
//                   1000, 20 below kStatusDenseNoMemory, 30 below 5000, else 60;
//   k = 0, b >= 20m: 5 below 1000, 10 below 10000, 20 below 20000, 25 below
//                   30000, 30 below 40000, 35 below 60000, 40 below 80000,
//                   45 below 120000, 50 below 160000, 55 below 200000, else 60;
//   section size = b / sections (integer division), at least 1.
// The table value is the section count, not the candidate size.  The
// rejected-candidate limit stays the SimplexState's candidate-list size.

// Each set-up frees the other primal records first; 0 or ZLV_ERR_NO_MEMORY.
int primal_setup_partial(Environment *env, Problem *lp);
int primal_setup_devex(Problem *lp);
int primal_setup_full(Problem *lp);
int primal_setup_steepest_edge(Environment *env, Problem *lp);
void primal_partial_free(Problem *lp);
void primal_devex_free(Problem *lp);
void primal_full_free(Problem *lp);
void primal_norms_free(Problem *lp);
// Resets the devex reference framework to the nonbasic variables.
void primal_reference_weights(Problem *lp);
// Computes the primal steepest-edge weights; *timed_out as for the dual.
void init_primal_norms(Environment *env, Problem *lp, int *timed_out);

// ---- Primal steepest edge ---------------------------------------------------
// Weights gamma_j = 1 + ||B^-1 a_j||^2 per column, values v_j = d_j |d_j| /
// gamma_j (d the signed reduced costs, 1e37 for basic and fixed columns) as
// the keys of the record's selector.

// 1 + ||B^-1 a_j||^2 by a sparse forward solve into work (m positions).
double primal_norm_exact(Problem *lp, int j, WorkVector *work);
// v for every column, then the selector's heap is invalidated.
void primal_se_values_all(Problem *lp, const double *d, const double *gamma, double *v);
// v of the listed columns and a selector update (all of them when the list
// holds more than two thirds of the columns).
void primal_se_values_update(Problem *lp, const double *d, const double *gamma, double *v,
                             int count, const int *columns);
// primal_se_values_update with the Solution's reduced costs, unless a
// rebuild is pending.
void primal_se_update_values(PrimalPricingNorms *rec, Problem *lp, int count, const int *columns);
// Every v is recomputed before the next pick.
void primal_se_mark_rebuild(PrimalPricingNorms *rec, Problem *lp);
// Pivot row of basis position row from the inverse row rho (solved here when
// null) into the record's pivot-row vector; sets the rebuild flag.
void primal_se_pivot_row(PrimalPricingNorms *rec, PackedVector *rho, Problem *lp, int row);
// Weight update for the pivot on basis position r (leaving: the column that
// leaves, alpha: the forward-solved entering column).  *rho and *pivot_row
// are the caller's inverse row and pivot row, or null; when computed here
// they are the record's and are handed back through the same pointers.
void primal_se_update_weights(PrimalPricingNorms *rec, Problem *lp, int r, int leaving,
                              WorkVector *alpha, PackedVector **rho,
                              PartitionedVector **pivot_row);
// Entering column for the tolerance t; excluded (or null): nonzero marks
// keep a free column from being chosen.  -1 when nothing qualifies.
int primal_se_pick(PrimalPricingNorms *rec, Problem *lp, double t, const int *excluded);
// Reduced cost of column j for the duals y (negated at the upper bound).
void primal_reduced_cost(Problem *lp, int j, double *out, const double *y);
// Recomputes column j's entries of both signed pricing-cost arrays.
void pricing_refresh_column(Problem *lp, int j);
// Fill a whole signed pricing-cost array.
void primal_load_signed_costs(Problem *lp);
void dual_load_signed_costs(Problem *lp);
// After a change of the basis data: clears the primal marks (33) and the
// dual row candidate marks other than 32.
void pricing_reset_stale(Problem *lp);

// ---- Pricing weight estimate ---------------------------------------------

// Bytes the estimate needs beside its record: 32 n + 80.
int weight_estimate_bytes(int n);
// Lays the arrays into block; mode 4 when off, else 0 for rows x columns
// >= 3e7, else 3.
void weight_estimate_init(PricingWeightEstimate *est, void *block, int n, int rows, int columns,
                          int off);
void weight_estimate_reset(PricingWeightEstimate *est);
// Pushes per-row counts through the factorization.
void weight_estimate_propagate(const LuFactor *factor, double *out, const double *in);
// Dual recomputation after a refactorization.
void weight_estimate_on_refactor(PricingWeightEstimate *est, Problem *lp);
// Primal recomputation after a refactorization.
void weight_estimate_reset_primal(PricingWeightEstimate *est, Problem *lp);
// Dual update after a basis update (modes 1 and 6 only).
void weight_estimate_on_update(PricingWeightEstimate *est, Problem *lp);
// Mode change after numerical trouble: 1->6, 2->7, 4 stays, else 5.
void weight_estimate_mark(PricingWeightEstimate *est);
// Mode change asked for by a caller.
void weight_estimate_request(PricingWeightEstimate *est, int wanted_mode);
// Park and bring back the estimate around strong branching; save: 0 or ZLV_ERR_NO_MEMORY.
int weight_estimate_save(PricingWeightEstimate *est, PricingWeightEstimate *saved);
void weight_estimate_restore(PricingWeightEstimate *est, PricingWeightEstimate *saved);

// ---- Adaptive candidate selector -------------------------------------------

// Block bytes for n candidates: 16 (n / 2) + 8 n + 24.
int selector_bytes_for_block(int n);
// Lays the selector over block; its scale comes from scale_owner.
void selector_init_in_block(AdaptiveSelector *sel, void *block, int n,
                            PricingWeightEstimate *scale_owner);
// Reports changed values of count ids (ratio form: value / weight).
void selector_update(AdaptiveSelector *sel, const double *values, int count, const int *ids);
void selector_update_ratio(AdaptiveSelector *sel, const double *values, const double *weights,
                           int count, const int *ids);
// The id with the smallest negative key, or -1.
int selector_pick(AdaptiveSelector *sel, const double *values);
int selector_pick_ratio(AdaptiveSelector *sel, const double *values, const double *weights);
// Marks a rebuild pending and empties the heap.
void selector_invalidate(AdaptiveSelector *sel);

// ---- Perturbation and shifting ---------------------------------------------

// Record at state allocation (magnitude from ZLV_PARAM_PERTURB_CONSTANT).
void perturb_record_init(PerturbationRecord *rec, Environment *env);
// Advanced set-up: shifting on or off, no shifts allowed until set.
void perturb_record_reset(PerturbationRecord *rec, int enabled);
// Start or repeat the dual (costs) or primal (bounds and rhs) perturbation.
void dual_perturb(PerturbationRecord *rec, Environment *env, Problem *lp);
void primal_perturb(PerturbationRecord *rec, Environment *env, Problem *lp);
// Lazy perturbation of one column changing basis status.
void dual_perturb_column(PerturbationRecord *rec, Environment *env, Problem *lp, int j);
void primal_perturb_column(PerturbationRecord *rec, Environment *env, Problem *lp, int j);
// Shift one dual-infeasible cost; 1 shifted, 0 refused.
int dual_shift_column(PerturbationRecord *rec, Problem *lp, int j);
// Shift every dual-infeasible nonbasic column.
void dual_shift_sweep(PerturbationRecord *rec, Problem *lp);
// Adds amount to column j's working cost and counts a shift (dual push).
void dual_shift_cost(PerturbationRecord *rec, Problem *lp, int j, double amount);
// Shift the bound of the basic variable of row i; 1 shifted, 0 refused.
int primal_shift_basic(PerturbationRecord *rec, Problem *lp, int i);
// Shift every infeasible basic variable.
void primal_shift_sweep(PerturbationRecord *rec, Problem *lp);
// Moves working bounds to out-of-bound primal superbasic values.
void primal_shift_superbasics(PerturbationRecord *rec, Problem *lp);
// Restore the working data from the problem.
void dual_remove_perturbation(PerturbationRecord *rec, Environment *env, Problem *lp);
void primal_remove_perturbation(PerturbationRecord *rec, Environment *env, Problem *lp);
// Removal for the running method, objective limit and tolerance reset.
void splx_end_perturbation(StallRecord *stall, Environment *env, Problem *lp);

// ---- Stall control -----------------------------------------------------------

void stall_record_init(StallRecord *rec, Environment *env, Problem *lp);
// Once per iteration: 0 to go on, or the status of a refactorization it started.
int stall_check(StallRecord *rec, Environment *env, Problem *lp, int flag);
// Restarts the progress window.
void stall_snapshot(StallRecord *rec, Problem *lp);
double stall_objective(Problem *lp);
int stall_rate_progress(StallRecord *rec, Problem *lp);
int stall_measure(StallRecord *rec, Problem *lp);

// ---- Superbasic pushes and crossover support -------------------------------

// Move every primal (dual) superbasic to a bound or into (out of) the basis;
// a move whose step is below min_step fails.  0 or the first status other
// than kStatusNumericalTrouble.
int primal_push_superbasics(Environment *env, Problem *lp, double min_step);
int dual_push_superbasics(Environment *env, Problem *lp, double min_step);
// Reduced costs of all columns from the StartRecord.
void push_start_reduced_costs(Problem *lp, double *out);
// Candidates of a dual push ratio test over the pivot row; Harris bound out.
void push_dual_candidates(Problem *lp, PartitionedVector *row, const double *d,
                          const int *up_ok, const int *down_ok, char direction, int *count,
                          double *bound, int *columns, double *ratios, double *magnitudes,
                          double tol);
// Entering column of a dual push: largest magnitude within the bound.
void push_dual_choose(Problem *lp, int count, double bound, const double *ratios,
                      const double *magnitudes, const int *columns, int *taken, double *step,
                      double *magnitude, int *taken_count);
// Leaving position of a primal push: largest magnitude within the bound.
void push_primal_choose(Problem *lp, int count, double bound, double *step, const int *head,
                        const int *positions, const double *ratios, const double *magnitudes,
                        int *taken, int *taken_count);
// Phase-1 box and cost of one basis position from its basic value.
void push_primal_phase1_box(Problem *lp, int position, const double *lower,
                            const double *upper);
// Dual phase-1 costs refreshed after a dual push step.
void push_dual_phase1_refresh(Problem *lp, int count, double step, int taken_count, double tol);
// Per basis position the row only its basic column touches (-1 when none).
void basis_singleton_rows(Problem *lp, int *row_of, double *coef_of, int *touch_count);
// Write the current dual / primal values into the StartRecord.
void push_store_dual_start(Problem *lp);
void push_store_primal_start(Problem *lp);

// ---- Basis-inverse computations --------------------------------------------

// The basic variables at the count basis positions pos, in the form and
// with the values ZLVgetbhead gives for them (cols: j, or -1 - i for row
// i's logical variable), without reading the whole head.  0, or the status
// reported: ZLV_ERR_NO_SOLUTION without a simplex solution (as ZLVgetbhead), ZLV_ERR_INDEX_RANGE
// for a position out of range.
int basis_head_entries(Environment *env, Problem *lp, int count, const int *pos, int *cols,
                       double *values);

// B^-1 a_j for a structural column j, or B^-1 e_i for j = -1 - i, unscaled
// into y (m values); the index range is checked and printed under name.
// Reports its failure (ZLV_ERR_NO_LU_FACTORIZATION_EXISTS without a factor, ZLV_ERR_NULL_POINTER,
// ZLV_ERR_INDEX_RANGE, ZLV_ERR_NO_MEMORY) and returns it.
int adv_binv_times_column(Environment *env, Problem *lp, int j, double *y, const char *name);
// An unbounded direction over the structural columns into z (n values) after
// a primal run that ended unbounded or a dual run that ended dual
// infeasible; ZLV_ERR_UNBOUNDED_SOLUTION_REQUIRED otherwise, ZLV_ERR_NO_SOLUTION without the dual
// state.  Statuses of the exported queries it calls come back negated (already reported).
int basis_ray_compute(Environment *env, Problem *lp, double *z);

// ---- Primal records the advanced set-up and pivot-in use -------------------

// Creates the problem's PrimalSimplexState, or resets an existing one in
// place; 0 or ZLV_ERR_NO_MEMORY.
int primal_state_alloc(Environment *env, Problem *lp);
// Limits, tolerances, candidate count, size level, objective limit and the
// pricing mode.
void primal_state_load_params(Environment *env, Problem *lp, int pricing);
// Phase-2 costs, bounds and bound kinds of every basis position.
void primal_load_basic_data(Problem *lp);
// 1 when every basic value lies within tol of its working bounds.
int primal_basis_feasible(const Problem *lp, double tol);

// ---- Advanced simplex set-up and pivoting workers --------------------------

// The dual state's ratio workspace cut like the row-wise copy in use, and
// its pivot-row vector partitioned alike; 0 or ZLV_ERR_NO_MEMORY.
int dual_ratio_setup(Environment *env, Problem *lp);
// Brings the problem into a state for single pivots; 0, ZLV_ERR_NO_MEMORY,
// -ZLV_ERR_BOUNDS_CONTRADICTORY or a refactorization status.  The twin always removes the fixed
// columns.
int advanced_simplex_setup(Environment *env, Problem *lp, int want_primal, int want_dual);
int advanced_simplex_setup_fixed(Environment *env, Problem *lp, int want_primal, int want_dual);
// Stores the result of step-by-step pivoting and saves the start.
int advanced_simplex_finish(Environment *env, Problem *lp);
// Makes the listed API indices superbasic at the given values.
int adv_make_superbasic(Problem *lp, int count, const int *indices, const double *values);
// API index (j, or -1-i for row i) to internal column; 2100000000 for none.
int adv_external_index(Problem *lp, int index);
// Internal column to API index.
int adv_internal_to_external(Problem *lp, int column);
// Primal ratio tests down and up for each listed column (outs may be null).
void adv_primal_ratio_both(Environment *env, Problem *lp, const int *columns, int count,
                           double *step_down, double *step_up, int *leave_down, int *leave_up,
                           int *dest_down, int *dest_up, int *status_down, int *status_up);
// Dual ratio tests down and up for each listed basis position.
void adv_dual_ratio_both(Environment *env, Problem *lp, const int *positions, int count,
                         double *obj_down, double *obj_up, int *enter_down, int *enter_up,
                         int *status_down, int *status_up);
// One pivot, choosing the missing index (2100000000) by a ratio test; a
// leaving position of -1 moves the entering column to the bound `destination`.
int adv_pivot_worker(Environment *env, Problem *lp, int entering, int leaving, int destination);
// API index of the worst primal / dual violation, or 2100000000.
int adv_max_primal_infeas(Environment *env, Problem *lp);
int adv_max_dual_infeas(Environment *env, Problem *lp);
// Solution status 1 when both scans find nothing, else 0.
int adv_check_optimal(Environment *env, Problem *lp);

// Registers the simplex records' routines with the problem's invalidation.
void simplex_records_register();

// Row r of the basis inverse times the matrix into the parts, through the
// partitioned or the single row-wise copy.  Returns a status.
int pvec_pivot_row(Environment *env, Problem *lp, const PackedVector *row, PartitionedVector *v);
