// The dual simplex loop: set-up of every simplex record, the iterations,
// the exit check (superbasic pushes, perturbation removal, tolerance
// re-tightening, the last pricing of an optimal basis, rows fixed by
// singularity repairs, the hand-over to the primal simplex), the end of run
// with its restarts, and the DualSimplexState.
#include "simplex/dual/dual_loop.h"

#include <algorithm>
#include <cstring>

#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "env/param.h"
#include "env/sparsebuf.h"
#include "env/workvec.h"
#include "factor/lu.h"
#include "problem/invalidate.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "problem/valid.h"
#include "simplex/common/loop_support.h"
#include "simplex/common/optimum_doubt.h"
#include "simplex/dual/dual_iteration.h"
#include "simplex/dual/dual_phase1.h"
#include "simplex/dual/dual_pricing.h"
#include "simplex/dual/dual_state.h"
#include "simplex/run_certificate.h"
#include "simplex/common/pricing.h"
#include "simplex/common/ratio.h"
#include "simplex/common/rowwise.h"
#include "simplex/simplex.h"
#include "simplex/splx_const.h"
#include "zolva.h"
#include "env/run_options.h"

namespace {

// Dual pricing modes.
constexpr int kPriceWeights = 1;
constexpr int kPriceSteep = 2;
constexpr int kPriceFull = 3;
constexpr int kPriceUnit = 4;
constexpr int kPriceSwitch = 5;
// Mode 5 switches to steepest edge from this iteration count on.
constexpr int kSwitchIterations = 100;
// The partitioned row-wise copy is used from these sizes on.
constexpr int kPartitionedColumnsPerRow = 100;
constexpr int kPartitionedNonzeros = 1000000;

// Where the loop goes next.
enum class Next { kMain, kExit, kEnd, kReturn };

// Everything one call of the loop keeps: the record both loops share (its
// pricing mode is the argument, then the one the last pass kept) and the
// dual's own fields.
struct Loop : SimplexRun {
  int retighten_uses = 0;
  int fixed_row_uses = 0;
  int resolve_start[kRunCounters] = {};     // counters before the unscaled re-solve
  double phase1_tols[3] = {0.0, 0.0, 0.0};  // feasibility, entry and current phase-1 tolerances
  int restart_kind = 0;
  int polished = 0;  // the optimal basis was priced once more in this pass
  int polish_finishes = 0;  // primal finishes that pricing handed over in this pass
};

void raise_refresh(DualSimplexState *ds) {
  ds->refresh_request = kSplxNone;
  ds->refresh_hold = 0;
}

// Basic right-hand side of the current phase into the work array, then the
// basic values by a forward solve.
int recompute_basic_values(Problem *lp) {
  const DualSimplexState *ds = lp->dual;
  if (ds->phase == 1) {
    dual_phase1_rhs(lp, lp->splx->work);
  } else if (lp->data->general) {
    compute_basic_rhs(lp, lp->splx->work);
  }
  return splx_refresh_basic_solution(lp);
}

// Refactor a factor that has updates, then recompute the basic values.
int refresh_after_updates(Environment *env, Problem *lp) {
  if (lp->lu && lp->lu->updates > 0) {
    const int status = dual_refactor_recompute(env, lp);
    if (status != 0) return status;
  }
  return recompute_basic_values(lp);
}

// ---- The dual state's arrays ----------------------------------------------------------

void reload_phase2_costs(DualSimplexState *ds, const ProblemData *d) {
  const int nR = d->ncols_rng;
  for (int j = 0; j < ds->cols_alloc; ++j) ds->cost[j] = j < nR ? d->obj[j] : 0.0;
}

void free_arrays(DualSimplexState *ds) {
  mem_free(ds->row_marks);
  mem_free(ds->cost);
  mem_free(ds->signed_cost);
  mem_free(ds->phase1_value);
  mem_free(ds->above_mark);
  mem_free(ds->below_mark);
  mem_free(ds->work_marks);
  ratio_work_free(&ds->ratio);
  pvec_free(&ds->pivot_row);
  spvec_free(&ds->rho);
  spvec_free(&ds->flips);
  spvec_free(&ds->work_packed);
  vec_free(&ds->work_vec);
}

// A fresh state for m rows and cols column slots; 0 or ZLV_ERR_NO_MEMORY (nothing left).
int create_state(Environment *env, Problem *lp, int m, int cols) {
  const size_t bytes = sizeof(DualSimplexState) + static_cast<size_t>(weight_estimate_bytes(m));
  auto *block = static_cast<unsigned char *>(mem_calloc(1, bytes));
  if (!block) return ZLV_ERR_NO_MEMORY;
  auto *ds = reinterpret_cast<DualSimplexState *>(block);
  pvec_init(&ds->pivot_row);
  ds->rows_alloc = m;
  ds->cols_alloc = cols;
  weight_estimate_init(&ds->estimate, block + sizeof(DualSimplexState), m, m, lp->data->ncols,
                       run_general(env)->weight_estimate_switch);
  const size_t n = static_cast<size_t>(cols);
  const size_t rows = static_cast<size_t>(m);
  ds->row_marks = mem_calloc_n<int>(rows);
  ds->cost = mem_calloc_n<double>(n);
  ds->signed_cost = mem_calloc_n<double>(n);
  ds->phase1_value = mem_calloc_n<double>(n);
  ds->above_mark = mem_calloc_n<int>(n);
  ds->below_mark = mem_calloc_n<int>(n);
  ds->work_marks = mem_calloc_n<int>(std::max(n, rows));
  int status = 0;
  ds->ratio = ratio_work_alloc(env, cols, &status);
  bool ok = status == 0 && ds->row_marks && ds->cost && ds->signed_cost && ds->phase1_value &&
            ds->above_mark && ds->below_mark && ds->work_marks;
  ok = ok && pvec_create(&ds->pivot_row, cols) == 0;
  ok = ok && spvec_create(&ds->rho, m) == 0 && spvec_create(&ds->flips, cols) == 0;
  ok = ok && spvec_create(&ds->work_packed, m) == 0 && vec_create(&ds->work_vec, m) == 0;
  if (!ok) {
    free_arrays(ds);
    void *raw = block;
    mem_free_null(&raw);
    return ZLV_ERR_NO_MEMORY;
  }
  lp->dual = ds;
  return 0;
}

// Back to the state of a fresh allocation, keeping the arrays.
void reset_state(Environment *env, Problem *lp, DualSimplexState *ds) {
  const ProblemData *d = lp->data;
  // Costs left perturbed or shifted by a run that stopped early are stale.
  if (ds->perturb.active || ds->perturb.shift_count > 0) ds->costs_current = 0;
  ds->phase = 0;
  ds->pricing_mode = 0;
  ds->claim_row = -1;
  ds->claim_retries = 0;
  ds->unbounded_reexams = 0;
  dual_release_set_aside(lp);
  if (ds->rejected_rows) {
    std::memset(ds->row_marks, 0, sizeof(int) * static_cast<size_t>(ds->rows_alloc));
    ds->rejected_rows = 0;
  }
  ds->refresh_hold = 0;
  ds->refresh_request = kSplxNone;
  ds->spare_word = 0;
  ds->spare_a = 0.0;
  ds->spare_b = 0.0;
  ds->phase1_stop = 0.0;
  ds->feas_tol = 0.0;
  ds->phase1_feas_tol = kDualPhase1FeasTol;
  ds->tol_loosened = 0;
  ds->opt_tol = 0.0;
  ds->phase1_entry_tol = 0.0;
  ds->phase1_tol = 0.0;
  ds->pricing_reset_mark = -1;
  ds->flip_switch = run_general(env)->bound_flips;
  perturb_record_init(&ds->perturb, env);
  stall_record_init(&ds->stall, env, lp);
  ds->rho.length = 0;
  ds->flips.length = 0;
  ds->work_packed.length = 0;
  vec_clear(&ds->work_vec);
  if (!ds->costs_current) reload_phase2_costs(ds, d);
}

// ---- Set-up ------------------------------------------------------------------------

// A later pass goes on with the phase-1 tolerances the last one ended with.
void carry_tolerances(Loop &L) {
  DualSimplexState *ds = L.lp->dual;
  if (L.restarts > 0) {
    if (L.phase1_tols[0] > 0.0) ds->phase1_feas_tol = L.phase1_tols[0];
    if (L.phase1_tols[1] > 0.0) ds->phase1_entry_tol = L.phase1_tols[1];
    if (L.phase1_tols[2] > 0.0) ds->phase1_tol = L.phase1_tols[2];
  }
}

// The pricing object of the mode.
int setup_pricing(Loop &L) {
  switch (L.lp->dual->pricing_mode) {
    case kPriceWeights:
    case kPriceSwitch:
      return dual_setup_infeasibility_pricing(L.env, L.lp);
    case kPriceSteep:
    case kPriceFull:
    case kPriceUnit:
      return dual_setup_steepest_edge(L.env, L.lp);
    default:
      return ZLV_ERR_INCORRECT_USAGE_PRICING_INDICATOR;
  }
}

// The ratio-test workspace and the pivot-row parts.
int setup_ratio_and_pivot_row(Loop &L) {
  Problem *lp = L.lp;
  DualSimplexState *ds = lp->dual;
  int status = ratio_work_init_dual(ds->ratio, L.env, lp);
  if (status != 0) return status;
  const PartitionedRowwiseCopy *pc = lp->rowwise_part;
  if (pc && pc->parts > 1 && pc->bounds) {
    return pvec_set_parts(&ds->pivot_row, pc->parts, pc->bounds, L.env);
  }
  return pvec_set_parts(&ds->pivot_row, 1, nullptr, L.env);
}

// Set-up of a pass (repeated at every restart); kMain, or kExit with the
// status set.
Next setup(Loop &L) {
  Environment *env = L.env;
  Problem *lp = L.lp;
  const GeneralParamBlock *g = run_general(env);
  L.status = splx_pass_records(L);
  if (L.status != 0) return Next::kExit;
  carry_tolerances(L);
  L.status = splx_pass_bounds(L);
  if (L.status != 0) return Next::kExit;
  bool pushed = false;
  L.status = splx_pass_basis(L, g->advanced_start, &pushed);
  if (pushed) {
    // The crossover moved the basis: costs, solution and row-wise copies
    // are rebuilt.
    lp->dual->costs_current = 0;
    lp_solution_invalidate(lp);
    mark_rowwise_copy_stale(lp);
    mark_partitioned_copy_stale(lp);
    mark_pivot_row_cache_stale(lp);
  }
  if (L.status != 0 || lp->solstat != 0) return Next::kExit;
  L.status = splx_choose_pivot_row_copy(env, lp);
  if (L.status == 0) L.status = setup_pricing(L);
  if (L.status == 0) L.status = setup_ratio_and_pivot_row(L);
  if (L.status == 0 && g->perturb_at_start) {
    L.status = dual_refactor_if_needed(env, lp);
    if (L.status == 0) dual_perturb(&lp->dual->perturb, env, lp);
  }
  return L.status != 0 ? Next::kExit : Next::kMain;
}

// ---- Main loop -----------------------------------------------------------------------

// Objective limit test after a phase-2 iteration; true when the run stops
// (status 4 set, or an error in L.status).  The dual objective bounds the
// optimum only up to what its reduced costs of the wrong sign may hide: a
// free column's reduced cost of 8e-7, within the tolerance, hid 722 on a
// column whose optimum lies at 9e8 (dual_limit_stands).
bool objective_limit_reached(Loop &L) {
  Environment *env = L.env;
  Problem *lp = L.lp;
  Solution *sol = lp->solution;
  if (!splx_objective_past_limit(lp, sol->objval, true) || !dual_limit_stands(lp, 0.0)) return false;
  if (run_general(env)->fast_finish > 0 && simplex_within_limits(env, lp)) {
    lp->solstat = ZLV_STAT_OBJECTIVE_LIMIT_EXCEEDED;
    return true;
  }
  L.status = refresh_after_updates(env, lp);
  if (L.status != 0) return true;
  if (lp->dual->phase == 2) sol->objval = dual_infeas_sum(lp, 1, 2);
  if (!splx_objective_past_limit(lp, sol->objval, true) || !dual_limit_stands(lp, 0.0)) return false;
  lu_btran(lp->lu, sol->cost_b, sol->pi);
  lp->solstat = ZLV_STAT_OBJECTIVE_LIMIT_EXCEEDED;
  return true;
}

// Leaving by the iteration or time limit, the callback, the skip flag or an
// iteration that gave up (splx_trouble_stops): bring the basic solution up
// to date and set the limit or aborted status.
void stop_by_limit(Loop &L) {
  Environment *env = L.env;
  Problem *lp = L.lp;
  const GeneralParamBlock *g = run_general(env);
  if (!L.finisher && !(g->fast_finish && simplex_within_limits(env, lp))) {
    L.status = refresh_after_updates(env, lp);
    if (L.status != 0) return;
  }
  splx_set_limit_status(env, lp, lp->dual->phase == 2, L.start_time);
}

// One pass over the main loop until a status or an error is set.
Next main_loop(Loop &L) {
  Environment *env = L.env;
  Problem *lp = L.lp;
  const GeneralParamBlock *g = run_general(env);
  L.status = dual_refactor_if_needed(env, lp);
  if (L.status != 0) return Next::kExit;
  Solution *sol = lp->solution;
  if (sol->itcnt == L.start[0]) init_dual_norms(env, lp, &L.skip);
  stall_snapshot(&lp->dual->stall, lp);
  L.last_phase = lp->dual->phase;
  for (;;) {
    const int it = sol->itcnt;
    if (it >= lp->splx->itlim || L.skip) break;
    if (L.finisher && (lp->dual->phase == 1 || lp_has_simplex_data(lp))) break;
    if (splx_loop_interrupted(L, it)) break;
    L.status = dual_iteration(lp->dual, env, lp);
    if (L.status == kStatusNumericalTrouble) {
      L.status = 0;
      break;
    }
    if (L.status != 0 || lp->solstat != 0) return Next::kExit;
    if (it >= kSwitchIterations && lp->dual->pricing_mode == kPriceSwitch) {
      dual_switch_steepest_edge(env, lp);
    }
    if (lp->dual->phase == 2 && sol->psb.length == 0 && sol->dsb.length == 0 &&
        objective_limit_reached(L)) {
      return Next::kExit;
    }
    L.status = splx_iteration_done(L, it, &lp->dual->stall, g->perturb_at_start);
    if (L.status != 0) return Next::kExit;
  }
  stop_by_limit(L);
  return Next::kExit;
}

// ---- Exit check and hand-over ----------------------------------------------------------

// Superbasic pushes after an optimal end; true when a push ran and the loop
// iterates again.
bool push_superbasics(Loop &L) {
  Environment *env = L.env;
  Problem *lp = L.lp;
  Solution *sol = lp->solution;
  const double cap = lp->dual->opt_tol;
  bool ran = false;
  int status = 0;
  if (sol->dsb.length > 0) {
    status = dual_push_superbasics(env, lp, -L.push_tol);
    ran = true;
    if (sol->dsb.length > 0) L.push_tol = std::min(10.0 * L.push_tol, cap);
  }
  if (status == 0 && sol->psb.length > 0) {
    status = primal_push_superbasics(env, lp, -L.push_tol);
    ran = true;
    if (sol->psb.length > 0) L.push_tol = std::min(10.0 * L.push_tol, cap);
  }
  if (status != 0) {
    L.status = status;
    return false;
  }
  return ran;
}

// The primal finish's unboundedness as the dual's own verdict, an infeasible
// dual: the primal's ray (column q moved by one, the basic entries it
// moves) is the nonbasic part of a phase-1 direction, so it goes into the
// phase-1 values, where the dual's certificate (run_certificate.h) and
// ZLVgetray read it.  True when it holds on the problem (the sign that
// lowers the objective); else the phase-1 values stay as they were.
bool take_primal_ray(Problem *lp, int q) {
  DualSimplexState *ds = lp->dual;
  const ProblemData *d = lp->data;
  if (!ds || q < 0 || q >= d->ncols_slk || lp->solution->cstat[q] == COL_BASIC) return false;
  const size_t cols = static_cast<size_t>(ds->cols_alloc);
  const size_t n = static_cast<size_t>(d->ncols_next);
  double *kept = mem_alloc_n<double>(cols + n + 1);
  if (!kept) return false;
  double *dir = kept + cols;
  std::memcpy(kept, ds->phase1_value, sizeof(double) * cols);
  std::memset(ds->phase1_value, 0, sizeof(double) * cols);
  bool holds = false;
  for (const double sign : {1.0, -1.0}) {
    ds->phase1_value[q] = sign;
    if (splx_run_ray(lp, dir, &holds) && holds) break;
    holds = false;
  }
  if (!holds) std::memcpy(ds->phase1_value, kept, sizeof(double) * cols);
  mem_free(kept);
  return holds;
}

// The primal simplex finishes a run whose perturbation removal left the
// basis dual infeasible, or whose optimal basis the last pricing found short
// of the optimum (opt_tol then the primal's optimality tolerance, else 0.0:
// the parameter's); the dual loop then goes on from its result.  An
// unbounded end whose ray holds ends the run: priced again at the dual's
// own tolerance, the basis would read as optimal, the primal's proof lost
// (the search then took the root of an unbounded MIP for its optimum).
Next hand_over(Loop &L, double opt_tol = 0.0) {
  Environment *env = L.env;
  Problem *lp = L.lp;
  // The primal finish runs from this basis at the dual run's tolerance, and
  // with the pass's scaling: scaled again in the unscaled re-solve, the
  // problem would drop the basis and start from the one the re-solve
  // started from, an optimum the re-solve had left.
  RunScope finish(env);
  GeneralParamBlock *g = finish.general();
  g->advanced_start = 1;
  g->scaling = L.scaling;
  g->feasibility_tol = lp->dual->feas_tol;
  if (opt_tol > 0.0) g->optimality_tol = opt_tol;
  dual_release_set_aside(lp);
  SimplexState *detached = splx_hand_over_begin(lp);
  DualSimplexState *dual = nullptr;
  if (L.pricing != kPriceSteep && L.pricing != kPriceFull) {
    dual = lp->dual;
    lp->dual = nullptr;
  }
  const Solution *sol = lp->solution;
  const int status = primal_simplex(env, lp, sol->itcnt, sol->phase1cnt, L.start_time,
                                    g->primal_pricing, &detached->markowitz, L.skip, 1, L.allow);
  const bool unbounded = status == 0 && lp->solstat == ZLV_STAT_UNBOUNDED;
  const bool unsettled = status == 0 && lp->solstat == kSplxUnprovenVerdict;
  primal_state_free(lp);
  splx_hand_over_end(lp, detached, kMethodDual);
  if (dual) {
    dual_state_free(lp);
    lp->dual = dual;
  }
  lp->dual->costs_current = 0;
  dual_price_rebuild(lp->dual, lp);
  L.status = status;
  if (L.status == 0) L.status = splx_choose_pivot_row_copy(env, lp);
  if (L.status != 0) return Next::kExit;
  if (unbounded && take_primal_ray(lp, sol->rayvar)) {
    lp->solstat = ZLV_STAT_INFEASIBLE;
    return Next::kEnd;
  }
  // A finish that could not settle a step in the pass's scaling
  // (primal_iteration.cpp, ray_stands) ends the pass so, for the unscaled
  // re-solve to take that step.
  if (unsettled) {
    lp->solstat = kSplxUnprovenVerdict;
    return Next::kEnd;
  }
  return Next::kMain;
}

Next exit_check(Loop &L) {
  Environment *env = L.env;
  Problem *lp = L.lp;
  const GeneralParamBlock *g = run_general(env);
  if (lp->solstat == ZLV_STAT_OPTIMAL && lp->solution && lp->dual && push_superbasics(L)) {
    return Next::kMain;
  }
  if (L.finisher) return Next::kReturn;
  if (!lp->dual) return Next::kEnd;
  switch (splx_after_perturbation(L, &lp->dual->perturb, &lp->dual->stall, g->perturb_at_start)) {
    case SplxAfterPerturbation::kIterate:
      return Next::kMain;
    case SplxAfterPerturbation::kHandOver:
      return hand_over(L);
    case SplxAfterPerturbation::kError:
      return Next::kExit;
    case SplxAfterPerturbation::kChecks:
      break;
  }
  if (dual_retighten_tolerances(env, lp, &L.retighten_uses, L.status)) return Next::kMain;
  // Only the primal simplex can end the dual infeasibility the last pricing
  // finds: the hand-over's "never" setting leaves the basis as it is.
  double polish_tol = 0.0;
  if (L.status == 0 && g->method_switch >= 0 &&
      dual_polish_optimality(lp, &L.polished, &polish_tol)) {
    // The finish ends at an optimum of its own, priced only at the lowered
    // tolerance: its basis is priced again, as the one it left was.  After
    // a finish in wide_enum_271828_42028 a slack's reduced cost of 1.3e-9,
    // below the finish's 1.9e-8, moved 6.3e8 to gain 0.81 of -53.14.
    if (++L.polish_finishes < kSplxPolishFinishes) L.polished = 0;
    return hand_over(L, polish_tol);
  }
  // An error ends the run; freeing fixed rows would let the loop overwrite it.
  if (L.status == 0 && free_fixed_rows(env, lp, &L.fixed_row_uses)) return Next::kMain;
  // A verdict stands only with its certificate: one that fails sets aside
  // what the claim rests on, and the run goes on.
  if (L.status == 0) {
    const int claim = dual_claim_fails(env, lp);
    if (claim == kStatusNumericalTrouble) return Next::kMain;
    L.status = claim;
  }
  return Next::kEnd;
}

// ---- End of run ------------------------------------------------------------------------

const double *saved_weights(const Problem *lp) {
  const DualSimplexState *ds = lp->dual;
  return ds && ds->norms && ds->norms->norms_valid ? ds->norms->weights : nullptr;
}

// The dual's part of the end of a pass: fixed columns priced by the final
// duals, and the objective of the phase.
void final_duals(Problem *lp, bool full) {
  Solution *sol = lp->solution;
  if (!full) {
    splx_fixed_column_status(lp, sol->dj, 1);
    return;
  }
  splx_fixed_column_status(lp, sol->dj, 0);
  const int phase = lp->dual ? lp->dual->phase : 0;
  if (phase == 1 || phase == 2) sol->objval = dual_infeas_sum(lp, 1, phase);
}

// End of a pass: the duals brought in line with the basic costs after
// updates or dual superbasic changes (unless fast finish trusts them), then
// the steps both methods share.
void finish_solution(Loop &L) {
  Problem *lp = L.lp;
  Solution *sol = lp->solution;
  dual_release_set_aside(lp);
  if (run_general(L.env)->fast_finish < 2 && lp_has_simplex_solution_stat(lp) && lp->lu &&
      lp->lu->valid && (lp->lu->updates > 0 || sol->dsb.changes != 0)) {
    sol->dsb.changes = 0;
    lu_btran(lp->lu, sol->cost_b, sol->pi);
  }
  splx_finish_pass(L);
}

// The unscaled re-solve (with perturbation at start off and advanced start
// on, and the end checks counted afresh), or its fallback when it ran out
// of iterations; true to start again.  Unlike the primal, the fallback
// counts on from the counters the re-solve started with, leaving out the
// re-solve's iterations, and each restart invalidates its own kind of work.
bool plan_restart(Loop &L) {
  GeneralParamBlock *g = run_own_general(L.env);  // the loop's run (dual_simplex_loop)
  if (splx_plan_resolve(L, saved_weights(L.lp))) {
    std::memcpy(L.resolve_start, L.start, sizeof(L.start));
    g->perturb_at_start = 0;
    g->advanced_start = 1;
    L.retighten_uses = 0;
    L.fixed_row_uses = 0;
    L.restart_kind = CHG_DUAL_WORK;
    return true;
  }
  if (splx_plan_fallback(L)) {
    std::memcpy(L.start, L.resolve_start, sizeof(L.start));
    L.restart_kind = CHG_PRIMAL_WORK;
    return true;
  }
  return false;
}

// The final basis (and dual norms) become the problem's start; then the
// last steps of the call, with the dual superbasis line.
void end_call(Loop &L) {
  Environment *env = L.env;
  Problem *lp = L.lp;
  splx_save_run_start(env, lp, &L.status, saved_weights(lp), L.basis_built, L.progress_mark,
                      dual_state_free);
  const int superbasics = lp_has_simplex_solution(lp) ? lp->solution->dsb.length : 0;
  splx_wind_down(env, lp, &L.status, L.first_stop, "Dual superbasis exists (%d).\n",
                 superbasics);
}

void restart(Loop &L) {
  Problem *lp = L.lp;
  // The unscaled re-solve ends at an optimum of its own, whose last pricing
  // is checked as the first pass's was: unchecked, a slack of reduced cost
  // -2.9e-8 with 578 units of room kept a zero-cost column at the bound
  // that held it and lost 1.7e-5 of the objective.
  L.polished = 0;
  L.polish_finishes = 0;
  if (lp->dual) {
    L.pricing = lp->dual->pricing_mode;
    L.phase1_tols[0] = lp->dual->phase1_feas_tol;
    L.phase1_tols[1] = lp->dual->phase1_entry_tol;
    L.phase1_tols[2] = lp->dual->phase1_tol;
  }
  splx_restart(L, L.restart_kind);
}

int current_phase(const Problem *lp) { return lp->dual->phase; }

int refactor_if_needed(Environment *env, Problem *lp, int) {
  return dual_refactor_if_needed(env, lp);
}

const SimplexMethod kDualMethod = {
    .method = kMethodDual,
    .callback_where = ZLV_CB_DUAL,
    .state_alloc = dual_state_alloc,
    .load_params = dual_state_load_params,
    .push = dual_push,
    .phase = current_phase,
    .refactor_if_needed = refactor_if_needed,
    .final_duals = final_duals,
    .log_detail = dual_log_detail,
    .log_summary = dual_log_summary,
};

}  // namespace

// ---- The loop ------------------------------------------------------------------------------

int dual_simplex_loop(Environment *env, Problem *lp, int start_iterations, int start_phase1,
                      double start_time, int pricing, double *markowitz, int skip, int finisher,
                      int *allow) {
  // A re-solve changes the perturbation and start settings for the rest of
  // the call only: the loop runs on options of its own.
  RunScope run(env);
  Loop L{};
  splx_run_begin(L, &kDualMethod, env, lp, start_iterations, start_phase1, start_time, pricing,
                 markowitz, skip, finisher, allow);
  splx_run_entry(env, lp, &L.first_stop, "%d primal superbasics exist\n",
                 lp->solution ? lp->solution->psb.length : 0);
  for (;;) {
    Next next = setup(L);
    while (next == Next::kMain || next == Next::kExit) {
      next = next == Next::kMain ? main_loop(L) : exit_check(L);
    }
    if (next == Next::kReturn) {
      dual_release_set_aside(lp);
      break;
    }
    finish_solution(L);
    if (plan_restart(L)) {
      restart(L);
      continue;
    }
    end_call(L);
    break;
  }
  return L.status;
}

// ---- The dual state ------------------------------------------------------------------------

int dual_state_alloc(Environment *env, Problem *lp) {
  const ProblemData *d = lp->data;
  const int m = d->nrows;
  const int cols = d->ncols_slk + m;
  DualSimplexState *ds = lp->dual;
  if (ds && (ds->rows_alloc != m || ds->cols_alloc != cols)) {
    dual_state_free(lp);
    ds = nullptr;
  }
  if (!ds) {
    const int status = create_state(env, lp, m, cols);
    if (status != 0) return status;
    ds = lp->dual;
  }
  reset_state(env, lp, ds);
  return 0;
}

void dual_state_load_params(Environment *env, Problem *lp, int pricing) {
  const GeneralParamBlock *g = run_general(env);
  const ProblemData *d = lp->data;
  SimplexState *st = lp->splx;
  DualSimplexState *ds = lp->dual;
  const int m = d->nrows;
  splx_load_run_params(env, lp, d->ncols_rng);  // section count by the column count
  ds->phase1_stop = m * g->optimality_tol;
  ds->feas_tol = g->feasibility_tol;
  ds->opt_tol = g->optimality_tol;
  ds->phase1_entry_tol = std::min(d->tol_dual, g->optimality_tol);
  ds->phase1_tol = ds->phase1_entry_tol;
  st->objlim = d->objsen == -1 ? -g->obj_lower_limit : g->obj_upper_limit;
  if (pricing == 0) pricing = lp->start && g->advanced_start ? kPriceUnit : kPriceSteep;
  ds->pricing_mode = pricing;
}

void dual_state_free(Problem *lp) {
  if (!lp || !lp->dual) return;
  dual_pricing_free(lp);
  dual_norms_free(lp);
  DualSimplexState *ds = lp->dual;
  free_arrays(ds);
  void *block = ds;
  mem_free_null(&block);
  lp->dual = nullptr;
}

void dual_state_reset_flag(Problem *lp) {
  if (lp && lp->dual) lp->dual->costs_current = 0;
}

int dual_state_perturbed(const DualSimplexState *ds) { return ds && ds->perturb.active; }

void dual_state_tolerances(const DualSimplexState *ds, double *opt_tol, double *feas_tol) {
  *opt_tol = ds ? ds->opt_tol : 0.0;
  *feas_tol = ds ? ds->feas_tol : 0.0;
}

// ---- Pieces of the exit check --------------------------------------------------------------

int dual_retighten_tolerances(Environment *env, Problem *lp, int *uses, int status) {
  DualSimplexState *ds = lp->dual;
  if (!ds) return 0;
  const SplxWorkingTolerances tolerances = {&ds->feas_tol,         &ds->opt_tol,
                                            &ds->phase1_feas_tol,  kDualPhase1FeasTol,
                                            &ds->phase1_entry_tol, &ds->opt_tol,
                                            &ds->phase1_tol};
  if (!splx_put_back_tolerances(env, lp, tolerances, uses, status)) return 0;
  raise_refresh(ds);
  return 1;
}

int dual_polish_optimality(Problem *lp, int *done, double *tol) {
  DualSimplexState *ds = lp->dual;
  Solution *sol = lp->solution;
  if (*done || !ds || !lp->splx || !sol || !lp->lu || !lp->lu->valid ||
      lp->solstat != ZLV_STAT_OPTIMAL || ds->phase != 2 || ds->perturb.active ||
      ds->perturb.shift_count > 0 || sol->psb.length > 0 || sol->dsb.length > 0) {
    return 0;
  }
  *done = 1;
  // Columns set aside because a claim of dual infeasibility they carried
  // failed its check are priced as every other: the primal simplex, which
  // takes a blocking entry below the dual's thresholds, finishes from here.
  // Counted dual feasible to the end, a free column whose optimum lay at
  // -2.6e9 through an entry of 1.1e-6 was left at 0, with status 11.
  dual_release_set_aside(lp);
  // Fresh duals and reduced costs of the problem's own costs: those the
  // iterations updated carry the drift of every update since the last
  // factorization.
  splx_compute_pi_dj(lp, sol->dj, sol->pi);
  *tol = kSplxPolishShare * ds->opt_tol;
  if (dual_is_dual_feasible(lp, *tol)) {
    // Within the tolerance still, a reduced cost of the wrong sign whose
    // column can move far enough gains a visible share of the objective:
    // the primal simplex prices below it and takes that step.
    const double doubt = splx_doubtful_reduced_cost(lp, ds->feas_tol);
    if (doubt == 0.0) return 0;
    *tol = std::min(*tol, kSplxDoubtPriceShare * doubt);
  }
  lp->solstat = 0;
  return 1;
}

namespace {

// Row of a slack, range or added column.
int row_of_logical(const ProblemData *d, int j) {
  return j < d->ncols_rng ? d->matind[d->matbeg[j]] : d->slackrow[j - d->ncols_rng];
}

}  // namespace

int free_fixed_rows(Environment *env, Problem *lp, int *uses) {
  SimplexState *st = lp->splx;
  DualSimplexState *ds = lp->dual;
  Solution *sol = lp->solution;
  if (!st || !ds || !sol || st->repair_cnt <= st->size_level) return 0;
  if (lp->solstat != ZLV_STAT_OPTIMAL && lp->solstat != ZLV_STAT_INFEASIBLE) return 0;
  const ProblemData *d = lp->data;
  const int m = d->nrows;
  const double t = ds->phase == 1 ? ds->phase1_feas_tol : ds->feas_tol;
  const char *format = lp_is_scaled(lp) ? "Scaled reduced cost of fixed row '%s' %g\n"
                                        : "Reduced cost of fixed row '%s' %g\n";
  int walked = 0;
  int violations = 0;
  for (int i = 0; i < m; ++i) {
    if (ds->row_marks[i] != kMarkRepaired) continue;
    ds->row_marks[i] = kMarkNormal;
    ++walked;
    const double v = sol->x_b[i];
    double reported = 0.0;
    bool violates = false;
    if (sol->lbkind_b[i] != kBoundInfinite && v < -t) {
      violates = true;
      reported = v;
    } else if (sol->ubkind_b[i] != kBoundInfinite && v > t) {
      violates = true;
      reported = -v;
    }
    if (!violates) continue;
    ++violations;
    const int row = row_of_logical(d, sol->head[i]);
    ZLVmsg(env->warning_channel, format, row_name(env, d->rowname, m, row), reported);
  }
  if (!splx_repair_verdict(env, lp, ds->phase, walked, violations, uses,
                           "Fixed rows satisfy optimality criteria.\n",
                           "Attempting to free fixed rows.\n")) {
    return 0;
  }
  raise_refresh(ds);
  return 1;
}

void splx_fixed_column_status(Problem *lp, double *dj, int clear_only) {
  const SimplexState *st = lp->splx;
  Solution *sol = lp->solution;
  if (!st || !st->colmark || !sol || !sol->cstat) return;
  const ProblemData *d = lp->data;
  for (int j = 0; j < d->ncols_rng; ++j) {
    // A fixed column the starting basis made basic keeps its place.
    if (st->colmark[j] != kMarkFixed || sol->cstat[j] == COL_BASIC) continue;
    if (clear_only) {
      dj[j] = 0.0;
      continue;
    }
    ColumnView col;
    colview_get(lp, j, &col);
    double reduced = d->objsen * d->obj[j];
    for (int k = 0; k < col.count; ++k) reduced -= sol->pi[col.rows[k]] * col.values[k];
    if (reduced >= 0.0) {
      sol->cstat[j] = COL_AT_LOWER;
      dj[j] = reduced;
    } else {
      sol->cstat[j] = COL_AT_UPPER;
      dj[j] = -reduced;
    }
  }
}

int splx_choose_pivot_row_copy(Environment *env, Problem *lp) {
  const ProblemData *d = lp->data;
  const double n = d->ncols_rng;
  const double m = d->nrows;
  const bool partitioned = n >= kPartitionedColumnsPerRow * m + kPartitionedColumnsPerRow ||
                           lp->splx->bound_count_a >= kPartitionedNonzeros ||
                           run_general(env)->threads > 1;
  free_pivot_row_cache(lp);
  if (partitioned) {
    free_rowwise_copy(lp);
    return build_partitioned_rowwise_copy(env, lp);
  }
  free_partitioned_rowwise_copy(lp);
  return build_rowwise_copy(lp);
}

// ---- Basic solution refresh -------------------------------------------------------------------

int splx_refresh_basic_solution(Problem *lp) {
  if (!lp || !lp->lu || !lp->splx || !lp->solution || !lp->splx->work) return 0;
  Solution *sol = lp->solution;
  lu_ftran(lp->lu, lp->splx->work, sol->x_b);
  if (sol->method == kMethodDual && lp->dual) {
    dual_price_rebuild(lp->dual, lp);
    lp->dual->pricing_reset_mark = lp->splx->refactor_cnt;
  }
  return 0;
}
