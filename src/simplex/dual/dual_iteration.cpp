// One iteration of the dual simplex with its recovery from numerical trouble.
//
// The price step picks the leaving row; when none is left it settles the
// tolerances, the phase and finally the solution status (1 optimal, 2 the
// basis stays dual infeasible at the end of phase 1).  The pivot step runs
// the dual ratio test and the basis change.  A pivot that is too small makes
// the row rejected (mark 33) and the next priced row is tried, up to the
// candidate count of the dual state; when all of them fail, the Markowitz
// threshold goes up and either the basis is refactored (when the factor has
// updates) or the best candidate is forced through.  Numerical trouble
// (kStatusNumericalTrouble) makes dual_iteration price again; it never leaves this file.
#include "simplex/dual/dual_iteration.h"

#include <algorithm>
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
#include "simplex/dual/dual_phase1.h"
#include "simplex/dual/dual_pricing.h"
#include "simplex/dual/dual_state.h"
#include "simplex/common/loop_support.h"
#include "simplex/common/lone_pivot.h"
#include "simplex/common/perturb.h"
#include "simplex/common/ratio.h"
#include "simplex/common/ray_check.h"
#include "simplex/simplex.h"
#include "simplex/splx_const.h"
#include "zolva.h"

namespace {

// A rejected candidate is good when its pivot and its pivot relative to the
// largest pivot-row entry both reach this.
constexpr double kGoodPivot = 1e-8;
// An exact zero pivot that is forced through is used as this value.
constexpr double kForcedZeroPivot = 1e-13;
// With fast finish, an unbounded dual stands without re-examination when the
// leaving infeasibility is at least this.
constexpr double kUnboundedTrustInfeas = 0.0005;
// A re-examined unbounded dual whose leaving row is no longer infeasible by
// more than this share of the feasibility tolerance prices again.
constexpr double kStillInfeasibleShare = 0.9999999999;
// Unbounded duals examined once more in a pass; later ones go straight to
// the Farkas check of their leaving row (primal_infeasibility_stands).
// The examination may find the fresh reduced costs dual infeasible and
// return to phase 1, and phase 1 may lead back to the same unbounded
// dual: a row of four columns with entries from 1e-4 to 4e4 went round
// phase 1 and phase 2 in five iterations without end.
constexpr int kUnboundedReexams = 3;

constexpr int kStatusOptimal = ZLV_STAT_OPTIMAL;
constexpr int kStatusDualInfeasible = ZLV_STAT_INFEASIBLE;
constexpr int kStatusDualUnbounded = ZLV_STAT_UNBOUNDED;

inline int factor_updates(const Problem *lp) { return lp->lu ? lp->lu->updates : 0; }

// Position of basis position row in the dual-superbasic buffer, or -1.
int dual_superbasic_entry(const Solution *sol, int row) {
  const SparseBuffer &dsb = sol->dsb;
  if (dsb.length <= 0 || !dsb.map) return -1;
  return sbuf_find(&dsb, row);
}

// The basic right-hand side of the phase into the SimplexState's work array
// (phase 1: the phase-1 values; phase 2: only on the general bound path, the
// simple path keeps the right-hand sides there).
void recompute_rhs(Problem *lp) {
  if (lp->dual->phase == 1)
    dual_phase1_rhs(lp, lp->splx->work);
  else if (lp->data->general)
    compute_basic_rhs(lp, lp->splx->work);
}

int recompute_basic_values(Problem *lp) {
  recompute_rhs(lp);
  return splx_refresh_basic_solution(lp);
}

// Refactorization with fresh duals, reduced costs and basic values.
int refactor_and_recompute(Environment *env, Problem *lp) {
  const int status = dual_refactor_recompute(env, lp);
  if (status != 0) return status;
  return recompute_basic_values(lp);
}

bool select_row(DualSimplexState *ds, Problem *lp, int *row, int *other) {
  *row = -1;
  *other = -1;
  return dual_price_select(ds, lp, ds->row_marks, row, other) != 0;
}

// ---- Price step: no candidate left -------------------------------------------------

// Phase 2, dual feasible, nothing perturbed or repaired: the optimality and
// feasibility tolerances follow the residuals before the last selection.
bool settle_phase2_tolerances(DualSimplexState *ds, Problem *lp, int *row, int *other,
                              int *status) {
  SimplexState *st = lp->splx;
  const double kept = ds->opt_tol;
  dual_tol_from_residual(lp, &ds->opt_tol);
  splx_settle_tolerance(&st->phase_count_a, kept, &ds->opt_tol);
  const bool general = lp->data->general != 0;
  if (general) compute_basic_rhs(lp, st->work);
  primal_tol_from_residual(lp, &ds->feas_tol);
  // The residual reads the work array and leaves it: phase 2 keeps it.
  dual_choose_phase(lp, ds->opt_tol, 0, general);
  *status = splx_refresh_basic_solution(lp);
  if (*status != 0) return true;
  return select_row(ds, lp, row, other);
}

// Phase 2 after a refactorization or with rejected rows released: fresh basic
// values and one more selection; a row found now settles the feasibility
// tolerance.
bool retry_phase2(DualSimplexState *ds, Problem *lp, int *row, int *other, int *status) {
  *status = recompute_basic_values(lp);
  if (*status != 0) return true;
  if (!select_row(ds, lp, row, other)) return false;
  const double kept = ds->feas_tol;
  primal_tol_from_residual(lp, &ds->feas_tol);
  splx_settle_tolerance(&lp->splx->phase_count_a, kept, &ds->feas_tol);
  return true;
}

// Phase 1 not yet dual feasible within the optimality tolerance: after a
// residual-based raise that does not help, a tighter phase-1 tolerance gives
// new phase-1 costs and values and one more selection.  Returns true when
// the step ends (a row found or an error).
bool retry_phase1(DualSimplexState *ds, Problem *lp, int *row, int *other, int *status) {
  if (dual_is_dual_feasible(lp, ds->opt_tol)) return false;
  dual_tol_from_residual(lp, &ds->opt_tol);
  if (dual_is_dual_feasible(lp, ds->opt_tol)) return false;
  tolerance_tighten(&ds->phase1_tol);
  const int N = lp->data->ncols_slk;
  for (int j = 0; j < N; ++j) dual_phase1_costs(lp, j, ds->phase1_tol);
  dual_phase1_rhs(lp, lp->splx->work);
  *status = splx_refresh_basic_solution(lp);
  if (*status != 0) return true;
  primal_tol_from_residual(lp, &ds->phase1_feas_tol);
  return select_row(ds, lp, row, other);
}

// ---- Checks of the verdicts --------------------------------------------------------

// Column j dual infeasible beyond tol, as dual_is_dual_feasible judges it.
bool dual_infeasible(const Problem *lp, int j, double tol) {
  const Solution *sol = lp->solution;
  const int mark = lp->splx->colmark[j];
  if (sol->cstat[j] == COL_BASIC || mark == kMarkFixed || mark == kMarkRayFailed) return false;
  const bool free_col = j < lp->data->ncols_rng && lp->data->general && sol->cstat[j] == COL_FREE;
  return free_col ? std::fabs(sol->dj[j]) > tol : sol->dj[j] < -tol;
}

// Phase 1 ended with the basis still dual infeasible: the claim is that no
// finite optimum exists, and its certificate is the point of the phase-1
// problem, the phase-1 values of the nonbasic columns and the basic values
// they give, a direction with A d = 0 that keeps every bound and lowers the
// objective (splx_ray_holds).  A direction that fails its check on the
// problem's data rests on an edge that an entry below the thresholds
// blocks, or on reduced costs whose wrong sign is the rounding of their
// terms: first the rows are priced with a tighter phase-1 tolerance; once
// that is spent, the columns of the claim are set aside (counted dual
// feasible for the rest of the pass; the end of the run judges the point
// they leave).  True when the claim stands; an error code in *status.
bool dual_infeasibility_stands(Problem *lp, int *status) {
  DualSimplexState *ds = lp->dual;
  const Solution *sol = lp->solution;
  const ProblemData *d = lp->data;
  if (ds->phase != 1) return true;
  *status = recompute_basic_values(lp);
  if (*status != 0) return true;
  double *dir = mem_calloc_n<double>(static_cast<size_t>(d->ncols_next) + 1);
  if (!dir) return true;  // no room to check: the claim stands unchecked
  for (int j = 0; j < d->ncols_slk; ++j) {
    if (sol->cstat[j] != COL_BASIC) dir[j] = ds->phase1_value[j];
  }
  for (int i = 0; i < d->nrows; ++i) dir[sol->head[i]] = sol->x_b[i];
  const bool holds = splx_ray_holds(lp, dir);
  mem_free(dir);
  if (holds) return true;
  if (splx_tighten_for_claim(&ds->phase1_feas_tol, &ds->claim_retries)) return false;
  int marked = 0;
  for (int j = 0; j < d->ncols_slk; ++j) {
    if (!dual_infeasible(lp, j, ds->opt_tol)) continue;
    lp->splx->colmark[j] = kMarkRayFailed;
    ++marked;
  }
  ds->set_aside_cols += marked;
  return marked == 0;  // nothing left to set aside: the claim stands unchecked
}

// A dual without a blocking column claims that the rows cannot be met:
// its certificate is the leaving row of the basis inverse, a combination of
// the rows that no point within the bounds satisfies (splx_farkas_holds).
// A combination that fails its check on the problem's data rests on an
// infeasibility that is the rounding of the terms of the basic value, or on
// a column the ratio test's thresholds passed over: the position is set
// aside (pricing skips it for the rest of the pass; the end of the run
// judges the point it leaves) and the Markowitz threshold goes up for the
// factorizations to come.  True when the claim stands.
bool primal_infeasibility_stands(Environment *env, Problem *lp) {
  DualSimplexState *ds = lp->dual;
  const int row = ds->claim_row;
  const int m = lp->data->nrows;
  if (row < 0 || row >= m || !lp->lu || !lp->lu->valid) return true;
  double *y = mem_calloc_n<double>(2 * static_cast<size_t>(m) + 1);
  if (!y) return true;  // no room to check: the claim stands unchecked
  lu_solve_entering(lp->lu, row, &ds->rho);
  for (int k = 0; k < ds->rho.length; ++k) y[ds->rho.index[k]] = ds->rho.values[k];
  double *unit = y + m;  // yᵀB is the unit vector of the leaving position
  unit[row] = 1.0;
  const bool holds = splx_farkas_holds(lp, y, unit);
  mem_free(y);
  if (holds) return true;
  ds->row_marks[row] = kMarkRayFailed;
  ++ds->set_aside_rows;
  splx_raise_markowitz(env, lp, &ds->estimate);
  return false;
}

// The final decision when pricing finds nothing: optimal in phase 2; in
// phase 1 the phase is chosen again, dual infeasible when it stays.
int final_decision(Environment *env, DualSimplexState *ds, Problem *lp, int *row, int *other) {
  if (ds->phase != 1) {
    lp->solstat = kStatusOptimal;
    return 0;
  }
  dual_choose_phase(lp, ds->opt_tol, 0);
  if (ds->phase == 1) {
    lp->solstat = kStatusDualInfeasible;
    return 0;
  }
  dual_switch_steepest_edge(env, lp);
  const int status = recompute_basic_values(lp);
  if (status != 0) return status;
  if (!select_row(ds, lp, row, other)) lp->solstat = kStatusOptimal;
  return 0;
}

// ---- Pivot step ------------------------------------------------------------------

// The leaving row that was pivoted on last, for the re-examination of an
// unbounded dual.
struct LastLeaving {
  int row = -1;
  double infeasibility = 0.0;
};

// Rows rejected for numerical trouble in this pivot step and the best of
// them: the largest step among the good ones, until one is good the largest
// pivot relative to the row.
struct Rejected {
  int tried = 0;
  int best = -1;
  bool good = false;
  double best_step = 0.0;
  double best_ratio = 0.0;
};

void reject_row(DualSimplexState *ds, Rejected *rej, int row, double step) {
  ++ds->rejected_rows;
  ds->row_marks[row] = kMarkCandidate;
  if (ds->tried_rows && rej->tried < ds->cand_count) ds->tried_rows[rej->tried++] = row;

  const RatioTestWork *w = ds->ratio;
  const double p = w->pivot_mag;
  const double q = w->max_mag > 0.0 ? p / w->max_mag : 0.0;
  const bool good = p >= kGoodPivot && q >= kGoodPivot;
  if (good) {
    if (!rej->good || step > rej->best_step) {
      rej->good = true;
      rej->best = row;
      rej->best_step = step;
      rej->best_ratio = q;
    }
  } else if (!rej->good && (rej->best < 0 || q > rej->best_ratio)) {
    rej->best = row;
    rej->best_step = step;
    rej->best_ratio = q;
  }
}

// A column chosen by pricing instead of a row moves to a bound; the step is
// the change of the phase objective.  A move never takes an infinite bound
// as the column's value: a free superbasic column goes to zero and stays
// free, and a column whose chosen bound is infinite (a superbasic column
// whose status names the bound it left) goes to its finite one.
int column_move(Environment *env, Problem *lp, int c) {
  const ProblemData *d = lp->data;
  const Solution *sol = lp->solution;
  const int s = sol->cstat[c];
  const double dj = sol->dj[c];
  const bool structural = c < d->ncols_rng;
  const bool lower_finite = !structural || d->lb[c] > -kInfBound;
  const bool upper_finite = structural && d->ub[c] < kInfBound;
  int target;
  double step;
  if (s != COL_FREE) {
    target = 2 - s;
    step = -dj;
  } else if (!lower_finite && !upper_finite) {
    target = kDestFree;
    step = dj;
  } else if (!upper_finite) {
    target = kDestLower;
    step = dj;
  } else if (dj < 0.0) {
    target = kDestUpper;
    step = -dj;
  } else if (lower_finite) {
    target = kDestLower;
    step = dj;
  } else {
    target = kDestUpper;
    step = -dj;
  }
  if (target == kDestUpper && !upper_finite) target = lower_finite ? kDestLower : kDestFree;
  if (target == kDestLower && !lower_finite) target = upper_finite ? kDestUpper : kDestFree;
  return simplex_basis_change(env, lp, -1, target, c, nullptr, &step, nullptr, nullptr, nullptr,
                              0);
}

// Tries candidate rows until one gives a result other than numerical
// trouble.  list null: the first candidate is (row, other) from pricing and
// further ones come from pricing; otherwise the count rows of list (the
// tried rows, rewritten in place as they are rejected again).  Returns true
// with *result when a candidate settled the step.
bool try_candidates(Environment *env, Problem *lp, int row, int other, const int *list, int count,
                    Rejected *rej, int *result, LastLeaving *last) {
  DualSimplexState *ds = lp->dual;
  Solution *sol = lp->solution;
  for (int k = 0; k < count; ++k) {
    if (list) {
      row = list[k];
      other = -1;
    } else if (k > 0 && !select_row(ds, lp, &row, &other)) {
      return false;
    }
    if (row < 0) {
      if (other < 0) return false;
      *result = column_move(env, lp, other);
      return true;
    }
    sol->rayvar = sol->head[row];
    char direction;
    double infeasibility;
    dual_leaving_info(lp, row, &direction, &infeasibility, nullptr);
    double step = 0.0;
    const int status = dual_ratio_and_pivot(env, lp, row, 0, infeasibility, direction, &step);
    last->row = row;
    last->infeasibility = infeasibility;
    if (status != kStatusNumericalTrouble) {
      *result = status;
      return true;
    }
    reject_row(ds, rej, row, step);
  }
  return false;
}

// Every candidate failed: refactor (more than one update since the
// factorization, or one and a coin toss), fall back to phase 1 after
// shifting the dual infeasible costs, or force the best candidate through.
// Returns true with *result when the step ends without a pivot.
bool recover(Environment *env, Problem *lp, const Rejected &rej, int *result, LastLeaving *last) {
  DualSimplexState *ds = lp->dual;
  SimplexState *st = lp->splx;
  Solution *sol = lp->solution;
  if (splx_refactor_drawn(env, lp)) {
    const int status = refactor_and_recompute(env, lp);
    *result = status != 0 ? status : kStatusNumericalTrouble;
    return true;
  }
  if (ds->phase == 2 && sol->itcnt > st->last_ph1_it && !dual_is_dual_feasible(lp, ds->opt_tol)) {
    dual_shift_sweep(&ds->perturb, lp);
    dual_choose_phase(lp, ds->opt_tol, 0);
    if (ds->phase == 1) {
      st->last_ph1_it = sol->itcnt;
      *result = kStatusNumericalTrouble;
      return true;
    }
  }
  if (rej.best < 0) {
    *result = kStatusNumericalTrouble;
    return true;
  }
  char direction;
  double infeasibility;
  dual_leaving_info(lp, rej.best, &direction, &infeasibility, nullptr);
  last->row = rej.best;
  last->infeasibility = infeasibility;
  double step = 0.0;
  *result = dual_ratio_and_pivot(env, lp, rej.best, 1, infeasibility, direction, &step);
  return false;
}

// The dual ratio test of the phase for the leaving row whose inverse row
// and (empty) pivot row the dual state holds, with or without the
// lone-entry path; its result stays in the state's workspace.
int ratio_test(Problem *lp, char direction, double infeasibility, double max_step,
               bool lone_allowed) {
  DualSimplexState *ds = lp->dual;
  RatioTestWork *w = ds->ratio;
  w->harris_tol = ds->phase1_tol;
  w->pivot_tol = kSplxPivotTol;
  w->lone_allowed = lone_allowed ? 1 : 0;
  int status;
  if (ds->phase == 1) {
    status = dual_ratio_test_phase1(w, lp, direction, infeasibility, max_step, &ds->rho,
                                    &ds->pivot_row);
  } else {
    w->flip_switch = lp->data->general && ds->flip_switch ? 1 : 0;
    status = dual_ratio_test(w, lp, direction, infeasibility, max_step, &ds->rho, &ds->pivot_row);
  }
  w->lone_allowed = 0;
  // The path never leaves a row in trouble that the plain test settles.
  if (status == kStatusNumericalTrouble && w->lone)
    return ratio_test(lp, direction, infeasibility, max_step, false);
  return status;
}

// A forced pivot that is exactly 0 is taken as kForcedZeroPivot (listed in
// the column's index when it was not).
void force_zero_pivot(WorkVector *alpha, int row) {
  alpha->values[row] = kForcedZeroPivot;
  if (alpha->count < 0) return;
  for (int k = 0; k < alpha->count; ++k) {
    if (alpha->index[k] == row) return;
  }
  alpha->index[alpha->count++] = row;
}

// An unbounded dual is examined once more unless fast finish trusts it or
// the pass has examined kUnboundedReexams already: fresh factor and values,
// the phase chosen again, and the leaving row pivoted on again when it is
// still infeasible.  An unbounded dual that stands is judged by the Farkas
// check of its leaving row in either case.
int confirm_unbounded(Environment *env, Problem *lp, int result, const LastLeaving &last) {
  if (lp->solstat != kStatusDualUnbounded) return result;
  DualSimplexState *ds = lp->dual;
  SimplexState *st = lp->splx;
  if (ds->phase == 2 && run_general(env)->fast_finish != 0 &&
      last.infeasibility >= kUnboundedTrustInfeas)
    return result;
  if (ds->unbounded_reexams >= kUnboundedReexams) return result;
  ++ds->unbounded_reexams;

  lp->solstat = 0;
  if (factor_updates(lp) > 0) {
    const int status = refactor_and_recompute(env, lp);
    if (status != 0) return status;
  }
  const int phase_before = ds->phase;
  if (phase_before == 1) {
    const double kept = ds->phase1_feas_tol;
    primal_tol_from_residual(lp, &ds->phase1_feas_tol);
    splx_settle_phase1_tolerance(&st->phase_count_b, kept, &ds->phase1_feas_tol);
  }
  dual_choose_phase(lp, ds->opt_tol, 0);
  if (ds->phase == 1) return kStatusNumericalTrouble;
  if (phase_before == 1) {
    // The basic values are still those of the phase-1 problem.
    const int status = splx_refresh_basic_solution(lp);
    if (status != 0) return status;
  }
  primal_tol_from_residual(lp, &ds->feas_tol);
  char direction;
  double infeasibility;
  dual_leaving_info(lp, last.row, &direction, &infeasibility, nullptr);
  if (infeasibility <= kStillInfeasibleShare * ds->feas_tol) return kStatusNumericalTrouble;
  double step = 0.0;
  return dual_ratio_and_pivot(env, lp, last.row, 0, infeasibility, direction, &step);
}

// The change of the dual objective a phase-2 step of change makes for
// sure: up to the break point of a column without a box that the step
// leaves dual infeasible (dual_ratio_unboxed_passed), the share that
// break point takes of the step, less what the boxed columns it passes
// without a flip hide over their ranges (dual_ratio_unflipped_loss).
// Measured only where a fast finish may stop at the objective limit, and
// where the change takes the objective past it.
double sure_change(Environment *env, Problem *lp, char direction, int entering, double change) {
  DualSimplexState *ds = lp->dual;
  RatioTestWork *w = ds->ratio;
  if (run_general(env)->fast_finish <= 0 || !(w->step > 0.0) || w->step >= kSplxInfinity)
    return change;
  const double after = lp->solution->objval + lp->data->objsen * change;
  if (!splx_objective_past_limit(lp, after, true)) return change;
  const double r =
      dual_ratio_unboxed_passed(lp, &ds->pivot_row, direction, w->step, entering, false);
  const double sure = r < w->step ? change * std::max(r, 0.0) / w->step : change;
  if (!splx_objective_past_limit(lp, lp->solution->objval + lp->data->objsen * sure, true))
    return sure;
  // The basis change lists the flips again: sorted here, they tell the
  // columns the step moves from those it leaves.
  int flips = 0;
  if (ds->phase == 2 && ds->flips.index) {
    flips = ratio_work_flip_list(w, ds->flips.index);
    std::sort(ds->flips.index, ds->flips.index + flips);
  }
  return sure - dual_ratio_unflipped_loss(lp, &ds->pivot_row, direction, w->step, entering,
                                          ds->flips.index, flips);
}

}  // namespace

// ---- Entry points ------------------------------------------------------------------

int dual_iteration(DualSimplexState *, Environment *env, Problem *lp) {
  for (int rounds = 1;; ++rounds) {
    int row = -1, other = -1;
    int status = dual_price_step(env, lp, &row, &other);
    if (status != 0 || lp->solstat != 0) return status;
    status = dual_pivot_step(env, lp, row, other);
    if (status != kStatusNumericalTrouble || splx_trouble_stops(env, lp, rounds)) return status;
  }
}

int dual_price_step(Environment *env, Problem *lp, int *row, int *other) {
  *row = -1;
  *other = -1;
  DualSimplexState *ds = lp->dual;
  SimplexState *st = lp->splx;
  Solution *sol = lp->solution;
  int status = 0;

  const bool phase1_done = ds->phase == 1 && sol->objval < ds->phase1_stop &&
                           dual_is_dual_feasible(lp, ds->phase1_tol);
  if (!phase1_done) {
    if (ds->refresh_request != 0 && ds->refresh_hold == 0) {
      ds->refresh_request = 0;
      ds->refresh_hold = 0;
      if (ds->phase == 1)
        dual_phase1_rhs(lp, st->work);
      else if (lp->data->general && sol->itcnt > 0)
        compute_basic_rhs(lp, st->work);
      status = splx_refresh_basic_solution(lp);
      if (status != 0) return status;
    }
    if (select_row(ds, lp, row, other)) return 0;
  }

  // No candidate.
  bool refactored = false;
  const bool rows_rejected = ds->rejected_rows > 0;
  const bool keep_factor = run_general(env)->fast_finish != 0 && simplex_within_limits(env, lp) &&
                           !rows_rejected && ds->phase == 2;
  if (!keep_factor && factor_updates(lp) > 0) {
    status = dual_refactor_recompute(env, lp);
    if (status != 0) return status;
    refactored = true;
  }
  if (rows_rejected) pricing_reset_stale(lp);

  if (ds->phase == 2) {
    const bool plain = !ds->perturb.active && st->repair_cnt == 0 &&
                       dual_is_dual_feasible(lp, ds->opt_tol);
    if (plain) {
      if (settle_phase2_tolerances(ds, lp, row, other, &status)) return status;
    } else if (refactored || rows_rejected) {
      if (retry_phase2(ds, lp, row, other, &status)) return status;
    }
  } else if (retry_phase1(ds, lp, row, other, &status)) {
    return status;
  }
  return final_decision(env, ds, lp, row, other);
}

void dual_leaving_info(Problem *lp, int row, char *direction, double *infeasibility,
                       double *bound_value) {
  const Solution *sol = lp->solution;
  const bool phase1 = lp->dual->phase == 1;
  const double x = sol->x_b[row];
  const double lb = sol->lb_b[row];
  const double ub = sol->ub_b[row];
  *infeasibility = 0.0;
  if (bound_value) *bound_value = kSplxInfinity;

  const int entry = dual_superbasic_entry(sol, row);
  if (entry >= 0) {
    const double b = sol->dsb.values[entry];
    if (bound_value) *bound_value = b < 0.0 ? -b : b;
    if (!phase1) {
      if (b < 0.0) {
        const double diff = x - ub;
        *direction = diff > 0.0 ? kDirDown : kDirUp;
        *infeasibility = std::fabs(diff);
      } else {
        const double diff = lb - x;
        *direction = diff > 0.0 ? kDirUp : kDirDown;
        *infeasibility = std::fabs(diff);
      }
      return;
    }
  } else if (!phase1) {
    if (x >= lb) {
      *direction = kDirDown;
      *infeasibility = x - ub;
    } else {
      *direction = kDirUp;
      *infeasibility = lb - x;
    }
    return;
  }
  *direction = x >= 0.0 ? kDirDown : kDirUp;
  *infeasibility = std::fabs(x);
}

int dual_ratio_and_pivot(Environment *env, Problem *lp, int row, int forced, double infeasibility,
                         char direction, double *step) {
  DualSimplexState *ds = lp->dual;
  SimplexState *st = lp->splx;
  Solution *sol = lp->solution;
  const ProblemData *d = lp->data;
  LuFactor *lu = lp->lu;

  // 1. Where the leaving variable goes, and how far the dual may move.
  int target = direction == kDirUp ? kDestLower : kDestUpper;
  double max_step = kSplxInfinity;
  const int entry = dual_superbasic_entry(sol, row);
  if (entry >= 0) {
    const double b = sol->dsb.values[entry];
    if (b < 0.0) {
      target = kDestUpper;
      if (direction == kDirUp) max_step = -b;
    } else {
      target = kDestLower;
      if (direction == kDirDown) max_step = b;
    }
    if (sol->head[row] >= d->ncols_slk) target = kDestLower;
  }

  // 2-4. Inverse row, pivot row and the ratio test of the phase (a forced
  // step keeps the thresholds: it has no condition check).
  splx_drop_spikes(lu);
  lu_solve_entering(lu, row, &ds->rho);
  pvec_clear(&ds->pivot_row);
  RatioTestWork *w = ds->ratio;
  int status = ratio_test(lp, direction, infeasibility, max_step, !forced);

  WorkVector *alpha = nullptr;
  int q = -1;
  double change = 0.0;
  for (;;) {
    // 5. The test's verdict; the step also tells a rejected row's rank.
    *step = w->step;
    int verdict = 0;
    if (splx_ratio_verdict(lp, status, forced, &verdict)) return verdict;

    // 6. Entering column and step; with fast finish a step that takes the
    // objective past its limit is recorded without pivoting.  A step that
    // leaves a column without a box dual infeasible gains for sure only
    // what it gains up to that column's break point (at least its share of
    // the whole change: the gain along the step is concave).
    q = w->result;
    change = w->obj_change;
    const double sure = sure_change(env, lp, direction, q, change);
    if (!forced && dual_limit_stands(lp, sure) &&
        splx_stop_at_objective_limit(env, lp, ds->phase, ds->perturb, sure, true)) {
      return 0;
    }
    if (q < 0) break;

    // 7. The entering column in basis coordinates and the pivot test.  A
    // choice of the lone-entry path that makes a poorly conditioned basis
    // gives way to the test's plain verdict.
    alpha = &st->rowvec;
    dual_entering_ftran(ds, alpha, lp, q, &ds->rho, &ds->pivot_row);
    const double p = alpha->values[row];
    if (forced) {
      if (p == 0.0) force_zero_pivot(alpha, row);
      break;
    }
    st->after_rowvec_b = row;
    st->after_rowvec_a = q;
    if (w->lone) {
      if (splx_ray_reach(lp, q, alpha, infeasibility / p) < kInfBound &&
          splx_lone_pivot_holds(lp, row, q, p, &ds->rho, infeasibility))
        break;
      splx_drop_spikes(lu);
      status = ratio_test(lp, direction, infeasibility, max_step, false);
      alpha = nullptr;
      continue;
    }
    int cond = 0;
    lu_check_condition(lp, std::fabs(p), 0, &cond);
    if (cond != 0) {
      splx_drop_spikes(lu);
      return cond;
    }
    if (std::fabs(p) < kSplxPivotTol) {
      splx_drop_spikes(lu);
      return kStatusNumericalTrouble;
    }
    break;
  }

  // 8. The basis change, with the bound flips of the phase-2 test.
  PackedVector *flips = nullptr;
  if (ds->phase == 2 && ds->flips.index) {
    ds->flips.length = ratio_work_flip_list(w, ds->flips.index);
    flips = &ds->flips;
  }
  return simplex_basis_change(env, lp, row, target, q, flips, &change, alpha, &ds->rho,
                              &ds->pivot_row, 0);
}

int dual_claim_fails(Environment *env, Problem *lp) {
  DualSimplexState *ds = lp->dual;
  if (!ds || !lp->splx || !lp->solution || splx_claim_provisional(ds->perturb)) return 0;
  int status = 0;
  bool stands = true;
  if (lp->solstat == kStatusDualInfeasible) {
    stands = dual_infeasibility_stands(lp, &status);
  } else if (lp->solstat == kStatusDualUnbounded) {
    stands = primal_infeasibility_stands(env, lp);
  }
  ds->claim_row = -1;
  if (status != 0 || stands) return status;
  lp->solstat = 0;
  ds->refresh_request = kSplxNone;
  ds->refresh_hold = 0;
  return kStatusNumericalTrouble;
}

void dual_release_set_aside(Problem *lp) {
  DualSimplexState *ds = lp->dual;
  if (!ds) return;
  if (ds->set_aside_rows > 0 && ds->row_marks) {
    for (int i = 0; i < ds->rows_alloc; ++i) {
      if (ds->row_marks[i] == kMarkRayFailed) ds->row_marks[i] = kMarkNormal;
    }
  }
  ds->set_aside_rows = 0;
  if (ds->set_aside_cols > 0 && lp->splx && lp->splx->colmark) {
    const int n = std::min(lp->data->ncols_slk, ds->cols_alloc);
    for (int j = 0; j < n; ++j) {
      if (lp->splx->colmark[j] == kMarkRayFailed) lp->splx->colmark[j] = kMarkNormal;
    }
  }
  ds->set_aside_cols = 0;
}

int dual_pivot_step(Environment *env, Problem *lp, int row, int other) {
  DualSimplexState *ds = lp->dual;
  PerturbationRecord &perturb = ds->perturb;
  const int saved_limit = perturb.shift_limit;
  const int count = ds->cand_count > 0 ? ds->cand_count : 1;

  Rejected rej;
  LastLeaving last;
  int result = 0;
  bool settled = try_candidates(env, lp, row, other, nullptr, count, &rej, &result, &last);
  if (!settled) {
    splx_raise_markowitz(env, lp, &lp->dual->estimate);
    // Shifting may have run out: release the tried rows and try them again
    // with shifting unlimited.
    if (rej.good && perturb.shift_enabled && perturb.shift_count >= perturb.shift_limit &&
        ds->tried_rows && rej.tried > 0) {
      perturb.shift_limit = kSplxNone;
      const int tried = rej.tried;
      for (int k = 0; k < tried; ++k) ds->row_marks[ds->tried_rows[k]] = kMarkNormal;
      ds->rejected_rows = ds->rejected_rows > tried ? ds->rejected_rows - tried : 0;
      rej = Rejected{};
      settled = try_candidates(env, lp, -1, -1, ds->tried_rows, tried, &rej, &result, &last);
      if (!settled) splx_raise_markowitz(env, lp, &lp->dual->estimate);
      perturb.shift_limit = saved_limit;
    }
    if (!settled && recover(env, lp, rej, &result, &last)) return result;
  }
  result = confirm_unbounded(env, lp, result, last);
  if (lp->solstat == kStatusDualUnbounded) ds->claim_row = last.row;
  return result;
}
