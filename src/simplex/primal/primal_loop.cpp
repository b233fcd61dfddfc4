// The primal simplex loop: set-up of every simplex record, the iterations,
// the end-of-run dispatch (superbasic pushes, perturbation removal, the
// hand-over to the dual simplex, tolerance re-tightening, columns dropped by
// singularity repairs), the final reduced costs, the restarts (one unscaled
// re-solve and its fallback) and the ending with the saved start.
//
// A call moves through these steps:
//
//   Set-up -> Resume -> Loop -> Dispatch -> Pushes / Hand-over / Checks
//                ^                              |          |          |
//                +------------------------------+----------+   Final, Restarts
//                                                               (Set-up again)
//                                                               Ending
//
// Dispatch decides from the solution status what comes next; every check
// that clears the solution status sends the loop back to Resume, which
// refactors when needed and recomputes the basic values and the phase.
#include "simplex/primal/primal_loop.h"

#include <algorithm>
#include <cmath>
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
#include "simplex/common/pricing.h"
#include "simplex/common/ratio.h"
#include "simplex/dual/dual_loop.h"
#include "simplex/primal/primal_iteration.h"
#include "simplex/primal/primal_state.h"
#include "simplex/simplex.h"
#include "simplex/splx_const.h"
#include "zolva.h"
#include "env/run_options.h"

namespace {

// Primal pricing modes.
constexpr int kPricePartialOnly = -1;
constexpr int kPriceAuto = 0;
constexpr int kPriceDevex = 1;
constexpr int kPriceSteep = 2;
constexpr int kPriceSteepSlack = 3;
constexpr int kPriceFull = 4;

// Where the loop goes next.
enum class Step { kSetup, kResume, kLoop, kDispatch, kDispatchNoPush, kHandOver, kChecks, kEnd,
                  kReturn };

// Everything one call of the loop keeps: the record both loops share and
// the primal's own fields.
struct Loop : SimplexRun {
  int pricing_arg = 0;     // pricing mode the call was given
  int restore_count = 0;
  int polished = 0;
  int polish_resumes = 0;  // runs on that the last pricing resumed in this pass
  int reinclude_attempts = 0;
  int perturb_at_start = 0;
  int advanced = 0;        // advanced-start switch handed to the starting basis
  double carried_class_tol = -1.0;       // classification tolerances carried into a
  double carried_base_class_tol = -1.0;  // restart (-1: none)
  int kept_restore_count = 0;            // values put back by the return to scaling
  int kept_reinclude_attempts = 0;
};

bool factor_valid(const Problem *lp) { return lp->lu && lp->lu->valid; }

// ---- The primal state's arrays -------------------------------------------------------

void free_arrays(PrimalSimplexState *ps) {
  mem_free(ps->lb);
  mem_free(ps->ub);
  mem_free(ps->rhs);
  mem_free(ps->position_marks);
  ps->lb = ps->ub = ps->rhs = nullptr;
  ps->position_marks = nullptr;
  spvec_free(&ps->packed);
  ratio_work_free(&ps->ratio);
}

// Back to the state of a fresh allocation, keeping the arrays.
void reset_state(Environment *env, Problem *lp, PrimalSimplexState *ps) {
  ps->phase = 0;
  ps->pricing_mode = 0;
  ps->phase1_returns = 0;
  ps->rejected_count = 0;
  ps->set_aside = 0;
  if (ps->positions_aside > 0 && ps->position_marks) {
    std::memset(ps->position_marks, 0, sizeof(int) * static_cast<size_t>(ps->rows_alloc));
  }
  ps->positions_aside = 0;
  ps->claim_retries = 0;
  ps->resume = 0;
  ps->dj_stale = kSplxNone;
  ps->word_a = 0;
  ps->word_b = 0;
  perturb_record_init(&ps->perturb, env);
  ps->phase1_target = 0.0;
  ps->feas_tol = 0.0;
  ps->base_class_tol = 0.0;
  ps->class_tol = 0.0;
  ps->opt_tol = 0.0;
  ps->phase1_opt_tol = kPrimalPhase1OptTol;
  ps->tol_raised = 0;
  stall_record_init(&ps->stall, env, lp);
  ps->packed.length = 0;
}

// A fresh state for m rows, nR structural and range columns and nT columns
// with slacks; 0 or ZLV_ERR_NO_MEMORY (nothing left).
int create_state(Environment *env, Problem *lp, int m, int nR, int nT) {
  const size_t bytes = sizeof(PrimalSimplexState) + static_cast<size_t>(weight_estimate_bytes(nT));
  auto *block = static_cast<unsigned char *>(mem_calloc(1, bytes));
  if (!block) return ZLV_ERR_NO_MEMORY;
  auto *ps = reinterpret_cast<PrimalSimplexState *>(block);
  weight_estimate_init(&ps->estimate, block + sizeof(PrimalSimplexState), nT, m, lp->data->ncols,
                       run_general(env)->weight_estimate_switch);
  ps->rows_alloc = m;
  ps->cols_alloc = nR;
  lp->primal = ps;
  reset_state(env, lp, ps);
  // Each allocation asks for at least one entry.
  ps->lb = mem_alloc_n<double>(static_cast<size_t>(std::max(nR, 1)));
  ps->ub = mem_alloc_n<double>(static_cast<size_t>(std::max(nR, 1)));
  ps->rhs = mem_alloc_n<double>(static_cast<size_t>(std::max(m, 1)));
  ps->position_marks = mem_calloc_n<int>(static_cast<size_t>(std::max(m, 1)));
  int status = 0;
  ps->ratio = ratio_work_alloc(env, std::max(m, 1), &status);
  const bool ok = status == 0 && ps->lb && ps->ub && ps->rhs && ps->position_marks &&
                  spvec_create(&ps->packed, std::max(m, 1)) == 0;
  if (!ok) {
    primal_state_free(lp);
    return ZLV_ERR_NO_MEMORY;
  }
  return 0;
}

// ---- Set-up ------------------------------------------------------------------------

// The classification tolerances carried into a restart.
void carry_tolerances(Loop &L) {
  PrimalSimplexState *ps = L.lp->primal;
  if (L.carried_class_tol > 0.0) ps->class_tol = L.carried_class_tol;
  if (L.carried_base_class_tol > 0.0) ps->base_class_tol = L.carried_base_class_tol;
}

// The working bounds and right-hand sides start as the problem's.
void load_working_data(Problem *lp) {
  const ProblemData *d = lp->data;
  PrimalSimplexState *ps = lp->primal;
  std::memcpy(ps->lb, d->lb, sizeof(double) * static_cast<size_t>(d->ncols_rng));
  std::memcpy(ps->ub, d->ub, sizeof(double) * static_cast<size_t>(d->ncols_rng));
  std::memcpy(ps->rhs, d->rhs, sizeof(double) * static_cast<size_t>(d->nrows));
}

// The pricing record of the mode.
int setup_pricing(Loop &L) {
  Problem *lp = L.lp;
  switch (lp->primal->pricing_mode) {
    case kPricePartialOnly:
    case kPriceAuto:
      return primal_setup_partial(L.env, lp);
    case kPriceDevex:
      return primal_setup_devex(lp);
    case kPriceSteep:
    case kPriceSteepSlack:
      return primal_setup_steepest_edge(L.env, lp);
    case kPriceFull:
      return primal_setup_full(lp);
    default:
      return ZLV_ERR_INCORRECT_USAGE_PRICING_INDICATOR;
  }
}

// Set-up of a pass (repeated at every restart); kResume, or kDispatch with
// the status set.
Step setup(Loop &L) {
  Environment *env = L.env;
  Problem *lp = L.lp;
  L.status = splx_pass_records(L);
  if (L.status != 0) return Step::kDispatch;
  carry_tolerances(L);
  L.status = splx_pass_bounds(L);
  if (L.status != 0) return Step::kDispatch;
  load_working_data(lp);
  bool pushed = false;
  L.status = splx_pass_basis(L, L.advanced, &pushed);
  if (pushed) lp->solution->valid = 0;
  if (L.status != 0 || lp->solstat != 0) return Step::kDispatch;
  L.status = setup_pricing(L);
  if (L.status == 0) L.status = ratio_work_init_primal(lp->primal->ratio, env, lp);
  if (L.status != 0) return Step::kDispatch;
  L.last_phase = lp->primal->phase;
  if (L.perturb_at_start) {
    L.status = primal_refactor_if_needed(env, lp, L.perturb_at_start);
    if (L.status != 0) return Step::kDispatch;
    primal_perturb(&lp->primal->perturb, env, lp);
  }
  return Step::kResume;
}

Step resume(Loop &L) {
  Environment *env = L.env;
  Problem *lp = L.lp;
  L.status = primal_refactor_if_needed(env, lp, L.perturb_at_start);
  if (L.status != 0) return Step::kDispatch;
  if (lp->solution->itcnt == L.start[0]) {
    primal_reference_weights(lp);
    init_primal_norms(env, lp, &L.skip);
  }
  stall_snapshot(&lp->primal->stall, lp);
  return Step::kLoop;
}

// ---- Main loop -----------------------------------------------------------------------

// Objective limit test after a phase-2 iteration; true when the run stops
// (status 4 set, or an error in L.status).
bool objective_limit_reached(Loop &L) {
  Environment *env = L.env;
  Problem *lp = L.lp;
  Solution *sol = lp->solution;
  if (!splx_objective_past_limit(lp, sol->objval, false)) return false;
  if (run_general(env)->fast_finish > 0 && simplex_within_limits(env, lp)) {
    lp->solstat = ZLV_STAT_OBJECTIVE_LIMIT_EXCEEDED;
    return true;
  }
  if (lp->lu && lp->lu->updates > 0) {
    L.status = primal_refactor_recompute(env, lp);
    if (L.status != 0) return true;
  }
  const int phase = lp->primal->phase;
  sol->objval = sum_infeasibilities(lp, 1, phase);
  if (phase != 2 || !splx_objective_past_limit(lp, sol->objval, false)) return false;
  lu_btran(lp->lu, sol->cost_b, sol->pi);
  lp->solstat = ZLV_STAT_OBJECTIVE_LIMIT_EXCEEDED;
  return true;
}

// The limit, time or abort status of the phase, after the duals were
// brought in line with the basic costs.
void limit_status(Loop &L) {
  Environment *env = L.env;
  Problem *lp = L.lp;
  Solution *sol = lp->solution;
  if (factor_valid(lp)) lu_btran(lp->lu, sol->cost_b, sol->pi);
  splx_set_limit_status(env, lp, lp->primal->phase == 2, L.start_time);
}

// Leaving by the iteration or time limit, the callback, the skip flag or
// an iteration that gave up (splx_trouble_stops): bring the basic solution
// up to date, then the limit status (aborted when no limit was reached).
void limit_exit(Loop &L) {
  Environment *env = L.env;
  Problem *lp = L.lp;
  const GeneralParamBlock *g = run_general(env);
  if (!L.finisher && !(g->fast_finish != 0 && simplex_within_limits(env, lp)) && lp->lu &&
      lp->lu->updates > 0) {
    L.status = primal_refactor_recompute(env, lp);
    if (L.status != 0) return;
    recompute_duals_and_dj(lp);
  }
  limit_status(L);
}

Step main_loop(Loop &L) {
  Environment *env = L.env;
  Problem *lp = L.lp;
  Solution *sol = lp->solution;
  for (;;) {
    PrimalSimplexState *ps = lp->primal;
    const int it = sol->itcnt;
    if (it >= lp->splx->itlim || L.skip) break;
    if (L.finisher) {
      if (ps->phase == 1) break;
      if (lp_has_simplex_data(lp)) {
        limit_status(L);
        return Step::kDispatch;
      }
    }
    if (splx_loop_interrupted(L, it)) break;
    L.status = primal_iteration(ps, env, lp, L.perturb_at_start);
    if (L.status == kStatusNumericalTrouble) {
      L.status = 0;
      break;
    }
    if (L.status != 0 || lp->solstat != 0) return Step::kDispatch;
    if (lp->lu && lp->lu->updates == 0 && ps->pricing_mode == kPriceAuto) {
      switch_to_devex(env, lp, L.perturb_at_start);
    }
    if (ps->phase == 2 && objective_limit_reached(L)) return Step::kDispatch;
    L.status = splx_iteration_done(L, it, &ps->stall, L.perturb_at_start);
    if (L.status != 0) return Step::kDispatch;
  }
  limit_exit(L);
  return Step::kDispatch;
}

// ---- Dispatch, pushes and hand-over ------------------------------------------------------

// Superbasic pushes after an optimal or unbounded end: kResume when
// something was pushed, kDispatchNoPush when nothing was, kDispatch after
// an error.
Step pushes(Loop &L) {
  Environment *env = L.env;
  Problem *lp = L.lp;
  Solution *sol = lp->solution;
  bool pushed = false;
  if (lp->solstat == ZLV_STAT_OPTIMAL && sol->psb.length > 0) {
    L.status = primal_push_superbasics(env, lp, -L.push_tol);
    if (L.status != 0) return Step::kDispatch;
    pushed = true;
  }
  if (sol->dsb.length > 0) {
    L.status = dual_push_superbasics(env, lp, -L.push_tol);
    if (L.status != 0) return Step::kDispatch;
    pushed = true;
  }
  if (!pushed) return Step::kDispatchNoPush;
  if (sol->psb.length > 0 || sol->dsb.length > 0)
    L.push_tol = std::min(10.0 * L.push_tol, lp->primal->opt_tol);
  return Step::kResume;
}

// The dual simplex finishes a run that ended optimal while perturbed and
// whose perturbation removal left the basis primal infeasible.
Step hand_over(Loop &L) {
  Environment *env = L.env;
  Problem *lp = L.lp;
  SimplexState *kept = splx_hand_over_begin(lp);
  // The dual finish runs from this basis, with the pass's scaling (as the
  // dual's hand-over does).
  RunScope finish(env);
  const GeneralParamBlock *g = finish.general();
  finish.general()->advanced_start = 1;
  finish.general()->scaling = L.scaling;
  PrimalSimplexState *primal = nullptr;
  if (L.pricing_arg != kPriceSteep) {
    primal = lp->primal;
    lp->primal = nullptr;
  }
  const Solution *sol = lp->solution;
  const int status = dual_simplex_loop(env, lp, sol->itcnt, sol->phase1cnt, L.start_time,
                                       g->dual_pricing, &kept->markowitz, L.skip, 1, L.allow);
  if (primal) {
    primal_state_free(lp);
    lp->primal = primal;
  }
  primal_price_rebuild(lp->primal, lp);
  dual_state_free(lp);
  splx_hand_over_end(lp, kept, kMethodPrimal);
  if (!lp->primal->partial) {
    free_rowwise_copy(lp);
    free_partitioned_rowwise_copy(lp);
    if (status == 0) L.status = build_rowwise_copy(lp);
  }
  if (status != 0) L.status = status;
  return L.status != 0 ? Step::kDispatch : Step::kResume;
}

Step dispatch(Loop &L, bool push_allowed) {
  Problem *lp = L.lp;
  const int solstat = lp->solstat;
  if (push_allowed && L.status == 0 && lp->primal && lp->solution &&
      (solstat == ZLV_STAT_OPTIMAL || solstat == ZLV_STAT_UNBOUNDED)) {
    return pushes(L);
  }
  if (L.finisher) return Step::kReturn;
  PrimalSimplexState *ps = lp->primal;
  switch (splx_after_perturbation(L, ps ? &ps->perturb : nullptr, ps ? &ps->stall : nullptr,
                                  L.perturb_at_start)) {
    case SplxAfterPerturbation::kIterate:
      return Step::kResume;
    case SplxAfterPerturbation::kHandOver:
      return Step::kHandOver;
    case SplxAfterPerturbation::kError:
      return Step::kDispatch;
    case SplxAfterPerturbation::kChecks:
      break;
  }
  return Step::kChecks;
}

Step checks(Loop &L) {
  if (primal_restore_tolerances(L.env, L.lp, &L.restore_count, L.status)) return Step::kResume;
  if (L.status == 0 && primal_polish_optimality(L.lp, &L.polished, L.polish_resumes > 0)) {
    // The resumed run ends at an optimum of its own, priced only at the
    // lowered tolerance: its basis is priced again, as the one it left was.
    // Resumed for a free column's reduced cost of 3.8e-8, the relaxation of
    // wide_enum_271828_42028 ended 0.81 short of -53.14 behind a slack's
    // of 1.3e-9 that moves 6.3e8.
    if (++L.polish_resumes < kSplxPolishFinishes) L.polished = 0;
    return Step::kResume;
  }
  // An error ends the run; a reinclusion would let the loop overwrite it.
  if (L.status == 0 && reinclude_dropped_variables(L.env, L.lp, &L.reinclude_attempts))
    return Step::kResume;
  // A verdict stands only with its certificate: one that fails sets aside
  // what the claim rests on, and the run goes on.
  if (L.status == 0 && primal_claim_fails(L.lp)) return Step::kResume;
  return Step::kEnd;
}

// ---- End of run ------------------------------------------------------------------------

// The primal's part of the end of a pass: the final reduced costs and the
// objective of the phase.
void final_duals(Problem *lp, bool full) {
  if (!lp->primal) return;
  Solution *sol = lp->solution;
  primal_final_reduced_costs(lp, sol->dj, full ? 0 : 1);
  if (full) sol->objval = sum_infeasibilities(lp, 1, lp->primal->phase);
}

// The unscaled re-solve (with the pricing mode and the classification
// tolerances the first pass ended with, perturbation at start off, advanced
// start on, and the end checks counted afresh), or its fallback when it ran
// out of iterations; true to start again from Set-up.  Unlike the dual, the
// fallback counts on from where the re-solve stopped, and both restarts
// invalidate the primal's work.
bool plan_restart(Loop &L) {
  Problem *lp = L.lp;
  if (splx_plan_resolve(L, nullptr)) {
    L.kept_restore_count = L.restore_count;
    L.kept_reinclude_attempts = L.reinclude_attempts;
    L.restore_count = 0;
    L.reinclude_attempts = 0;
    L.perturb_at_start = 0;
    L.advanced = 1;
    if (lp->primal) {
      L.pricing = lp->primal->pricing_mode;
      L.carried_class_tol = lp->primal->class_tol;
      L.carried_base_class_tol = lp->primal->base_class_tol;
    }
    return true;
  }
  if (splx_plan_fallback(L)) {
    L.restore_count = L.kept_restore_count;
    L.reinclude_attempts = L.kept_reinclude_attempts;
    splx_counters_take(lp->solution, L.start);
    return true;
  }
  return false;
}


// The final basis becomes the problem's start; then the last steps of the
// call, with the primal superbasis line.
void ending(Loop &L) {
  Environment *env = L.env;
  Problem *lp = L.lp;
  splx_save_run_start(env, lp, &L.status, nullptr, L.basis_built, L.progress_mark,
                      primal_state_free);
  if (lp->primal && lp->primal->partial) {
    lp_simplex_state_clear1(lp);
    lp_simplex_state_clear2(lp);
  }
  const int superbasics = lp_has_simplex_solution_stat(lp) ? lp->solution->psb.length : 0;
  splx_wind_down(env, lp, &L.status, L.first_stop, "Primal superbasis exists (%d).\n",
                 superbasics);
}

// Reduced cost of structural or range column j for the Solution's duals
// in the given phase (0.0 cost in phase 1).
double column_reduced_cost(const Problem *lp, int j, int phase) {
  const ProblemData *d = lp->data;
  const double *pi = lp->solution->pi;
  double dj = phase == 1 ? 0.0 : d->objsen * d->obj[j];
  for (int e = d->matbeg[j]; e < d->colend[j]; ++e) dj -= pi[d->matind[e]] * d->matval[e];
  return dj;
}

int current_phase(const Problem *lp) { return lp->primal->phase; }

const SimplexMethod kPrimalMethod = {
    .method = kMethodPrimal,
    .callback_where = ZLV_CB_PRIMAL,
    .state_alloc = primal_state_alloc,
    .load_params = primal_state_load_params,
    .push = primal_push,
    .phase = current_phase,
    .refactor_if_needed = primal_refactor_if_needed,
    .final_duals = final_duals,
    .log_detail = primal_log_detail,
    .log_summary = print_iteration_log,
};

}  // namespace

// ---- The loop ------------------------------------------------------------------------------

int primal_simplex(Environment *env, Problem *lp, int start_iterations, int start_phase1,
                   double start_time, int pricing, double *markowitz, int skip, int finisher,
                   int *allow) {
  // The passes after an unsettled end tighten the tolerances for the rest
  // of the call only: the loop runs on options of its own.
  RunScope run(env);
  const GeneralParamBlock *g = run_general(env);
  Loop L{};
  splx_run_begin(L, &kPrimalMethod, env, lp, start_iterations, start_phase1, start_time, pricing,
                 markowitz, skip, finisher, allow);
  L.pricing_arg = pricing;
  L.perturb_at_start = g->perturb_at_start;
  L.advanced = g->advanced_start;
  splx_run_entry(env, lp, &L.first_stop, "%d dual superbasics exist\n",
                 soln_has_dual_superbasics(lp) ? lp->solution->dsb.length : 0);
  Step step = Step::kSetup;
  for (;;) {
    switch (step) {
      case Step::kSetup:
        step = setup(L);
        continue;
      case Step::kResume:
        step = resume(L);
        continue;
      case Step::kLoop:
        step = main_loop(L);
        continue;
      case Step::kDispatch:
        step = dispatch(L, true);
        continue;
      case Step::kDispatchNoPush:
        step = dispatch(L, false);
        continue;
      case Step::kHandOver:
        primal_release_set_aside(lp);
        step = hand_over(L);
        continue;
      case Step::kChecks:
        step = checks(L);
        continue;
      case Step::kReturn:
        primal_release_set_aside(lp);
        return L.status;
      case Step::kEnd:
        break;
    }
    primal_release_set_aside(lp);
    splx_finish_pass(L);
    if (plan_restart(L)) {
      splx_restart(L, CHG_PRIMAL_WORK);
      L.polished = 0;  // the new pass's optimum is priced once more too
      L.polish_resumes = 0;
      step = Step::kSetup;
      continue;
    }
    ending(L);
    return L.status;
  }
}

// ---- The primal state ------------------------------------------------------------------------

int primal_state_alloc(Environment *env, Problem *lp) {
  const ProblemData *d = lp->data;
  const int m = d->nrows, nR = d->ncols_rng, nT = d->ncols_slk;
  PrimalSimplexState *ps = lp->primal;
  if (ps && (ps->rows_alloc != m || ps->cols_alloc != nR || ps->estimate.n != nT)) {
    primal_state_free(lp);
    ps = nullptr;
  }
  if (!ps) return create_state(env, lp, m, nR, nT);
  reset_state(env, lp, ps);
  primal_partial_free(lp);
  primal_devex_free(lp);
  primal_full_free(lp);
  primal_norms_free(lp);
  return 0;
}

void primal_state_load_params(Environment *env, Problem *lp, int pricing) {
  const GeneralParamBlock *g = run_general(env);
  const ProblemData *d = lp->data;
  SimplexState *st = lp->splx;
  PrimalSimplexState *ps = lp->primal;
  const int m = d->nrows;
  splx_load_run_params(env, lp, m);  // candidate count by the row count
  ps->phase1_target = m * g->feasibility_tol;
  ps->opt_tol = g->optimality_tol;
  ps->feas_tol = g->feasibility_tol;
  ps->base_class_tol = std::min(d->tol_primal, g->feasibility_tol);
  ps->class_tol = ps->base_class_tol;
  st->objlim = d->objsen < 0 ? -g->obj_upper_limit : g->obj_lower_limit;
  ps->pricing_mode = pricing;
}

void primal_state_free(Problem *lp) {
  if (!lp || !lp->primal) return;
  primal_partial_free(lp);
  primal_devex_free(lp);
  primal_full_free(lp);
  primal_norms_free(lp);
  PrimalSimplexState *ps = lp->primal;
  free_arrays(ps);
  void *block = ps;
  mem_free_null(&block);
  lp->primal = nullptr;
}

int primal_state_perturbed(const PrimalSimplexState *ps) { return ps && ps->perturb.active; }

void primal_state_tolerances(const PrimalSimplexState *ps, double *opt_tol, double *feas_tol) {
  *opt_tol = ps ? ps->opt_tol : 0.0;
  *feas_tol = ps ? ps->feas_tol : 0.0;
}

// ---- Pieces of the end of a run --------------------------------------------------------------

int primal_restore_tolerances(Environment *env, Problem *lp, int *count, int status) {
  PrimalSimplexState *ps = lp->primal;
  if (!ps) return 0;
  const SplxWorkingTolerances tolerances = {&ps->feas_tol,       &ps->opt_tol,
                                            &ps->phase1_opt_tol, kPrimalPhase1OptTol,
                                            &ps->base_class_tol, &ps->feas_tol,
                                            &ps->class_tol};
  if (!splx_put_back_tolerances(env, lp, tolerances, count, status)) return 0;
  ps->dj_stale = kSplxNone;
  ps->resume = 0;
  return 1;
}

namespace {

// The reduced costs of the nonbasic columns from the duals in the
// solution, signed for the side each column sits at (a free or superbasic
// column keeps the sign of its own).
void signed_reduced_costs(Problem *lp, double *dj) {
  const ProblemData *d = lp->data;
  const Solution *sol = lp->solution;
  const int nR = d->ncols_rng;
  const int *cstat = sol->cstat;
  for (int j = 0; j < nR; ++j) {
    if (cstat[j] == COL_BASIC) continue;
    const double v = column_reduced_cost(lp, j, lp->primal->phase);
    dj[j] = cstat[j] == COL_AT_UPPER ? -v : v;
  }
  // Slacks are priced from the duals of their rows.
  for (int j = nR; j < d->ncols_slk; ++j) {
    if (cstat[j] == COL_BASIC) continue;
    const int k = j - nR;
    const double v = -d->slackcoef[k] * sol->pi[d->slackrow[k]];
    dj[j] = cstat[j] == COL_AT_UPPER ? -v : v;
  }
}

}  // namespace

int primal_polish_optimality(Problem *lp, int *done, bool again) {
  PrimalSimplexState *ps = lp->primal;
  if (*done || !ps || !lp->splx || !lp->solution || lp->solstat != ZLV_STAT_OPTIMAL ||
      ps->phase != 2 || ps->perturb.active)
    return 0;
  *done = 1;
  recompute_duals_and_dj(lp);
  double tol = again ? ps->opt_tol : kSplxPolishShare * ps->opt_tol;
  if (primal_price_select(ps, lp, tol, lp->splx->colmark) < 0) {
    // Within the tolerance still, a reduced cost of the wrong sign whose
    // column can move far enough gains a visible share of the objective:
    // priced below it, the column enters.
    // Partial pricing keeps no reduced costs of the columns off its lists.
    if (ps->partial) signed_reduced_costs(lp, lp->solution->dj);
    const double doubt = lp->lu && lp->lu->valid ? splx_doubtful_reduced_cost(lp, ps->feas_tol) : 0.0;
    if (doubt == 0.0) return 0;
    tol = std::min(tol, kSplxDoubtPriceShare * doubt);
    if (primal_price_select(ps, lp, tol, lp->splx->colmark) < 0) return 0;
  }
  ps->opt_tol = tol;
  ps->dj_stale = kSplxNone;
  lp->solstat = 0;
  return 1;
}

int reinclude_dropped_variables(Environment *env, Problem *lp, int *attempts) {
  SimplexState *st = lp->splx;
  PrimalSimplexState *ps = lp->primal;
  Solution *sol = lp->solution;
  if (!st || !ps || !sol || st->repair_cnt <= st->size_level) return 0;
  if (lp->solstat != ZLV_STAT_OPTIMAL && lp->solstat != ZLV_STAT_INFEASIBLE) {
    lp_simplex_state_clear1(lp);
    lp_simplex_state_clear2(lp);
    return 0;
  }
  const ProblemData *d = lp->data;
  const double t = ps->phase == 1 ? ps->phase1_opt_tol : ps->opt_tol;
  const bool store = ps->devex || ps->steep || ps->full;
  const char *format = lp_is_scaled(lp) ? "Scaled reduced cost of dropped variable '%.255s' = %g\n"
                                        : "Reduced cost of dropped variable '%.255s' = %g\n";
  int counted = 0;
  int violations = 0;
  for (int j = 0; j < d->ncols; ++j) {
    if (st->colmark[j] != kMarkRepaired) continue;
    st->colmark[j] = kMarkNormal;
    pricing_refresh_column(lp, j);
    double dj = column_reduced_cost(lp, j, ps->phase);
    if (sol->cstat[j] == COL_AT_UPPER) {
      dj = -dj;
    } else if (sol->cstat[j] == COL_FREE) {
      dj = -std::fabs(dj);
    }
    if (store) sol->dj[j] = dj;
    ++counted;
    if (dj < -t) {
      ZLVmsg(env->warning_channel, format, column_name(env, d->colname, d->ncols, j), dj);
      ++violations;
    }
  }
  if (!splx_repair_verdict(env, lp, ps->phase, counted, violations, attempts,
                           "Dropped variables satisfy optimality criteria.\n",
                           "Attempting to reinclude dropped variables.\n")) {
    return 0;
  }
  ps->dj_stale = kSplxNone;
  ps->resume = 0;
  return 1;
}

void primal_final_reduced_costs(Problem *lp, double *dj, int fixed_only) {
  const SimplexState *st = lp->splx;
  const PrimalSimplexState *ps = lp->primal;
  Solution *sol = lp->solution;
  if (!st || !ps || !sol || !sol->cstat) return;
  const ProblemData *d = lp->data;
  const int m = d->nrows;
  const int nR = d->ncols_rng;
  int *cstat = sol->cstat;
  if (ps->partial || (lp->solstat != ZLV_STAT_OPTIMAL && !fixed_only)) {
    for (int i = 0; i < m; ++i) dj[sol->head[i]] = ps->phase == 1 ? -sol->cost_b[i] : 0.0;
    signed_reduced_costs(lp, dj);
    for (int j = 0; j < nR; ++j) {
      if (st->colmark[j] == kMarkFixed && dj[j] < 0.0 &&
          (cstat[j] == COL_AT_LOWER || cstat[j] == COL_AT_UPPER)) {
        cstat[j] = 2 - cstat[j];
        dj[j] = -dj[j];
      }
    }
    return;
  }
  for (int i = 0; i < m; ++i) dj[sol->head[i]] = 0.0;
  splx_fixed_column_status(lp, dj, fixed_only);
}
