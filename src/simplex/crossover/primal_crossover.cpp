// The primal crossover (primal_push), run by the primal simplex before it
// iterates when the start holds primal values and duals: the primal push
// moves every primal superbasic column to a bound or into the basis; then
// basic variables that violate their bounds get shifted working bounds, the
// statuses that leaving columns will take are chosen, a dual superbasic
// list is built from the start's reduced costs, and the dual push moves
// every listed basic variable out of the basis or to a zero reduced cost.
//
// The primal phase works with the primal state's working bounds and
// right-hand sides; the dual phase hides the primal state and runs on a
// dual state made for it, with the plain row-wise copy for its pivot rows.
// A basis position's phase-1 box follows its value with zero tolerance.
//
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
#include "simplex/crossover/crossover.h"
#include "simplex/dual/dual_loop.h"
#include "simplex/dual/dual_phase1.h"
#include "simplex/dual/dual_state.h"
#include "simplex/primal/primal_iteration.h"
#include "simplex/primal/primal_loop.h"
#include "simplex/primal/primal_state.h"
#include "simplex/simplex.h"
#include "simplex/splx_const.h"
#include "zolva.h"

namespace {

// Basic values beyond their bounds by more than this get shifted bounds.
constexpr double kShiftTol = 1e-10;
// Share of the feasibility tolerance under which a basic value counts as
// sitting at its bound.
constexpr double kAtBoundShare = 0.1;
// Threshold search of the dual superbasic list: the first threshold, the
// factor while above kSearchSwitch and after it, and the last threshold.
constexpr double kFirstThreshold = -1.0;
constexpr double kSmallFactor = 3.17;
constexpr double kLargeFactor = 10.0;
constexpr double kSearchSwitch = -10.0;
constexpr double kLastThreshold = -999999.9999999999;

inline int finite_kind(double v) { return v == 0.0 ? kBoundZero : kBoundFinite; }

// ---- Primal phase -------------------------------------------------------------------

// Basic values and phase-1 boxes from the current basis, and the phase-2
// basic costs.
int primal_refresh(Crossover &x, int repair) {
  Problem *lp = x.lp;
  const ProblemData *d = lp->data;
  Solution *sol = lp->solution;
  const int status = crossover_refactor_if_needed(x, repair);
  if (status != 0) return status;
  double *work = lp->splx->work;
  if (d->general) {
    compute_basic_rhs(lp, work);
  } else {
    for (int i = 0; i < d->nrows; ++i) work[i] = x.rhs[i];
  }
  lu_ftran(lp->lu, work, sol->x_b);
  crossover_classify_all(x);
  for (int i = 0; i < d->nrows; ++i) {
    const int j = sol->head[i];
    x.basic_cost[i] = j < d->ncols_rng ? d->objsen * d->obj[j] : 0.0;
  }
  return 0;
}

int primal_after_repair(Crossover &x) {
  const int status = primal_refresh(x, 1);
  if (status == 0) push_start_reduced_costs(x.lp, x.start_dj);
  return status;
}

void primal_progress(Crossover &x, double *infeasibility, double *objective) {
  *infeasibility = sum_infeasibilities(x.lp, 1, 1);
  *objective = sum_infeasibilities(x.lp, 1, 2);
}

// The point after the primal push into the start, the status array of the
// dual push (the status a basic column takes when it leaves), and shifted
// bounds and right-hand sides for basic values that violate their bounds.
void shift_and_statuses(Crossover &x) {
  Problem *lp = x.lp;
  ProblemData *d = lp->data;
  Solution *sol = lp->solution;
  PrimalSimplexState *ps = lp->primal;
  StartRecord *start = lp->start;
  PerturbationRecord *shifts = &ps->perturb;
  const double at_bound = kAtBoundShare * run_general(x.env)->feasibility_tol;
  const int *cstat = sol->cstat;
  auto nonbasic_value = [&](int j) {
    const int s = cstat[j];
    return s == COL_AT_LOWER ? ps->lb[j] : (s == COL_AT_UPPER ? ps->ub[j] : 0.0);
  };
  for (int j = 0; j < d->ncols_slk; ++j) x.status[j] = j < d->ncols_rng ? cstat[j] : COL_AT_LOWER;
  for (int j = 0; j < d->ncols; ++j) start->x[j] = nonbasic_value(j);
  for (int i = 0; i < d->nrows; ++i) start->slack[i] = 0.0;
  for (int j = d->ncols; j < d->ncols_rng; ++j)
    start->slack[crossover_unit_row(lp, j)] = nonbasic_value(j);

  for (int p = 0; p < d->nrows; ++p) {
    const int t = sol->head[p];
    const double v = sol->x_b[p];
    if (t >= d->ncols_rng) {
      const int row = crossover_unit_row(lp, t);
      const bool artificial = t >= d->ncols_slk;
      if (!artificial) {
        start->slack[row] = v;
        x.status[t] = v >= at_bound ? COL_FREE : COL_AT_LOWER;
      }
      if (artificial ? std::fabs(v) > kShiftTol : v < -kShiftTol) {
        // The row's right-hand side takes the value so that the column
        // can sit at zero.
        start->slack[row] = 0.0;
        ps->rhs[row] -= v * d->slackcoef[t - d->ncols_rng];
        shifts->shift_count += 1;
      }
      continue;
    }
    if (t < d->ncols)
      start->x[t] = v;
    else
      start->slack[crossover_unit_row(lp, t)] = v;
    const bool lower = d->lbkind[t] != kBoundInfinite;
    const bool upper = d->ubkind[t] != kBoundInfinite;
    if (lower && v < ps->lb[t] - kShiftTol) {
      x.status[t] = COL_AT_LOWER;
      ps->lb[t] = v;
      d->lbkind[t] = finite_kind(v);
      shifts->shift_count += 1;
      continue;
    }
    if (upper && v > ps->ub[t] + kShiftTol) {
      x.status[t] = COL_AT_UPPER;
      ps->ub[t] = v;
      d->ubkind[t] = finite_kind(v);
      shifts->shift_count += 1;
      continue;
    }
    const double below = v - ps->lb[t];
    const double above = ps->ub[t] - v;
    const double s = x.start_dj[t];
    bool to_upper;
    if (s > 0.0)
      to_upper = above < below && above > s;
    else if (s < 0.0)
      to_upper = !(below < above && below > -s);
    else
      to_upper = above < below;
    if (!lower && !upper) {
      x.status[t] = COL_FREE;
    } else {
      const double distance = to_upper ? above : below;
      x.status[t] = distance >= at_bound ? COL_FREE : (to_upper ? COL_AT_UPPER : COL_AT_LOWER);
    }
  }
  sbuf_scatter_solution(&sol->psb, lp, start->x, start->slack);
}

// ---- Dual phase ---------------------------------------------------------------------

// The dual superbasic list: every basis position whose score exceeds the
// threshold and whose start reduced cost is significant, with that value.
int dual_list(Crossover &x, const double *score, double threshold) {
  const double tol = run_general(x.env)->optimality_tol;
  return crossover_dual_list(x.lp, [&](int p, int c) {
    const double s = x.start_dj[c];
    return score[p] > threshold && std::fabs(s) > tol ? s : 0.0;
  });
}

// Dual infeasibility (mode 1) or dual objective (mode 2) of the current
// duals with the listed dual superbasics, against the working data.
double dual_measure(Crossover &x, int mode) {
  Problem *lp = x.lp;
  const ProblemData *d = lp->data;
  Solution *sol = lp->solution;
  const int *cstat = sol->cstat;
  const double *dj = sol->dj;
  const int *mark = lp->splx->colmark;
  if (mode == 1) {
    double sum = 0.0;
    for (int j = 0; j < d->ncols_slk; ++j) {
      if (mark && mark[j] != kMarkNormal) continue;
      const int s = cstat[j];
      if (s == COL_FREE)
        sum += std::fabs(dj[j]);
      else if ((s == COL_AT_LOWER || (s == COL_AT_UPPER && j < d->ncols_rng)) && dj[j] < 0.0)
        sum -= dj[j];
    }
    return sum + sbuf_sum_by_status(&sol->dsb, sol->head, x.status, d->ncols_slk);
  }
  lu_btran(lp->lu, sol->cost_b, sol->pi);
  double sum = 0.0;
  for (int i = 0; i < d->nrows; ++i) sum += x.rhs[i] * sol->pi[i];
  if (d->general) {
    for (int j = 0; j < d->ncols_rng; ++j) {
      if (cstat[j] == COL_AT_LOWER && d->lbkind[j] != kBoundInfinite)
        sum += x.lb[j] * dj[j];
      else if (cstat[j] == COL_AT_UPPER && d->ubkind[j] != kBoundInfinite)
        sum -= x.ub[j] * dj[j];
    }
  }
  sum += sbuf_dot_by_status(&sol->dsb, sol->head, x.status, d->ncols_rng, x.lb, x.ub);
  return sum * d->objsen + lp->splx->fixed_offset;
}

void dual_progress(Crossover &x, double *infeasibility, double *objective) {
  *infeasibility = dual_measure(x, 1);
  *objective = dual_measure(x, 2);
}

// Duals and reduced costs for the listed dual superbasics, and their dual
// infeasibility.
double load_and_measure(Crossover &x) {
  Problem *lp = x.lp;
  dual_load_basic_data(lp, x.lb, x.ub);
  splx_compute_pi_dj(lp, lp->solution->dj, lp->solution->pi);
  return dual_measure(x, 1);
}

// Score of every basis position: minus its distance from its nearer bound
// over its start reduced cost, so that a basic value close to a bound with
// a large reduced cost scores high.
void position_scores(Crossover &x, double *score) {
  const Problem *lp = x.lp;
  const ProblemData *d = lp->data;
  const Solution *sol = lp->solution;
  for (int p = 0; p < d->nrows; ++p) {
    const int c = sol->head[p];
    const double v = sol->x_b[p];
    double distance = kInfBound;
    if (c >= d->ncols_rng) {
      distance = v;
    } else {
      if (d->lbkind[c] != kBoundInfinite) distance = v - x.lb[c];
      if (d->ubkind[c] != kBoundInfinite) distance = std::fmin(distance, x.ub[c] - v);
    }
    const double e = std::fmax(std::fabs(x.start_dj[c]), kCrossScoreFloor);
    score[p] = -std::fmax(distance, kCrossScoreFloor) / e;
  }
}

// The threshold search; true when its last try was the best.
struct Search {
  double best = kSplxInfinity;
  double best_threshold = kFirstThreshold;
  bool last_best = false;
};

int threshold_search(Crossover &x, const double *score, Search &s) {
  Problem *lp = x.lp;
  const double tol = run_general(x.env)->optimality_tol;
  double u = kFirstThreshold;
  for (;;) {
    const int status = dual_list(x, score, u);
    if (status != 0) return status;
    const double infeasibility = load_and_measure(x);
    s.last_best = infeasibility < s.best;
    if (s.last_best) {
      s.best = infeasibility;
      s.best_threshold = u;
    }
    u = crossover_next_dual_threshold(u);
    if (u == 0.0 || dual_is_dual_feasible(lp, tol)) return 0;
  }
}

// A long list is thinned by the size of the reduced costs it keeps.
int thin_list(Crossover &x, const double *score, Search &s, double *magnitude) {
  Problem *lp = x.lp;
  Solution *sol = lp->solution;
  const int m = lp->data->nrows;
  const double tol = run_general(x.env)->optimality_tol;
  int status = 0;
  if (!s.last_best) {
    status = dual_list(x, score, s.best_threshold);
    if (status != 0) return status;
  }
  for (int p = 0; p < m; ++p) magnitude[p] = 0.0;
  double low = kSplxInfinity, high = 0.0;
  for (int k = 0; k < sol->dsb.length; ++k) {
    const int p = sol->dsb.indices[k];
    magnitude[p] = std::fabs(x.start_dj[sol->head[p]]);
    low = std::fmin(low, magnitude[p]);
    high = std::fmax(high, magnitude[p]);
  }
  const bool last_rejected =
      crossover_thin(&low, &high, &s.best, sol->dsb.length,
                     [&](double j, bool *feasible, double *infeasibility, int *listed) {
                       if (status == 0) status = dual_list(x, magnitude, j);
                       *infeasibility = status == 0 ? load_and_measure(x) : kSplxInfinity;
                       *feasible = status == 0 && dual_is_dual_feasible(lp, tol);
                       *listed = sol->dsb.length;
                     });
  if (status != 0 || !last_rejected) return status;
  status = dual_list(x, magnitude, low);
  if (status == 0) load_and_measure(x);
  return status;
}

// The dual push's set-up: signed costs, the dual superbasic list chosen by
// the threshold search (thinned when long), duals and reduced costs for it,
// and the dual phase-1 values with tolerance 0.
int dual_setup(Crossover &x, int repair) {
  Problem *lp = x.lp;
  const ProblemData *d = lp->data;
  int status = crossover_refactor_if_needed(x, repair);
  if (status != 0) return status;
  dual_load_signed_costs(lp);
  const size_t m = static_cast<size_t>(d->nrows);
  double *score = mem_alloc_n<double>(m);
  double *magnitude = mem_alloc_n<double>(m);
  if (score && magnitude) {
    position_scores(x, score);
    Search search;
    status = threshold_search(x, score, search);
    if (status == 0 && lp->solution->dsb.length > kCrossThinAbove) {
      status = thin_list(x, score, search, magnitude);
    } else if (status == 0 && !search.last_best) {
      status = dual_list(x, score, search.best_threshold);
      if (status == 0) load_and_measure(x);
    }
  } else {
    status = ZLV_ERR_NO_MEMORY;
  }
  mem_free(score);
  mem_free(magnitude);
  if (status != 0) return status;
  for (int j = 0; j < d->ncols_slk; ++j) dual_phase1_costs(lp, j, 0.0);
  dual_phase1_rhs(lp, lp->splx->work);
  lp->dual->phase = 1;
  return 0;
}

// Steps after the arrays exist; the primal state is hidden (*hidden) for
// the dual phase.
int run_primal_crossover(Crossover &x, PrimalSimplexState **hidden) {
  Environment *env = x.env;
  Problem *lp = x.lp;
  SimplexState *st = lp->splx;
  push_start_reduced_costs(lp, x.start_dj);
  int status = primal_refresh(x, 0);
  if (status != 0) return status;
  const int repairs = st->repair_cnt;
  const CrossoverWalk primal_walk{true,
                                  crossover_primal_step,
                                  primal_progress,
                                  primal_after_repair,
                                  nullptr,
                                  push_store_primal_start,
                                  false};
  status = crossover_phase(x, primal_walk);
  if (status != 0 || lp->solstat != 0) return status;
  if (st->repair_cnt > repairs) {
    status = primal_after_repair(x);
    if (status != 0) return status;
  }
  shift_and_statuses(x);

  *hidden = lp->primal;
  lp->primal = nullptr;
  status = dual_state_alloc(env, lp);
  if (status == 0) status = build_rowwise_copy(lp);
  const int first = 0;
  if (status == 0) status = pvec_set_parts(&lp->dual->pivot_row, 1, &first, env);
  if (status != 0) return status;
  const int before = st->repair_cnt;
  status = dual_setup(x, 1);
  if (status != 0 || st->repair_cnt > before) return status;
  const CrossoverWalk dual_walk{
      false,   crossover_dual_step,   dual_progress, crossover_dual_singularity,
      nullptr, push_store_dual_start, true};
  return crossover_phase(x, dual_walk);
}

}  // namespace

// ---- Threshold ladder ---------------------------------------------------------------------

double crossover_next_dual_threshold(double u) {
  if (u <= kLastThreshold) return 0.0;
  return u * (u > kSearchSwitch ? kSmallFactor : kLargeFactor);
}

// ---- The primal crossover ---------------------------------------------------------------

int primal_push(Environment *env, Problem *lp, double start_time) {
  // Nothing to cross over without the start's values (a superbasis that
  // failed discards the start).
  if (!lp || !lp->solution || !lp->splx || !lp->primal || !lp->lu) return 0;
  if (!start_has_x(lp) || !start_has_pi(lp)) return 0;
  lp->data->general = 1;
  // A dual state left by an earlier run would steer the refactorizations of
  // the primal phase; the dual phase makes its own.
  dual_state_free(lp);
  Crossover x;
  if (!crossover_open(x, env, lp, start_time, false)) return 0;
  PrimalSimplexState *ps = lp->primal;
  x.lb = ps->lb;
  x.ub = ps->ub;
  x.rhs = ps->rhs;
  PrimalSimplexState *hidden = nullptr;
  const int status = run_primal_crossover(x, &hidden);
  if (hidden) lp->primal = hidden;
  free_rowwise_copy(lp);
  dual_state_free(lp);
  sbuf_clear(&lp->solution->dsb);
  crossover_close(x);
  return status;
}
