// The basic solution of the primal simplex: refactorization with the basic
// values recomputed, the choice between phase 1 and phase 2 with the data of
// every basis position, the feasibility test, and the phase objective.
//
// Phase 2 gives every basic variable its true cost and bounds.  Phase 1
// gives each basis position a box and a cost from its current value: a
// variable below its lower bound gets cost -1 and the box (-inf, lower], one
// above its upper bound +1 and [upper, +inf), a feasible one cost 0 and its
// own bounds (primal_classify_basic).  Nonbasic columns cost nothing in
// phase 1, so the phase-1 objective is the sum of the bound violations.
//
// Bounds are the primal state's working bounds (perturbation and shifts act
// on them); slack columns live in [0, +inf), columns added for the run
// (artificial columns, at or after nT) in [0, 0].
#include <cmath>

#include "env/env.h"
#include "env/error.h"
#include "env/param.h"
#include "env/run_options.h"
#include "env/sparsebuf.h"
#include "factor/lu.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/common/pricing.h"
#include "simplex/primal/primal_iteration.h"
#include "simplex/primal/primal_loop.h"
#include "simplex/primal/primal_state.h"
#include "simplex/simplex.h"
#include "simplex/splx_const.h"

namespace {

// Markowitz threshold used when no SimplexState holds one.
constexpr double kDefaultMarkowitz = 0.01;

inline int lower_kind(double v) {
  return v == 0.0 ? kBoundZero : (v > -kBoundThreshold ? kBoundFinite : kBoundInfinite);
}
inline int upper_kind(double v) {
  return v == 0.0 ? kBoundZero : (v < kBoundThreshold ? kBoundFinite : kBoundInfinite);
}

// Working bounds of the structural and range columns (the problem's without
// a primal state).
const double *working_lb(const Problem *lp) {
  const PrimalSimplexState *ps = lp->primal;
  return ps && ps->lb ? ps->lb : lp->data->lb;
}
const double *working_ub(const Problem *lp) {
  const PrimalSimplexState *ps = lp->primal;
  return ps && ps->ub ? ps->ub : lp->data->ub;
}

// A basis position whose bound violation the run set aside: phase 1 found
// no column to lessen it and no Farkas ray to prove it (primal_iteration.cpp).
// It counts as feasible for the rest of the pass.
inline bool set_aside(const Problem *lp, int i) {
  const PrimalSimplexState *ps = lp->primal;
  return ps && ps->positions_aside > 0 && ps->position_marks[i] == kMarkRayFailed;
}

// Row of a slack or added column.
inline int logical_row(const ProblemData *d, int j) { return d->slackrow[j - d->ncols_rng]; }

// The box of basis position i stretched to hold its value (a set-aside
// violation).
void widen_to_value(Solution *sol, int i) {
  const double x = sol->x_b[i];
  if (x < sol->lb_b[i]) {
    sol->lb_b[i] = x;
    sol->lbkind_b[i] = lower_kind(x);
  }
  if (x > sol->ub_b[i]) {
    sol->ub_b[i] = x;
    sol->ubkind_b[i] = upper_kind(x);
  }
}

int refactor(Environment *env, Problem *lp, int iterated) {
  SimplexState *st = lp->splx;
  double threshold = kDefaultMarkowitz;
  return lu_refactor_repair(env, lp, st ? &st->markowitz : &threshold,
                            st ? st->pivot_tol : kSplxPivotTol, iterated, nullptr);
}

// Basic values from the SimplexState's work array.
void solve_basic_values(Problem *lp) {
  lu_ftran(lp->lu, lp->splx->work, lp->solution->x_b);
}

// Bound violation of basis position i for the infeasibility sum (0 when
// feasible); scaled: measured in the unscaled problem.
double violation(const Problem *lp, int i, const double *lb, const double *ub, bool unscale) {
  const ProblemData *d = lp->data;
  const Solution *sol = lp->solution;
  const int a = sol->head[i];
  const double x = sol->x_b[i];
  if (set_aside(lp, i)) return 0.0;
  if (a < d->ncols_rng) {
    double v = 0.0;
    if (d->lbkind[a] != kBoundInfinite && x < lb[a])
      v = lb[a] - x;
    else if (d->ubkind[a] != kBoundInfinite && x > ub[a])
      v = x - ub[a];
    return unscale && v != 0.0 ? v / d->colscale[a] : v;
  }
  double v = a < d->ncols_slk ? (x < 0.0 ? -x : 0.0) : std::fabs(x);
  if (unscale && v != 0.0) v *= d->rowscale[logical_row(d, a)];
  return v;
}

double phase1_sum(const Problem *lp, int run_terms) {
  const ProblemData *d = lp->data;
  const Solution *sol = lp->solution;
  const int m = d->nrows;
  double sum = 0.0;
  if (!d->general && (run_terms || !d->rowscale)) {
    // Simple form: every column lives in [0, +inf).
    for (int i = 0; i < m; ++i) {
      const double x = sol->x_b[i];
      if (set_aside(lp, i)) continue;
      if (sol->head[i] < d->ncols_slk) {
        if (x < 0.0) sum -= x;
      } else {
        sum += std::fabs(x);
      }
    }
    return sum;
  }
  const bool unscale = !run_terms && d->rowscale && d->colscale;
  const double *lb = working_lb(lp);
  const double *ub = working_ub(lp);
  for (int i = 0; i < m; ++i) sum += violation(lp, i, lb, ub, unscale);
  return sum;
}

double phase2_objective(const Problem *lp) {
  const ProblemData *d = lp->data;
  const Solution *sol = lp->solution;
  const int nR = d->ncols_rng;
  const int m = d->nrows;
  const double *lb = working_lb(lp);
  const double *ub = working_ub(lp);
  double sum = 0.0;
  for (int i = 0; i < m; ++i) {
    const int a = sol->head[i];
    if (a < nR) sum += d->obj[a] * sol->x_b[i];
  }
  if (d->general) {
    const int *cstat = sol->cstat;
    for (int j = 0; j < nR; ++j) {
      if (cstat[j] == COL_AT_UPPER && d->ubkind[j] != kBoundInfinite)
        sum += d->obj[j] * ub[j];
      else if (cstat[j] == COL_AT_LOWER && d->lbkind[j] != kBoundInfinite)
        sum += d->obj[j] * lb[j];
    }
    const SparseBuffer &psb = sol->psb;
    for (int k = 0; k < psb.length; ++k) {
      const int j = psb.indices[k];
      if (j < nR) sum += d->obj[j] * psb.values[k];
    }
  }
  if (sol->dsb.length > 0) sum += sbuf_dot_by_sign(&sol->dsb, sol->head, nR, lb, ub);
  if (lp->splx) sum += lp->splx->fixed_offset;
  return sum;
}

}  // namespace

// ---- Refactorization -------------------------------------------------------------

int primal_refactor_if_needed(Environment *env, Problem *lp, int) {
  Solution *sol = lp->solution;
  const LuFactor *lu = lp->lu;
  const bool iterated = sol->itcnt > 0;
  if (!lu || !lu->valid || (iterated && lu->updates > 0)) {
    const int status = refactor(env, lp, iterated ? 1 : 0);
    if (status != 0 && status != kStatusSingularRepaired) return status;
  }
  PrimalSimplexState *ps = lp->primal;
  if (!ps || !ps->rhs) return 0;
  SimplexState *st = lp->splx;
  if (lp->data->general) {
    compute_basic_rhs(lp, st->work);
  } else {
    for (int i = 0; i < lp->data->nrows; ++i) st->work[i] = ps->rhs[i];
  }
  solve_basic_values(lp);
  primal_set_phase(lp, ps->feas_tol, 1);
  switch_to_devex(env, lp, run_general(env)->perturb_at_start);
  return 0;
}

int primal_refactor_recompute(Environment *env, Problem *lp) {
  const int status = refactor(env, lp, 1);
  const bool repaired = status == kStatusSingularRepaired;
  if (status != 0 && !repaired) return status;
  PrimalSimplexState *ps = lp->primal;
  if (!ps || !ps->rhs || !lp->splx) return 0;
  if (lp->data->general) compute_basic_rhs(lp, lp->splx->work);
  solve_basic_values(lp);
  if (repaired) {
    primal_set_phase(lp, ps->feas_tol, 1);
    stall_snapshot(&ps->stall, lp);
  }
  return 0;
}

// ---- Phase and basic data -------------------------------------------------------

void primal_set_phase(Problem *lp, double tol, int keep_tolerances) {
  PrimalSimplexState *ps = lp->primal;
  const ProblemData *d = lp->data;
  const int before = ps->phase;
  if (primal_basis_feasible(lp, tol)) {
    primal_load_basic_data(lp);
  } else {
    if (ps->partial) {
      for (int j = 0; j < d->ncols_rng; ++j) ps->partial->cost[j] = 0.0;
    }
    if (ps->phase == 2 && !keep_tolerances) {
      ++ps->phase1_returns;
      tolerance_tighten(&ps->base_class_tol);
      ps->class_tol = ps->base_class_tol;
    }
    for (int i = 0; i < d->nrows; ++i) primal_classify_basic(lp, i);
    ps->phase = 1;
  }
  ps->dj_stale = kSplxNone;
  primal_load_signed_costs(lp);
  if (ps->phase != before) primal_release_set_aside_columns(lp);
  if (ps->partial) ps->partial->target = ps->partial->keep;
  lp->solution->objval = sum_infeasibilities(lp, 1, ps->phase);
}

void primal_load_basic_data(Problem *lp) {
  PrimalSimplexState *ps = lp->primal;
  const ProblemData *d = lp->data;
  Solution *sol = lp->solution;
  const double sense = d->objsen;
  const int nR = d->ncols_rng;
  if (ps->partial) {
    for (int j = 0; j < nR; ++j) ps->partial->cost[j] = sense * d->obj[j];
  }
  const double *lb = working_lb(lp);
  const double *ub = working_ub(lp);
  for (int i = 0; i < d->nrows; ++i) {
    const int a = sol->head[i];
    if (a >= d->ncols_slk) {
      sol->cost_b[i] = 0.0;
      sol->lb_b[i] = 0.0;
      sol->ub_b[i] = 0.0;
      sol->lbkind_b[i] = kBoundZero;
      sol->ubkind_b[i] = kBoundZero;
    } else if (a < nR) {
      sol->cost_b[i] = sense * d->obj[a];
      sol->lb_b[i] = lb[a];
      sol->ub_b[i] = ub[a];
      sol->lbkind_b[i] = d->lbkind[a];
      sol->ubkind_b[i] = d->ubkind[a];
    } else {
      sol->cost_b[i] = 0.0;
      sol->lb_b[i] = 0.0;
      sol->ub_b[i] = kInfBound;
      sol->lbkind_b[i] = kBoundZero;
      sol->ubkind_b[i] = kBoundInfinite;
    }
  }
  for (int i = 0; i < d->nrows; ++i) {
    if (set_aside(lp, i)) widen_to_value(sol, i);
  }
  if (sol->dsb.length > 0) sbuf_subtract_from(&sol->dsb, sol->cost_b);
  ps->phase = 2;
}

void primal_classify_basic(Problem *lp, int i) {
  const ProblemData *d = lp->data;
  const PrimalSimplexState *ps = lp->primal;
  Solution *sol = lp->solution;
  const int a = sol->head[i];
  const double x = sol->x_b[i];
  const double t = ps ? ps->class_tol : 0.0;
  double lo = -kInfBound, up = kInfBound, cost = 0.0;
  if (a >= d->ncols_rng) {
    if (x < -t) {
      cost = -1.0;
      up = 0.0;
    } else {
      cost = a < d->ncols_slk ? 0.0 : 1.0;
      lo = 0.0;
    }
  } else {
    const double wl = working_lb(lp)[a];
    const double wu = working_ub(lp)[a];
    if (d->lbkind[a] != kBoundInfinite && wl - t > x) {
      cost = -1.0;
      up = wl;
    } else if (d->ubkind[a] != kBoundInfinite && x > t + wu) {
      cost = 1.0;
      lo = wu;
    } else {
      lo = wl;
      up = wu;
    }
  }
  if (set_aside(lp, i)) {
    cost = 0.0;
    if (a >= d->ncols_rng) {
      lo = 0.0;
      up = a < d->ncols_slk ? kInfBound : 0.0;
    } else {
      lo = working_lb(lp)[a];
      up = working_ub(lp)[a];
    }
  }
  sol->cost_b[i] = cost;
  sol->lb_b[i] = lo;
  sol->ub_b[i] = up;
  sol->lbkind_b[i] = lower_kind(lo);
  sol->ubkind_b[i] = upper_kind(up);
  if (set_aside(lp, i)) widen_to_value(sol, i);
}

int primal_basis_feasible(const Problem *lp, double tol) {
  const ProblemData *d = lp->data;
  const Solution *sol = lp->solution;
  const double *lb = working_lb(lp);
  const double *ub = working_ub(lp);
  for (int i = 0; i < d->nrows; ++i) {
    const int a = sol->head[i];
    const double x = sol->x_b[i];
    if (set_aside(lp, i)) continue;
    if (a < d->ncols_rng) {
      if (d->lbkind[a] != kBoundInfinite && lb[a] - x > tol) return 0;
      if (d->ubkind[a] != kBoundInfinite && x - ub[a] > tol) return 0;
    } else if (a < d->ncols_slk) {
      if (x < -tol) return 0;
    } else if (std::fabs(x) > tol) {
      return 0;
    }
  }
  return 1;
}

// ---- Phase objective ---------------------------------------------------------------

double sum_infeasibilities(Problem *lp, int run_terms, int phase) {
  if (!lp || !lp->data || !lp->solution || !lp->solution->head) return 0.0;
  return phase == 1 ? phase1_sum(lp, run_terms) : phase2_objective(lp);
}
