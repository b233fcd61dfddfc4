// Perturbation and shifting of the simplex working data.
//
// The dual simplex perturbs the working costs of its nonbasic columns, the
// primal simplex widens the working bounds of its basic columns and moves the
// right-hand sides of rows whose slack is basic.  Shifts move one cost or one
// bound just far enough to make one infeasible variable feasible.  Every
// change is made to the working copies held by the states; removal restores
// them from the problem data.
//
// Random numbers come from the environment's generator in a fixed order
// (structural and range columns by index, then slacks), so that a run is
// reproducible for a given seed.
#include <cmath>

#include "env/env.h"
#include "env/param.h"
#include "env/run_options.h"
#include "env/sparsebuf.h"
#include "problem/invalidate.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/dual/dual_state.h"
#include "simplex/common/perturb.h"
#include "simplex/common/pricing.h"
#include "simplex/primal/primal_state.h"
#include "simplex/simplex.h"
#include "simplex/splx_const.h"

namespace {

// Below this a bound is finite (infinite bounds are stored as +-1e20 or more).
inline bool finite_bound(double v) { return std::fabs(v) < kInfBound; }

inline bool display_on(const Environment *env) { return run_general(env)->lp_display != 0; }

// Working costs stay in the model's own sense (dual removal copies obj unchanged), so a change
// that should worsen the objective when minimising is multiplied by this factor before it reaches
// them.
inline double objective_sense(const Problem *lp) {
  return static_cast<double>(lp->data->objsen);
}

// Row and coefficient of slack column j (j at or after the range columns).
inline int slack_row_of(const ProblemData *d, int j) { return d->slackrow[j - d->ncols_rng]; }
inline double slack_coef_of(const ProblemData *d, int j) {
  return d->slackcoef[j - d->ncols_rng];
}

// Bound kinds of a working bound: 2 zero, 1 finite, 0 infinite.
inline int lower_kind_of(double v) {
  // Zero is tested first, as it would also pass for finite. The threshold itself already counts as
  // infinite.
  return v == 0.0 ? kBoundZero : (v > -kBoundThreshold ? kBoundFinite : kBoundInfinite);
}
inline int upper_kind_of(double v) {
  return v == 0.0 ? kBoundZero : (v < kBoundThreshold ? kBoundFinite : kBoundInfinite);
}

// Counts the new perturbation; a repeat uses a tenth of the last magnitude,
// never more than kPerturbRepeatMax.
void next_magnitude(PerturbationRecord *rec) {
  // The first perturbation uses the magnitude as it stands. A magnitude of 1e-3 gives 1e-3, then
  // 1e-4, then 1e-5, unless kPerturbRepeatMax is lower. Removal resets neither count nor
  // magnitude, so a perturbation after a removal is still a repeat.
  const int before = rec->count;
  rec->count += 1;
  if (before != 0) {
    const double next = 0.1 * rec->magnitude;
    rec->magnitude = next > kPerturbRepeatMax ? kPerturbRepeatMax : next;
  }
}

// Must follow next_magnitude, which has already counted this perturbation: a count of 1 means the
// first.
void announce_perturbation(Environment *env, const PerturbationRecord *rec) {
  if (!display_on(env)) return;
  ZLVmsg(env->results_channel,
         rec->count == 1 ? "Perturbation started.\n" : "Reperturbation started.\n");
}

// Widens the finite working bounds of problem column j by fresh random
// amounts (lower first); the widened sides become finite kinds.
void widen_column_bounds(Environment *env, Problem *lp, PrimalSimplexState *ps, int j,
                         double delta) {
  ProblemData *d = lp->data;
  // An infinite side draws no random number, so the bound kinds decide how far the generator
  // advances. The kinds are written into the problem data itself, not a working copy, which is why
  // primal_remove_perturbation has to derive them again from the original bounds.
  if (d->lbkind[j] != kBoundInfinite) {
    ps->lb[j] -= random_uniform(env) * delta;
    d->lbkind[j] = kBoundFinite;
  }
  if (d->ubkind[j] != kBoundInfinite) {
    ps->ub[j] += random_uniform(env) * delta;
    d->ubkind[j] = kBoundFinite;
  }
}

// Keeps in a free-column list only the columns whose status is still 3.
void keep_free_columns(int *list, int *count, const int *cstat) {
  // Compacts in place and keeps the order. Callers must have settled cstat first, since the status
  // alone decides what stays.
  if (!list) return;
  int kept = 0;
  for (int k = 0; k < *count; ++k) {
    if (cstat[list[k]] == COL_FREE) list[kept++] = list[k];
  }
  *count = kept;
}

}  // namespace

// ---- Records ---------------------------------------------------------------------

void perturb_record_init(PerturbationRecord *rec, Environment *env) {
  rec->shift_enabled = 1;
  rec->shift_count = 0;
  rec->shift_limit = kSplxNone;
  rec->active = 0;
  rec->count = 0;
  rec->magnitude = run_general(env)->perturb_constant;
  rec->saved_offset = 0.0;
}

// Touches only the shift fields; a perturbation in force keeps its active flag, count and
// magnitude. With both count and limit at 0 the sweeps return at once until a limit is set, while
// direct calls to the single-shift routines are not held back.
void perturb_record_reset(PerturbationRecord *rec, int enabled) {
  rec->shift_enabled = enabled;
  rec->shift_count = 0;
  rec->shift_limit = 0;
}

// ---- Perturbation ------------------------------------------------------------------

void dual_perturb(PerturbationRecord *rec, Environment *env, Problem *lp) {
  // Pushes the cost of each perturbed column in the direction that raises its stored reduced cost:
  // up at a lower bound, down at an upper one. The offset takes the opposite amount, so the
  // objective at the current point stays the same: a cost lowered by a at upper bound u changes
  // the objective by -a*u, and the offset by +a*u.
  ProblemData *d = lp->data;
  DualSimplexState *ds = lp->dual;
  Solution *sol = lp->solution;
  SimplexState *st = lp->splx;
  next_magnitude(rec);
  const double delta = rec->magnitude;

  // Keeps the perturbation at least b times the tolerance, or it would be lost within it. With
  // delta 1e-5 and a tolerance of 1e-6, 1e-5 is below 100 * 1e-6, so the tolerance drops to 1e-7.
  // In phase 2 with an objective near zero the factor is 1000.
  double b = 100.0;
  if (ds->phase == 2 && std::fabs(sol->objval) < 1e-10) b = 1000.0;
  if (delta < b * ds->phase1_tol) {
    ds->phase1_entry_tol = delta / b;
    ds->phase1_tol = delta / b;
  }

  const double scale = objective_sense(lp) * delta;
  const int *cstat = sol->cstat;
  double offset = 0.0;
  for (int j = 0; j < d->ncols_rng; ++j) {
    if (st->colmark[j] == kMarkFixed || cstat[j] == COL_BASIC) continue;
    // Drawn before the side is known: a free nonbasic column uses up a number though its cost
    // stays. Moving the draw into the branches would change the sequence for the columns after it.
    const double a = random_uniform(env) * scale;
    if (cstat[j] == COL_AT_UPPER) {
      ds->cost[j] -= a;
      offset += a * d->ub[j];
    } else if (cstat[j] == COL_AT_LOWER) {
      ds->cost[j] += a;
      offset -= a * d->lb[j];
    }
  }
  // A nonbasic slack at its bound has the value 0, so its cost change needs no offset.
  for (int j = d->ncols_rng; j < d->ncols_slk; ++j) {
    if (cstat[j] == COL_BASIC) continue;
    ds->cost[j] += random_uniform(env) * scale;
  }

  rec->active = 1;
  rec->shift_limit = kSplxNone;
  st->fixed_offset += offset;
  announce_perturbation(env, rec);
  // The costs have moved but neither dj nor the objective value was updated here, unlike in
  // dual_perturb_column, which corrects its one reduced cost itself.
  lp_invalidate(env, lp, CHG_PERTURB);
}

void primal_perturb(PerturbationRecord *rec, Environment *env, Problem *lp) {
  // Changes only ps->lb, ps->ub and ps->rhs, plus the bound kinds; the values and bounds held by
  // basis position (x_b, lb_b, ub_b) are not touched here.
  ProblemData *d = lp->data;
  PrimalSimplexState *ps = lp->primal;
  const int *cstat = lp->solution->cstat;
  next_magnitude(rec);
  const double delta = rec->magnitude;

  // Same idea as in dual_perturb: the tolerance falls to a hundredth of the perturbation when it
  // is larger than that.
  if (delta < 100.0 * ps->class_tol) {
    ps->base_class_tol = 0.01 * delta;
    ps->class_tol = 0.01 * delta;
  }
  for (int j = 0; j < d->ncols_rng; ++j) {
    if (cstat[j] == COL_BASIC) widen_column_bounds(env, lp, ps, j, delta);
  }
  for (int j = d->ncols_rng; j < d->ncols_slk; ++j) {
    if (cstat[j] != COL_BASIC) continue;
    // Multiplying by the coefficient makes the slack grow whatever its sign. With coefficient -1,
    // delta 1e-3 and a draw of 0.5 the right-hand side falls by 5e-4 and the slack rises by 5e-4.
    ps->rhs[slack_row_of(d, j)] += random_uniform(env) * slack_coef_of(d, j) * delta;
  }

  rec->active = 1;
  rec->shift_limit = kSplxNone;
  announce_perturbation(env, rec);
}

void dual_perturb_column(PerturbationRecord *rec, Environment *env, Problem *lp, int j) {
  if (!rec->active) return;
  ProblemData *d = lp->data;
  DualSimplexState *ds = lp->dual;
  Solution *sol = lp->solution;
  const double scale = objective_sense(lp) * rec->magnitude;
  double a = 0.0;
  if (j < d->ncols_rng) {
    // An exact comparison serves as the mark of a column already perturbed or shifted, since an
    // untouched working cost is a plain copy of obj. Such a column draws no random number.
    if (ds->cost[j] != d->obj[j]) return;
    a = random_uniform(env) * scale;
    // An infinite bound carries no offset term: the column is not held there.
    if (sol->cstat[j] == COL_AT_UPPER) {
      ds->cost[j] -= a;
      if (finite_bound(d->ub[j])) lp->splx->fixed_offset += a * d->ub[j];
    } else {
      ds->cost[j] += a;
      if (finite_bound(d->lb[j])) lp->splx->fixed_offset -= a * d->lb[j];
    }
  } else {
    if (ds->cost[j] != 0.0) return;
    a = random_uniform(env) * scale;
    ds->cost[j] += a;
  }
  // Stored reduced costs are signed for the side the column sits at, so either branch raises the
  // stored value, and by the full size of the change in both objective senses.
  sol->dj[j] += std::fabs(a);
}

void primal_perturb_column(PerturbationRecord *rec, Environment *env, Problem *lp, int j) {
  if (!rec->active) return;
  ProblemData *d = lp->data;
  PrimalSimplexState *ps = lp->primal;
  const double delta = rec->magnitude;
  if (j < d->ncols_rng) {
    // One finite side still at its original value is enough to go on, and then each finite side is
    // widened, also one moved before.
    const bool lower_untouched = d->lbkind[j] != kBoundInfinite && ps->lb[j] == d->lb[j];
    const bool upper_untouched = d->ubkind[j] != kBoundInfinite && ps->ub[j] == d->ub[j];
    if (!lower_untouched && !upper_untouched) return;
    widen_column_bounds(env, lp, ps, j, delta);
    if (d->general == 0) lp_update_simple_flag(lp);
    return;
  }
  const int row = slack_row_of(d, j);
  if (ps->rhs[row] != d->rhs[row]) return;
  const double a = random_uniform(env) * slack_coef_of(d, j) * delta;
  ps->rhs[row] += a;
  const int pos = lp->splx->after_rowvec_b;  // basis position of the current pivot
  // Carries the right-hand side change over to the slack's current value, which rises by this
  // amount for a coefficient of 1 or -1.
  if (pos >= 0 && pos < d->nrows) lp->solution->x_b[pos] += std::fabs(a);
}

// ---- Dual shifts -----------------------------------------------------------------

int dual_shift_column(PerturbationRecord *rec, Problem *lp, int j) {
  ProblemData *d = lp->data;
  DualSimplexState *ds = lp->dual;
  Solution *sol = lp->solution;
  SimplexState *st = lp->splx;
  const double t = ds->phase1_tol;
  const int status = sol->cstat[j];
  const double before = sol->dj[j];

  // Sets how far the reduced cost moves; it ends at before - e. With t = 1e-6, a value of -3e-6
  // takes e = -1e-5 and ends at 7e-6, clear of zero, while -5e-5 takes itself and ends at exactly
  // 0. A free column also goes to 0, as either sign would be wrong for it. A shift beyond
  // kShiftMax is refused with nothing changed.
  double e = -10.0 * t;
  if (before < -10.0 * t || status == COL_FREE) e = before;
  if (std::fabs(e) > kShiftMax) return 0;

  sol->dj[j] = before - e;
  const double es = e * objective_sense(lp);
  // The stored value at an upper bound has the opposite sign of the plain one, so the cost moves
  // the other way there. The offset again cancels the cost change at the column's current value,
  // which for a free column is its entry in psb.
  if (status == COL_AT_UPPER) {
    ds->cost[j] += es;
    if (j < d->ncols_rng) st->fixed_offset -= es * d->ub[j];
  } else {
    ds->cost[j] -= es;
    if (status == COL_AT_LOWER && j < d->ncols_rng) {
      st->fixed_offset += es * d->lb[j];
    } else if (status == COL_FREE) {
      const int pos = sbuf_find(&sol->psb, j);
      if (pos >= 0) st->fixed_offset += es * sol->psb.values[pos];
    }
  }
  // In phase 1 the column's infeasibility is taken out of the objective, but only where it had
  // reached the tolerance.
  if (ds->phase == 1 && std::fabs(before) >= t) sol->objval -= std::fabs(before);
  pricing_refresh_column(lp, j);
  rec->shift_count += 1;
  return 1;
}

void dual_shift_sweep(PerturbationRecord *rec, Problem *lp) {
  // The limit is checked once, before the pass, so a single sweep can carry the count beyond it.
  if (!rec->shift_enabled || rec->shift_count >= rec->shift_limit) return;
  const int ncols = lp->data->ncols_slk;
  const Solution *sol = lp->solution;
  const double t = lp->dual->phase1_tol;
  for (int j = 0; j < ncols; ++j) {
    const int status = sol->cstat[j];
    if (status != COL_AT_LOWER && status != COL_AT_UPPER) continue;
    if (sol->dj[j] < -t) dual_shift_column(rec, lp, j);
  }
}

void dual_shift_cost(PerturbationRecord *rec, Problem *lp, int j, double amount) {
  // The amount is added as given: sense, reduced cost, offset and pricing are left to the caller.
  lp->dual->cost[j] += amount;
  rec->shift_count += 1;
}

// ---- Primal shifts -------------------------------------------------------------------

int primal_shift_basic(PerturbationRecord *rec, Problem *lp, int i) {
  ProblemData *d = lp->data;
  PrimalSimplexState *ps = lp->primal;
  Solution *sol = lp->solution;
  const double t = ps->class_tol;
  // Counted before the size test, so a refused shift counts too; dual_shift_column counts only
  // those it makes.
  rec->shift_count += 1;

  const double x = sol->x_b[i];
  const double l = sol->lb_b[i];
  const double u = sol->ub_b[i];
  const int j = sol->head[i];
  const bool below = l > x;
  double e = below ? l - x : x - u;
  // Moves at least 10 tolerances so that the variable ends inside its bound rather than on it.
  // With t = 1e-6, a lower bound of 0 and x = -3e-6, the bound goes to -1e-5 and leaves 7e-6 of
  // room; a violation of 1e-4 moves the bound just to x.
  if (e < 10.0 * t && j < d->ncols_slk) e = 10.0 * t;
  if (std::fabs(e) > kShiftMax) return 0;

  // A slack keeps its bounds. Its value moves by e instead, and the row's right-hand side moves by
  // e times the coefficient to keep the row in balance.
  if (j >= d->ncols_rng) {
    const int row = slack_row_of(d, j);
    const double coef = slack_coef_of(d, j);
    if (below) {
      sol->x_b[i] = x + e;
      ps->rhs[row] += e * coef;
    } else {
      sol->x_b[i] = x - e;
      ps->rhs[row] -= e * coef;
    }
    if (d->general) lp->splx->work[row] = ps->rhs[row];
    return 1;
  }
  // The bound exists twice, by basis position and by column, and both copies and both kinds must
  // move together. A zero bound is no longer zero afterwards, hence the finite kind.
  if (x > u) {
    sol->ub_b[i] = u + e;
    ps->ub[j] += e;
    sol->ubkind_b[i] = kBoundFinite;
    d->ubkind[j] = kBoundFinite;
  } else if (below) {
    sol->lb_b[i] = l - e;
    ps->lb[j] -= e;
    sol->lbkind_b[i] = kBoundFinite;
    d->lbkind[j] = kBoundFinite;
  }
  d->general = 1;
  return 1;
}

void primal_shift_sweep(PerturbationRecord *rec, Problem *lp) {
  if (!rec->shift_enabled || rec->shift_count >= rec->shift_limit) return;
  const Solution *sol = lp->solution;
  const int m = lp->data->nrows;
  const double t = lp->primal->class_tol;
  for (int i = 0; i < m; ++i) {
    const double x = sol->x_b[i];
    const bool low = sol->lbkind_b[i] != kBoundInfinite && x < sol->lb_b[i] - t;
    const bool high = sol->ubkind_b[i] != kBoundInfinite && x > sol->ub_b[i] + t;
    if (low || high) primal_shift_basic(rec, lp, i);
  }
}

void primal_shift_superbasics(PerturbationRecord *rec, Problem *lp) {
  ProblemData *d = lp->data;
  PrimalSimplexState *ps = lp->primal;
  Solution *sol = lp->solution;
  SparseBuffer *psb = &sol->psb;
  // Runs backwards so that deleting an entry does not disturb the positions still to be visited. A
  // value outside its working bounds becomes the bound, and the column turns nonbasic there
  // without moving; values within their bounds stay in the buffer.
  for (int pos = psb->length - 1; pos >= 0; --pos) {
    const int j = psb->indices[pos];
    const double x = psb->values[pos];
    if (j < d->ncols_rng) {
      if (x < ps->lb[j]) {
        sbuf_delete_at(psb, pos);
        ps->lb[j] = x;
        sol->cstat[j] = COL_AT_LOWER;
        d->lbkind[j] = x == 0.0 ? kBoundZero : kBoundFinite;
      } else if (x > ps->ub[j]) {
        sbuf_delete_at(psb, pos);
        ps->ub[j] = x;
        sol->cstat[j] = COL_AT_UPPER;
        d->ubkind[j] = x == 0.0 ? kBoundZero : kBoundFinite;
      } else {
        continue;
      }
    } else {
      if (x >= 0.0) continue;
      sbuf_delete_at(psb, pos);
      // The slack goes from x to 0 and the right-hand side absorbs the difference. With x = -2,
      // coefficient 1 and a right-hand side of 10, the rest of the row sums to 12, which becomes
      // the new right-hand side.
      ps->rhs[slack_row_of(d, j)] -= x * slack_coef_of(d, j);
      sol->cstat[j] = COL_AT_LOWER;
    }
    rec->shift_count += 1;
  }
}

// ---- Removal ---------------------------------------------------------------------------

void dual_remove_perturbation(PerturbationRecord *rec, Environment *env, Problem *lp) {
  ProblemData *d = lp->data;
  DualSimplexState *ds = lp->dual;
  lp_invalidate(env, lp, CHG_PERTURB);
  for (int j = 0; j < d->ncols_rng; ++j) ds->cost[j] = d->obj[j];
  for (int j = d->ncols_rng; j < d->ncols_slk; ++j) ds->cost[j] = 0.0;

  if (rec->active) {
    if (display_on(env)) ZLVmsg(env->results_channel, "Removing perturbation.\n");
  } else {
    if (display_on(env)) ZLVmsg(env->results_channel, "Removing shift (%d).\n", rec->shift_count);
    // Reached only when the costs were shifted without a perturbation. If the run ended unbounded,
    // shifting also stays off until the record is initialised or reset with it enabled.
    tolerance_tighten_fine(&ds->phase1_entry_tol);
    ds->phase1_tol = ds->phase1_entry_tol;
    if (lp->solstat == ZLV_STAT_UNBOUNDED) rec->shift_enabled = 0;
  }
  // Set outright rather than reduced by the single amounts: this drops the offsets of perturbation
  // and shifts together, matching the costs restored above.
  lp->splx->fixed_offset = rec->saved_offset;

  rec->active = 0;
  rec->shift_count = 0;
  rec->shift_limit = kSplxNone;
  ds->refresh_hold = 0;
  ds->refresh_request = kSplxNone;
  lp->splx->phase_count_a = 0;
}

void primal_remove_perturbation(PerturbationRecord *rec, Environment *env, Problem *lp) {
  ProblemData *d = lp->data;
  PrimalSimplexState *ps = lp->primal;
  Solution *sol = lp->solution;
  // Looks at the records of both methods, not just rec: while either is perturbed, the tolerances
  // stay as they are.
  const bool any_active = (lp->primal && lp->primal->perturb.active) ||
                          (lp->dual && lp->dual->perturb.active);
  if (!any_active) {
    if (display_on(env)) ZLVmsg(env->results_channel, "Removing shift (%d).\n", rec->shift_count);
    tolerance_tighten_fine(&ps->base_class_tol);
    ps->class_tol = ps->base_class_tol;
    if (lp->solstat == ZLV_STAT_UNBOUNDED) rec->shift_enabled = 0;
  } else if (display_on(env)) {
    ZLVmsg(env->results_channel, "Removing perturbation.\n");
  }

  for (int j = 0; j < d->ncols_rng; ++j) {
    ps->lb[j] = d->lb[j];
    ps->ub[j] = d->ub[j];
    d->lbkind[j] = lower_kind_of(d->lb[j]);
    d->ubkind[j] = upper_kind_of(d->ub[j]);
  }
  for (int i = 0; i < d->nrows; ++i) ps->rhs[i] = d->rhs[i];

  SparseBuffer *psb = &sol->psb;
  if (psb->length > 0) {
    bool removed = false;
    // A value allowed by the widened bounds can lie outside the restored ones. Its column becomes
    // nonbasic at the bound it violates, so this must come after the bounds are put back.
    for (int pos = psb->length - 1; pos >= 0; --pos) {
      const int j = psb->indices[pos];
      const double x = psb->values[pos];
      if (j < d->ncols_rng) {
        if (x < ps->lb[j]) {
          sol->cstat[j] = COL_AT_LOWER;
        } else if (x > ps->ub[j]) {
          sol->cstat[j] = COL_AT_UPPER;
        }
      } else if (x < 0.0) {
        sol->cstat[j] = COL_AT_LOWER;
      }
      if (sol->cstat[j] != COL_FREE) {
        sbuf_delete_at(psb, pos);
        removed = true;
      }
    }
    if (removed) {
      // The pricing records keep their own lists of free columns, which would otherwise still name
      // those just made nonbasic at a bound.
      if (ps->devex) keep_free_columns(ps->devex->free_list, &ps->devex->free_count, sol->cstat);
      if (ps->full) keep_free_columns(ps->full->free_list, &ps->full->free_count, sol->cstat);
      if (ps->steep) keep_free_columns(ps->steep->free_list, &ps->steep->free_count, sol->cstat);
    }
  }

  rec->active = 0;
  rec->shift_count = 0;
  rec->shift_limit = kSplxNone;
  ps->resume = 0;
  ps->dj_stale = kSplxNone;
  lp->splx->phase_count_a = 0;
  lp_update_simple_flag(lp);
}

void splx_end_perturbation(StallRecord *stall, Environment *env, Problem *lp) {
  const GeneralParamBlock *p = run_general(env);
  const int method = lp->solution->method;
  const int sense = lp->data->objsen;
  SimplexState *st = lp->splx;
  double *opt_tol;
  double *feas_tol;
  double base;
  if (method == kMethodDual || method == 7) {
    DualSimplexState *ds = lp->dual;
    dual_remove_perturbation(&ds->perturb, env, lp);
    // The limit is the one the objective moves toward, in minimising form: the dual's objective
    // rises, the primal's falls. Maximising with a lower limit of 50 gives the dual a limit of
    // -50.
    st->objlim = sense == -1 ? -p->obj_lower_limit : p->obj_upper_limit;
    opt_tol = &ds->opt_tol;
    feas_tol = &ds->feas_tol;
    // Read after the removal, which may just have tightened it.
    base = ds->phase1_entry_tol;
  } else {
    PrimalSimplexState *ps = lp->primal;
    primal_remove_perturbation(&ps->perturb, env, lp);
    st->objlim = sense < 0 ? -p->obj_upper_limit : p->obj_lower_limit;
    opt_tol = &ps->opt_tol;
    feas_tol = &ps->feas_tol;
    base = ps->base_class_tol;
  }
  // Tolerances tightened during a stall go back to the parameters, whatever base is. Otherwise
  // they are loosened only when the working tolerance has fallen below 1e-9.
  if (stall->tightened) {
    *opt_tol = p->optimality_tol;
    *feas_tol = p->feasibility_tol;
    stall->tightened = 0;
    stall->restore_count += 1;
  } else if (base < 1e-9) {
    tolerance_loosen(opt_tol);
    tolerance_loosen(feas_tol);
  }
}
