// One iteration of the primal simplex with its recovery from numerical
// trouble.
//
// The price step asks the pricing dispatch for an entering column.  When
// none is left it does not conclude at once: it refactors when the factor
// has updates, re-admits rejected candidates, follows the residuals with
// the working tolerances, chooses the phase again and prices once more;
// only then is the basis optimal (phase 2) or the problem infeasible (the
// basis stays in phase 1).
//
// The pivot step hands the column to the ratio test and the basis change.
// A pivot that is too small rejects the column (mark 33, reduced cost 1e37)
// and the next priced column is tried, up to the candidate-retry limit of
// the pricing data; with all of them rejected the Markowitz threshold goes
// up, and either the basis is refactored (more than one update since the
// factorization, or one and a coin toss), the run falls back to phase 1, or
// the best rejected candidate is forced through.  An unbounded ray is
// believed only after the reduced cost was confirmed on fresh data.
#include "simplex/primal/primal_iteration.h"

#include <cmath>

#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "env/param.h"
#include "env/run_options.h"
#include "env/sparsebuf.h"
#include "env/workvec.h"
#include "factor/lu.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "problem/valid.h"
#include "simplex/common/loop_support.h"
#include "simplex/common/lone_pivot.h"
#include "simplex/common/ratio.h"
#include "simplex/common/ray_check.h"
#include "simplex/primal/primal_loop.h"
#include "simplex/primal/primal_state.h"
#include "simplex/run_certificate.h"
#include "simplex/simplex.h"
#include "simplex/splx_const.h"
#include "zolva.h"

namespace {

// A rejected candidate is good when its pivot and its pivot relative to the
// largest candidate entry both reach this.
constexpr double kGoodPivot = 1e-8;
// With fast finish, an unbounded ray stands without re-examination when
// the entering reduced cost is at least this large.
constexpr double kUnboundedTrustDj = 0.0005;
// The ratio test's own pivot tolerance.
constexpr double kRatioPivotTol = 1e-8;

inline int factor_updates(const Problem *lp) { return lp->lu ? lp->lu->updates : 0; }

// The basic right-hand side of the general bound path into the
// SimplexState's work array (the simple path keeps the working right-hand
// sides there).
void rebuild_rhs(Problem *lp) {
  if (lp->data->general) compute_basic_rhs(lp, lp->splx->work);
}

// Direction and direction-signed reduced cost of column j from its status.
char entering_direction(const Problem *lp, int j, double *dj) {
  const int s = lp->solution->cstat[j];
  if (s == COL_AT_LOWER) return kDirUp;
  if (s == COL_AT_UPPER) return kDirDown;
  if (*dj > 0.0) {
    *dj = -*dj;
    return kDirDown;
  }
  return kDirUp;
}

// ---- Price step: no candidate left -------------------------------------------------

// Phase 1 without a candidate: the feasibility tolerance follows the
// residuals, then a tighter classification gives new phase-1 costs and one
// more selection.  True with *column set (or an error) when the step ends
// here; false: go to the final decision.
bool retry_phase1(PrimalSimplexState *ps, Problem *lp, bool refactored, int *column) {
  if (primal_basis_feasible(lp, ps->feas_tol)) return false;
  if (!refactored) rebuild_rhs(lp);
  primal_tol_from_residual(lp, &ps->feas_tol);
  if (primal_basis_feasible(lp, ps->feas_tol)) return false;
  tolerance_tighten(&ps->class_tol);
  for (int i = 0; i < lp->data->nrows; ++i) primal_classify_basic(lp, i);
  lp->solution->objval = sum_infeasibilities(lp, 1, 1);
  recompute_duals_and_dj(lp);
  dual_tol_from_residual(lp, &ps->phase1_opt_tol);
  *column = primal_price(ps, lp);
  return *column >= 0;
}

// Phase 2 without a candidate.  Infeasible beyond the working tolerance
// (and nothing perturbed or repaired): the tolerances follow the residuals,
// the phase is chosen again and the columns priced once more.  Otherwise,
// after a refactorization or with rejected candidates re-admitted, one more
// selection; a column found then settles the optimality tolerance.
bool retry_phase2(PrimalSimplexState *ps, Problem *lp, bool refactored, bool readmitted,
                  int *column) {
  SimplexState *st = lp->splx;
  const bool plain = lp_has_simplex_data(lp) || st->repair_cnt != 0 ||
                     primal_basis_feasible(lp, ps->feas_tol);
  if (!plain) {
    const double kept = ps->feas_tol;
    if (!refactored) rebuild_rhs(lp);
    primal_tol_from_residual(lp, &ps->feas_tol);
    splx_settle_tolerance(&st->phase_count_a, kept, &ps->feas_tol);
    dual_tol_from_residual(lp, &ps->opt_tol);
    primal_set_phase(lp, ps->feas_tol, 0);
    recompute_duals_and_dj(lp);
    *column = primal_price(ps, lp);
    return *column >= 0;
  }
  if (!refactored && !readmitted) return false;
  recompute_duals_and_dj(lp);
  *column = primal_price(ps, lp);
  if (*column < 0) return false;
  const double kept = ps->opt_tol;
  dual_tol_from_residual(lp, &ps->opt_tol);
  splx_settle_tolerance(&st->phase_count_a, kept, &ps->opt_tol);
  return true;
}

// Phase 1 ended with bound violations that no column lessens: the claim is
// that the rows cannot be met, and its certificate is the duals of the
// phase-1 costs, y = B⁻ᵀ c_B (splx_farkas_holds).  True when it holds.
bool infeasibility_stands(PrimalSimplexState *ps, Problem *lp) {
  const ProblemData *d = lp->data;
  Solution *sol = lp->solution;
  if (ps->phase != 1 || !lp->lu || !lp->lu->valid) return true;
  const int m = d->nrows;
  double *y = mem_calloc_n<double>(2 * static_cast<size_t>(m) + 1);
  if (!y) return true;  // no room to check: the claim stands unchecked
  double *costs = y + m;
  for (int i = 0; i < m; ++i) costs[i] = sol->cost_b[i];
  lu_btran(lp->lu, costs, y);
  for (int i = 0; i < m; ++i) costs[i] = sol->cost_b[i];
  const bool holds = splx_farkas_holds(lp, y, costs);
  mem_free(y);
  return holds;
}

// The final decision: optimal in phase 2; in phase 1 the phase is chosen
// again, infeasible when it stays.
void final_decision(PrimalSimplexState *ps, Environment *env, Problem *lp, int *column,
                    int perturb_at_start) {
  if (ps->phase == 2) {
    lp->solstat = ZLV_STAT_OPTIMAL;
    return;
  }
  primal_set_phase(lp, ps->feas_tol, 0);
  if (ps->phase == 1) {
    lp->solstat = ZLV_STAT_INFEASIBLE;
    return;
  }
  switch_to_devex(env, lp, perturb_at_start);
  recompute_duals_and_dj(lp);
  *column = primal_price(ps, lp);
  if (*column < 0) lp->solstat = ZLV_STAT_OPTIMAL;
}

// ---- Pivot step --------------------------------------------------------------------

// Candidates rejected for numerical trouble in this pivot step and the best
// of them: until one is good (pivot and relative pivot at least 1e-8) the
// largest relative pivot, then the good one with the smallest objective
// step.
struct Rejected {
  int tried = 0;
  int best = -1;
  bool found = false;
  double best_value = -1.0;
};

void reject_column(PrimalSimplexState *ps, Problem *lp, Rejected *rej, int c, double reference,
                   double objective_step) {
  SimplexState *st = lp->splx;
  Solution *sol = lp->solution;
  ++ps->rejected_count;
  st->colmark[c] = kMarkCandidate;
  pricing_refresh_column(lp, c);
  sol->dj[c] = kSplxBasicMark;
  if (ps->retry_list && rej->tried < ps->retry_limit) ps->retry_list[rej->tried] = c;
  ++rej->tried;
  primal_price_update(ps, lp, 1, &c);

  const int row = st->after_rowvec_b;
  const double a = row >= 0 ? std::fabs(st->rowvec.values[row]) : 0.0;
  const double q = reference > 0.0 ? a / reference : 0.0;
  const bool good = a >= kGoodPivot && q >= kGoodPivot;
  if (rej->found) {
    if (good && objective_step < rej->best_value) {
      rej->best_value = objective_step;
      rej->best = c;
    }
  } else if (good) {
    rej->found = true;
    rej->best_value = objective_step;
    rej->best = c;
  } else if (q > rej->best_value) {
    rej->best_value = q;
    rej->best = c;
  }
}

// Tries candidate columns until one gives a result other than numerical
// trouble.  list null: the first candidate is c and further ones come from
// pricing; otherwise the count columns of list (the rejected candidates,
// rewritten in place as they are rejected again).  True with *result when a
// candidate settled the step.
bool try_candidates(Environment *env, Problem *lp, int c, const int *list, int count,
                    Rejected *rej, int *result) {
  PrimalSimplexState *ps = lp->primal;
  Solution *sol = lp->solution;
  for (int k = 0; k < count; ++k) {
    if (list) {
      c = list[k];
    } else if (k > 0) {
      c = primal_price(ps, lp);
      if (c < 0) return false;
    }
    sol->rayvar = c;
    lp->splx->after_rowvec_a = c;
    double dj = sol->dj[c];
    const char direction = entering_direction(lp, c, &dj);
    double reference = 0.0, objective_step = 0.0;
    const int status = primal_ratio_and_pivot(env, lp, 0, &reference, dj, direction,
                                              &objective_step);
    if (status != kStatusNumericalTrouble) {
      *result = status;
      return true;
    }
    reject_column(ps, lp, rej, c, reference, objective_step);
  }
  return false;
}

// Releases the rejected candidates of this step for a second pass with
// shifting unlimited: marks cleared, reduced costs recomputed.
void release_rejected(PrimalSimplexState *ps, Problem *lp, int tried) {
  Solution *sol = lp->solution;
  int *marks = lp->splx->colmark;
  ps->rejected_count = ps->rejected_count > tried ? ps->rejected_count - tried : 0;
  for (int k = 0; k < tried; ++k) {
    const int j = ps->retry_list[k];
    marks[j] = kMarkNormal;
    pricing_refresh_column(lp, j);
    primal_reduced_cost(lp, j, &sol->dj[j], sol->pi);
  }
  primal_price_update(ps, lp, tried, ps->retry_list);
}

// Every candidate failed: refactor (more than one update since the
// factorization, or one and a coin toss), fall back to phase 1 once per
// iteration count when the basis lost feasibility, or force the best
// candidate through.  Returns true with *result when the step ends without
// a pivot.
bool recover(Environment *env, Problem *lp, const Rejected &rej, int *result) {
  PrimalSimplexState *ps = lp->primal;
  SimplexState *st = lp->splx;
  Solution *sol = lp->solution;
  if (splx_refactor_drawn(env, lp)) {
    int status = primal_refactor_recompute(env, lp);
    // Fresh basic values may cross bounds the updated ones did not: in
    // phase 1 the costs and boxes follow them.  Priced on the old ones, a
    // 616-row LP of entries 1e-11 to 1e11 forced two slacks in and out of
    // one row by turns, each step raising the infeasibility it was to
    // lower, and never ended.
    if (status == 0 && ps->phase == 1) {
      for (int i = 0; i < lp->data->nrows; ++i) primal_classify_basic(lp, i);
      sol->objval = sum_infeasibilities(lp, 1, 1);
    }
    if (status == 0) recompute_duals_and_dj(lp);
    *result = status != 0 ? status : kStatusNumericalTrouble;
    return true;
  }
  if (ps->phase == 2 && sol->itcnt > st->last_ph1_it &&
      !primal_basis_feasible(lp, ps->feas_tol)) {
    primal_shift_sweep(&ps->perturb, lp);
    primal_set_phase(lp, ps->feas_tol, 0);
    if (ps->phase == 1) {
      st->last_ph1_it = sol->itcnt;
      *result = kStatusNumericalTrouble;
      return true;
    }
  }
  if (rej.best < 0) {
    *result = kStatusNumericalTrouble;
    return true;
  }
  const int c = rej.best;
  sol->rayvar = c;
  st->after_rowvec_a = c;
  primal_reduced_cost(lp, c, &sol->dj[c], sol->pi);
  primal_price_update(ps, lp, 1, &c);
  double dj = sol->dj[c];
  const char direction = entering_direction(lp, c, &dj);
  double reference = 0.0, objective_step = 0.0;
  *result = primal_ratio_and_pivot(env, lp, 1, &reference, dj, direction, &objective_step);
  return false;
}

// An unbounded ray is examined once more unless fast finish trusts it: fresh
// factor, duals and phase, and the entering column pivoted again when it
// still improves.
int confirm_unbounded(Environment *env, Problem *lp, int result) {
  if (lp->solstat != ZLV_STAT_UNBOUNDED) return result;
  PrimalSimplexState *ps = lp->primal;
  SimplexState *st = lp->splx;
  Solution *sol = lp->solution;
  const int c = st->after_rowvec_a;
  if (ps->phase == 2 && run_general(env)->fast_finish != 0 && c >= 0 &&
      std::fabs(sol->dj[c]) >= kUnboundedTrustDj)
    return result;

  lp->solstat = 0;
  if (factor_updates(lp) > 0) {
    const int status = primal_refactor_recompute(env, lp);
    if (status != 0) return status;
    recompute_duals_and_dj(lp);
  }
  if (ps->phase == 1) {
    const double kept = ps->phase1_opt_tol;
    dual_tol_from_residual(lp, &ps->phase1_opt_tol);
    splx_settle_phase1_tolerance(&st->phase_count_b, kept, &ps->phase1_opt_tol);
  }
  primal_set_phase(lp, ps->feas_tol, 0);
  if (ps->phase == 1 || c < 0) return kStatusNumericalTrouble;
  lu_btran(lp->lu, sol->cost_b, sol->pi);
  dual_tol_from_residual(lp, &ps->opt_tol);
  primal_reduced_cost(lp, c, &sol->dj[c], sol->pi);
  double dj = sol->dj[c];
  const char direction = entering_direction(lp, c, &dj);
  if (!(dj < -ps->opt_tol)) return kStatusNumericalTrouble;
  double reference = 0.0, objective_step = 0.0;
  return primal_ratio_and_pivot(env, lp, 0, &reference, dj, direction, &objective_step);
}

// Puts column c out of the pricing rules' reach, as a rejected candidate.
void hide_column(PrimalSimplexState *ps, Problem *lp, int c) {
  pricing_refresh_column(lp, c);
  lp->solution->dj[c] = kSplxBasicMark;
  primal_price_update(ps, lp, 1, &c);
}

// What became of the entry that blocks a ray the check refused.
enum class BlockingPivot {
  kTaken,        // pivoted on
  kNone,         // none blocks, or its pivot does not hold
  kBeyondFactor  // the basis the pivot makes does not factor (splx_pivot_basis_factors)
};

// The pivot on the entry of the ray that blocks it, when the ratio test
// passed over it as rounding beside the column: the basic column that
// reaches its bound first of those whose entry is more than the solve's
// error in its rows (splx_ray_first_block), where the pivot keeps the
// basis sound (splx_lone_pivot_holds).  A free column whose ray a row
// blocked through an entry of 1.4e-13 (3.6e-4 times a move of 4e-10,
// beside a slack's 7.9e5 in the column) had its optimum at -1.5e11.  The
// step may take the ray past the library's infinity: set aside instead,
// the column of an unbounded LP whose ray a bound of 1e9 blocked that far
// away was counted dual feasible, and the run ended near an optimum it
// does not have.  An error code in *status when it pivoted.
BlockingPivot pivot_on_blocking_entry(Environment *env, Problem *lp, int c, double dj,
                                      double sign, int *status) {
  WorkVector *alpha = &lp->splx->rowvec;
  double step = 0.0;
  const int row = splx_ray_first_block(lp, c, sign, alpha, &step);
  if (row < 0) return BlockingPivot::kNone;
  if (!splx_pivot_basis_factors(lp, row, c, alpha->values[row]))
    return BlockingPivot::kBeyondFactor;
  if (!splx_lone_pivot_holds(lp, row, c, alpha->values[row], nullptr, 0.0))
    return BlockingPivot::kNone;
  const int destination = -sign * alpha->values[row] > 0.0 ? kDestUpper : kDestLower;
  double objective_step = dj * step;
  *status = simplex_basis_change(env, lp, row, destination, c, nullptr, &objective_step, alpha,
                                 nullptr, nullptr, 0);
  return BlockingPivot::kTaken;
}

// An unbounded verdict stands only with its ray checked on the problem's
// own data (splx_primal_ray_holds).  A ray that fails the check rests on a
// reduced cost that is rounding beside its terms, or on a blocking entry
// the ratio test's thresholds passed over: the column pivots on that entry
// (pivot_on_blocking_entry), or else is set aside for the rest of the pass
// and pricing goes on with the others.  In a scaled pass, an entry whose
// pivot makes a basis the factor refuses (below its absolute tolerance in
// the scaled data) ends the pass unsettled instead, which the unscaled
// re-solve then settles: set aside, a column of the wrong sign whose only
// blocking entry was 6.8e-4 beside 2.4e11 in its row (2.5e-15 scaled) was
// left at its bound, and the run ended optimal 3.7e-4 above the optimum,
// where the column moves to -8.1e13.  True when the verdict stands (also
// for such an end, whose status then holds no verdict).
bool ray_stands(Environment *env, Problem *lp, int *status) {
  PrimalSimplexState *ps = lp->primal;
  Solution *sol = lp->solution;
  const int c = lp->splx->after_rowvec_a;
  if (c < 0 || splx_claim_provisional(ps->perturb)) return true;
  double dj = sol->dj[c];
  const double sign = entering_direction(lp, c, &dj) == kDirDown ? -1.0 : 1.0;
  if (splx_primal_ray_holds(lp, c, sign, &lp->splx->rowvec)) return true;
  lp->solstat = 0;
  const BlockingPivot blocking = pivot_on_blocking_entry(env, lp, c, dj, sign, status);
  if (blocking == BlockingPivot::kTaken) return false;
  if (blocking == BlockingPivot::kBeyondFactor && lp_is_scaled(lp)) {
    lp->solstat = kSplxUnprovenVerdict;
    return true;
  }
  lp->splx->colmark[c] = kMarkRayFailed;
  ++ps->set_aside;
  hide_column(ps, lp, c);
  return false;
}

// Range of the entering column e in its direction: the distance of a free
// or superbasic column's value to the bound it moves to, else the width of
// a box; 1e75 when nothing limits the move.
double entering_range(const Problem *lp, int e, char direction) {
  const ProblemData *d = lp->data;
  const PrimalSimplexState *ps = lp->primal;
  double lo = 0.0, up = kInfBound;
  int lk = kBoundZero, uk = kBoundInfinite;
  if (e < d->ncols_rng) {
    lo = ps->lb[e];
    up = ps->ub[e];
    lk = d->lbkind[e];
    uk = d->ubkind[e];
  }
  const Solution *sol = lp->solution;
  if (sol->cstat[e] == COL_FREE) {
    double t = 0.0;
    if (sol->psb.map) {
      const int at = sbuf_find(&sol->psb, e);
      if (at >= 0) t = sol->psb.values[at];
    }
    if (direction == kDirUp && uk != kBoundInfinite) return up - t;
    if (direction == kDirDown && lk != kBoundInfinite) return t - lo;
    return kSplxInfinity;
  }
  if (lk != kBoundInfinite && uk != kBoundInfinite) return up - lo;
  return kSplxInfinity;
}

// The ratio test of the phase for entering column e with reduced cost dj
// over range (its result in the primal state's workspace), with or
// without the lone-entry path.
int ratio_test(Environment *env, Problem *lp, char direction, double dj, double range, int e,
               bool lone_allowed) {
  PrimalSimplexState *ps = lp->primal;
  RatioTestWork *w = ps->ratio;
  WorkVector *alpha = &lp->splx->rowvec;
  w->harris_tol = ps->class_tol;
  w->pivot_tol = kRatioPivotTol;
  w->lone_allowed = lone_allowed ? 1 : 0;
  const int status = ps->phase == 1
                         ? primal_ratio_test_phase1(env, lp, w, direction, dj, range, alpha, e)
                         : primal_ratio_test(env, lp, w, direction, dj, range, alpha, e);
  w->lone_allowed = 0;
  // The path never leaves a column in trouble that the plain test settles.
  if (status == kStatusNumericalTrouble && w->lone)
    return ratio_test(env, lp, direction, dj, range, e, false);
  return status;
}

}  // namespace

// ---- Entry points ------------------------------------------------------------------

int primal_iteration(PrimalSimplexState *ps, Environment *env, Problem *lp,
                     int perturb_at_start) {
  for (int rounds = 1;; ++rounds) {
    int column = -1;
    int status = primal_price_step(ps, env, lp, &column, perturb_at_start);
    if (status != 0 || lp->solstat != 0 || column < 0) return status;
    status = primal_pivot_step(env, lp, column);
    if (status != kStatusNumericalTrouble || splx_trouble_stops(env, lp, rounds)) return status;
  }
}

int primal_price(PrimalSimplexState *ps, Problem *lp) {
  const double tol = ps->phase == 1 ? ps->phase1_opt_tol : ps->opt_tol;
  const int *marks = lp->splx->colmark;
  int c = primal_price_select(ps, lp, tol, lp->splx->colmark);
  // A rule's key of a column set aside comes back when its reduced cost is
  // recomputed: the key is put out again and the rule asked once more.
  for (int k = 0; c >= 0 && marks[c] == kMarkRayFailed && k <= ps->set_aside; ++k) {
    hide_column(ps, lp, c);
    c = primal_price_select(ps, lp, tol, lp->splx->colmark);
  }
  return c >= 0 && marks[c] == kMarkRayFailed ? -1 : c;
}

int primal_price_step(PrimalSimplexState *ps, Environment *env, Problem *lp, int *column,
                      int perturb_at_start) {
  *column = -1;
  Solution *sol = lp->solution;
  if (ps->dj_stale) recompute_duals_and_dj(lp);

  const bool phase1_done = ps->phase == 1 && sol->objval < ps->phase1_target &&
                           primal_basis_feasible(lp, ps->class_tol);
  if (!phase1_done) {
    *column = primal_price(ps, lp);
    if (*column >= 0) return 0;
  }

  // No candidate.
  bool refactored = false;
  const bool keep_factor = run_general(env)->fast_finish != 0 && simplex_within_limits(env, lp) &&
                           ps->rejected_count == 0 && ps->phase == 2;
  if (!keep_factor && factor_updates(lp) > 0) {
    const int status = primal_refactor_recompute(env, lp);
    if (status != 0) return status;
    refactored = true;
  }
  const bool readmitted = ps->rejected_count != 0;
  if (readmitted) pricing_reset_stale(lp);

  const bool found = ps->phase == 1 ? retry_phase1(ps, lp, refactored, column)
                                     : retry_phase2(ps, lp, refactored, readmitted, column);
  if (found) return 0;
  final_decision(ps, env, lp, column, perturb_at_start);
  return 0;
}

int primal_ratio_and_pivot(Environment *env, Problem *lp, int forced, double *reference,
                           double dj, char direction, double *objective_step) {
  PrimalSimplexState *ps = lp->primal;
  SimplexState *st = lp->splx;
  LuFactor *lu = lp->lu;
  const int e = st->after_rowvec_a;

  // 1. The entering column in basis coordinates.
  *objective_step = 0.0;
  splx_drop_spikes(lu);
  ColumnView view;
  colview_get(lp, e, &view);
  lu_ftran_work(lu, &view, &st->rowvec);

  // 2-4. The range of the move and the ratio test of the phase (a forced
  // step keeps the thresholds: it has no condition check).
  const double range = entering_range(lp, e, direction);
  RatioTestWork *w = ps->ratio;
  int status = ratio_test(env, lp, direction, dj, range, e, !forced);

  // 5, 6. The test's verdict.
  int row = -1;
  int verdict = 0;
  for (;;) {
    *reference = w->max_mag;
    *objective_step = w->obj_change;
    row = w->result;
    st->after_rowvec_b = row;
    if (splx_ratio_verdict(lp, status, forced, &verdict)) return verdict;
    if (row < 0 || forced) break;

    // 7. The pivot test.  A choice of the lone-entry path that makes a
    // poorly conditioned basis gives way to the test's plain verdict.
    st->after_rowvec_a = e;
    const double pivot = st->rowvec.values[row];
    if (w->lone) {
      const double sign = direction == kDirDown ? -1.0 : 1.0;
      if (splx_ray_reach(lp, e, &st->rowvec, w->step) < kInfBound &&
          splx_ray_entry_blocks(lp, e, sign, &st->rowvec, row) &&
          splx_lone_pivot_holds(lp, row, e, pivot, nullptr, 0.0))
        break;
      splx_drop_spikes(lu);
      status = ratio_test(env, lp, direction, dj, range, e, false);
      continue;
    }
    int cond = 0;
    lu_check_condition(lp, std::fabs(pivot), 0, &cond);
    if (cond == 0) break;
    splx_drop_spikes(lu);
    return cond;
  }

  // With fast finish a step that takes the objective past its limit is
  // recorded without pivoting (the loop then stops).
  if (row >= 0 && !forced) {
    if (splx_stop_at_objective_limit(env, lp, ps->phase, ps->perturb, *objective_step, false)) {
      return 0;
    }
  }

  // 8, 9. The basis change.
  status = simplex_basis_change(env, lp, row, w->leave_dest, e, nullptr, objective_step,
                                &st->rowvec, nullptr, nullptr, 0);
  if (status != 0) splx_drop_spikes(lu);
  return status;
}

int primal_pivot_step(Environment *env, Problem *lp, int c) {
  PrimalSimplexState *ps = lp->primal;
  PerturbationRecord &perturb = ps->perturb;
  const int saved_limit = perturb.shift_limit;
  const int count = ps->retry_limit > 0 ? ps->retry_limit : 1;

  Rejected rej;
  int result = 0;
  bool settled = try_candidates(env, lp, c, nullptr, count, &rej, &result);
  if (!settled) {
    splx_raise_markowitz(env, lp, &lp->primal->estimate);
    // Shifting may have run out: release the rejected candidates and try
    // them again with shifting unlimited.
    const int tried = rej.tried < ps->retry_limit ? rej.tried : ps->retry_limit;
    if (rej.found && perturb.shift_enabled && perturb.shift_count >= perturb.shift_limit &&
        ps->retry_list && tried > 0) {
      release_rejected(ps, lp, tried);
      perturb.shift_limit = kSplxNone;
      rej = Rejected{};
      settled = try_candidates(env, lp, -1, ps->retry_list, tried, &rej, &result);
      if (!settled) splx_raise_markowitz(env, lp, &lp->primal->estimate);
    }
    perturb.shift_limit = saved_limit;
    if (!settled && recover(env, lp, rej, &result)) return result;
  }
  perturb.shift_limit = saved_limit;
  result = confirm_unbounded(env, lp, result);
  if (lp->solstat == ZLV_STAT_UNBOUNDED) {
    int status = -1;
    if (!ray_stands(env, lp, &status)) return status >= 0 ? status : kStatusNumericalTrouble;
  }
  return result;
}

bool primal_claim_fails(Problem *lp) {
  PrimalSimplexState *ps = lp->primal;
  if (!ps || !lp->splx || !lp->solution || lp->solstat != ZLV_STAT_INFEASIBLE ||
      splx_claim_provisional(ps->perturb) || infeasibility_stands(ps, lp)) {
    return false;
  }
  // Multipliers that fail their check rest on a column whose phase-1
  // reduced cost fell below the pricing tolerance, or on violations that are
  // the rounding of the terms of the basic values: first the columns are
  // priced with a tighter tolerance; once that is at its floor, the
  // violations are set aside (counted feasible for the rest of the pass; the
  // end of the run judges the point they leave).
  lp->solstat = 0;
  if (splx_tighten_for_claim(&ps->phase1_opt_tol, &ps->claim_retries)) return true;
  const Solution *sol = lp->solution;
  for (int i = 0; i < lp->data->nrows; ++i) {
    if (sol->cost_b[i] == 0.0) continue;
    ps->position_marks[i] = kMarkRayFailed;
    ++ps->positions_aside;
  }
  return true;
}

void primal_release_set_aside_columns(Problem *lp) {
  PrimalSimplexState *ps = lp->primal;
  if (!ps || ps->set_aside == 0 || !lp->splx) return;
  int *marks = lp->splx->colmark;
  for (int j = 0; j < lp->data->ncols_slk; ++j) {
    if (marks[j] != kMarkRayFailed) continue;
    marks[j] = kMarkNormal;
    pricing_refresh_column(lp, j);
  }
  ps->set_aside = 0;
  ps->dj_stale = kSplxNone;
}

void primal_release_set_aside(Problem *lp) {
  PrimalSimplexState *ps = lp->primal;
  if (!ps) return;
  if (ps->positions_aside > 0) {
    for (int i = 0; i < ps->rows_alloc; ++i) ps->position_marks[i] = kMarkNormal;
    ps->positions_aside = 0;
  }
  if (ps->set_aside == 0 || !lp->splx || !lp->solution) return;
  int *marks = lp->splx->colmark;
  Solution *sol = lp->solution;
  for (int j = 0; j < lp->data->ncols_slk; ++j) {
    if (marks[j] != kMarkRayFailed) continue;
    marks[j] = kMarkNormal;
    pricing_refresh_column(lp, j);
    primal_reduced_cost(lp, j, &sol->dj[j], sol->pi);
    primal_price_update(ps, lp, 1, &j);
  }
  ps->set_aside = 0;
}
