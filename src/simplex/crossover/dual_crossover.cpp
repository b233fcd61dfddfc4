// The dual crossover (dual_push), run by the dual simplex before it iterates
// when the start holds primal values and duals.  The dual superbasis has
// built a basis from the start's duals and listed the basic variables that
// carry a nonzero reduced cost (the dual superbasics).  Then:
// 1. the dual push moves every dual superbasic out of the basis or to a
//    zero reduced cost, with the basic right-hand side kept current;
// 2. superbasic columns are chosen from the start's primal values (far from
//    their bounds relative to their reduced costs), every other nonbasic
//    column taking its fallback status, and the primal push moves them to
//    bounds or into the basis, with the problem's own bounds;
// 3. the basic variables whose start reduced costs are still significant
//    form the final dual superbasic list, which the dual simplex finishes.
// Between the phases the start takes the pushed duals, so that the primal
// phase prices with them.
#include <algorithm>
#include <cmath>
#include <cstring>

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
#include "simplex/common/crash.h"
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

// Threshold search of the superbasic columns: the first threshold, its
// factor, and the value the next threshold must stay below.
constexpr double kFirstThreshold = -100.0;
constexpr double kThresholdFactor = 0.1;
constexpr double kThresholdEnd = -1e-6;
// A basis feasible within this is feasible; an infeasibility this small
// ends the search.
constexpr double kFeasibleTol = 1e-6;
constexpr double kGoodEnough = 1e-5;
// The thinning's low end lies this much below the smallest distance.
constexpr double kThinMargin = 1e-10;
// Bounds at or beyond this are infinite.
constexpr double kInfinite = 1e17;
// Reduced costs within this of zero (or of the right sign) are kept for
// the primal push; beyond it they are dual infeasible.
constexpr double kSignZero = 1e-10;
// Start reduced costs above this enter the final dual superbasic list.
constexpr double kFinalListTol = 2e-10;

// ---- Dual phase -------------------------------------------------------------------

// Signed costs, basic data, duals, reduced costs, the dual phase-1 values
// with the current phase-1 tolerance and their right-hand side in the
// SimplexState's work array, and the basic right-hand side.
int dual_setup(Crossover &x, int repair) {
  Problem *lp = x.lp;
  const ProblemData *d = lp->data;
  Solution *sol = lp->solution;
  DualSimplexState *ds = lp->dual;
  const int status = crossover_refactor_if_needed(x, repair);
  if (status != 0) return status;
  dual_load_signed_costs(lp);
  dual_load_basic_data(lp, d->lb, d->ub);
  splx_compute_pi_dj(lp, sol->dj, sol->pi);
  for (int j = 0; j < d->ncols_slk; ++j) dual_phase1_costs(lp, j, ds->phase1_tol);
  dual_phase1_rhs(lp, lp->splx->work);
  compute_basic_rhs(lp, x.basic_rhs);
  ds->phase = 1;
  return 0;
}

// After a refactorization in the dual push: phase-1 values, their
// right-hand side and the basic right-hand side afresh.
void dual_after_refactor(Crossover &x) {
  Problem *lp = x.lp;
  for (int j = 0; j < lp->data->ncols_slk; ++j) dual_phase1_costs(lp, j, lp->dual->phase1_tol);
  dual_phase1_rhs(lp, lp->splx->work);
  compute_basic_rhs(lp, x.basic_rhs);
}

void dual_progress(Crossover &x, double *infeasibility, double *objective) {
  *infeasibility = dual_infeas_sum(x.lp, 1, 1);
  *objective = dual_infeas_sum(x.lp, 1, 2);
}

// ---- Primal phase ------------------------------------------------------------------

// Infeasibility (mode 1, as the primal simplex measures it) or objective
// (mode 2) of the basic solution with the given costs.
double primal_measure(Crossover &x, int mode, const double *cost) {
  Problem *lp = x.lp;
  if (mode == 1) return sum_infeasibilities(lp, 1, 1);
  const ProblemData *d = lp->data;
  const Solution *sol = lp->solution;
  double sum = 0.0;
  for (int i = 0; i < d->nrows; ++i) {
    const int j = sol->head[i];
    if (j < d->ncols_slk) sum += cost[j] * sol->x_b[i];
  }
  if (d->general) {
    for (int j = 0; j < d->ncols_rng; ++j) {
      const int s = sol->cstat[j];
      if (s == COL_AT_UPPER && d->ubkind[j] == kBoundFinite)
        sum += cost[j] * x.ub[j];
      else if (s == COL_AT_LOWER && d->lbkind[j] == kBoundFinite)
        sum += cost[j] * x.lb[j];
    }
    sum += sbuf_dot_dense(&sol->psb, cost, d->ncols_slk);
  }
  if (lp->splx) sum += lp->splx->fixed_offset;
  return sum;
}

void primal_progress(Crossover &x, double *infeasibility, double *objective) {
  *infeasibility = primal_measure(x, 1, x.phase2_cost);
  *objective = primal_measure(x, 2, x.phase2_cost);
}

int primal_after_repair(Crossover &x) {
  const int status = dual_crossover_primal_setup(x, 1);
  if (status == 0) push_start_reduced_costs(x.lp, x.start_dj);
  return status;
}

// Working arrays of the primal set-up: the distance of every column's
// start value from the bound its status names, and its score.
struct PrimalChoice {
  double *distance = nullptr;
  double *score = nullptr;
  double best = kSplxInfinity;
};

// The fallback status of every column: a superbasic column goes to a
// finite bound (a slack to zero), the others keep their status.
void fallback_statuses(Crossover &x) {
  const ProblemData *d = x.lp->data;
  const int *cstat = x.lp->solution->cstat;
  for (int j = 0; j < d->ncols_slk; ++j) {
    int s = cstat[j];
    if (s == COL_FREE) {
      if (j >= d->ncols_rng || x.lb[j] > -kInfinite)
        s = COL_AT_LOWER;
      else if (x.ub[j] < kInfinite)
        s = COL_AT_UPPER;
    }
    x.status[j] = s;
  }
}

void distances_and_scores(Crossover &x, PrimalChoice &c) {
  const Problem *lp = x.lp;
  const ProblemData *d = lp->data;
  const Solution *sol = lp->solution;
  const StartRecord *start = lp->start;
  const int *mark = lp->splx->colmark;
  const bool scaled = lp_is_scaled(lp) && d->colscale && d->rowscale;
  for (int j = 0; j < d->ncols_slk; ++j) {
    const int s = sol->cstat[j];
    double dist;
    if (j >= d->ncols_rng) {
      dist = std::fabs(start->slack[crossover_unit_row(lp, j)]);
    } else {
      const double v = j < d->ncols ? start->x[j] : start->slack[crossover_unit_row(lp, j)];
      dist = s == COL_AT_LOWER ? v - x.lb[j] : (s == COL_AT_UPPER ? x.ub[j] - v : v);
      dist = std::fabs(dist);
    }
    c.distance[j] = dist;
    if (s == COL_BASIC || (mark && mark[j] == kMarkFixed)) {
      c.score[j] = 0.0;
      continue;
    }
    double e = std::fabs(x.start_dj[j]);
    if (scaled && j < d->ncols) {
      dist /= d->colscale[j];
      e *= d->colscale[j];
    } else if (scaled) {
      const double r = d->rowscale[crossover_unit_row(lp, j)];
      dist *= r;
      e /= r;
    }
    c.score[j] = -std::fmax(dist, kCrossScoreFloor) / std::fmax(e, kCrossScoreFloor);
  }
}

// Statuses for a threshold: a nonbasic column is superbasic when its key
// passes (scores: at most the threshold and far enough from its bound;
// recorded distances: at least the threshold), else it takes its fallback
// status; then the superbasic list, the basic right-hand side and the basic
// values.  *feasible and *infeasibility describe the result.
int apply_threshold(Crossover &x, const PrimalChoice &c, const double *key, bool by_distance,
                    double threshold, bool *feasible, double *infeasibility) {
  Problem *lp = x.lp;
  const ProblemData *d = lp->data;
  Solution *sol = lp->solution;
  const double feas = run_general(x.env)->feasibility_tol;
  for (int j = 0; j < d->ncols_slk; ++j) {
    if (sol->cstat[j] == COL_BASIC) continue;
    const bool keep =
        by_distance ? key[j] >= threshold : key[j] <= threshold && c.distance[j] >= feas;
    sol->cstat[j] = keep ? COL_FREE : x.status[j];
  }
  const int status = sb_list_from_status(x.env, lp);
  if (status != 0) return status;
  double *work = lp->splx->work;
  compute_basic_rhs(lp, work);
  lu_ftran(lp->lu, work, sol->x_b);
  *feasible = primal_basis_feasible(lp, kFeasibleTol) != 0;
  *infeasibility = primal_measure(x, 1, nullptr);
  return 0;
}

// The threshold search over the scores, from -100 towards -1e-6.
int threshold_search(Crossover &x, PrimalChoice &c) {
  double p = kFirstThreshold, best_p = kFirstThreshold;
  bool last_best = false;
  for (;;) {
    bool feasible = false;
    double infeasibility = 0.0;
    const int status = apply_threshold(x, c, c.score, false, p, &feasible, &infeasibility);
    if (status != 0) return status;
    last_best = infeasibility < c.best;
    if (last_best) {
      c.best = infeasibility;
      best_p = p;
    }
    if (feasible || infeasibility <= kGoodEnough || !(kThresholdFactor * p < kThresholdEnd)) break;
    p *= kThresholdFactor;
  }
  if (last_best) return 0;
  bool feasible = false;
  double infeasibility = 0.0;
  return apply_threshold(x, c, c.score, false, best_p, &feasible, &infeasibility);
}

// A long superbasic list is thinned by distance.
int thin_list(Crossover &x, PrimalChoice &c) {
  const ProblemData *d = x.lp->data;
  const SparseBuffer &psb = x.lp->solution->psb;
  // The scores are done with; they hold the recorded distances now.
  double *recorded = c.score;
  for (int j = 0; j < d->ncols_slk; ++j) recorded[j] = 0.0;
  double low = kSplxInfinity, high = 0.0;
  for (int k = 0; k < psb.length; ++k) {
    const int j = psb.indices[k];
    if (j >= d->ncols_slk) continue;
    recorded[j] = c.distance[j];
    low = std::fmin(low, recorded[j]);
    high = std::fmax(high, recorded[j]);
  }
  low -= kThinMargin;
  int status = 0;
  const bool last_rejected =
      crossover_thin(&low, &high, &c.best, psb.length,
                     [&](double j, bool *feasible, double *infeasibility, int *listed) {
                       if (status == 0)
                         status = apply_threshold(x, c, recorded, true, j, feasible, infeasibility);
                       if (status != 0) *infeasibility = kSplxInfinity;
                       *listed = psb.length;
                     });
  if (status != 0 || !last_rejected) return status;
  bool feasible = false;
  double infeasibility = 0.0;
  return apply_threshold(x, c, recorded, true, low, &feasible, &infeasibility);
}

// Start reduced costs for the primal push: a nonbasic column keeps its
// reduced cost where it has the sign of its fallback status, else 0.0 with
// its cost shifted by zero (counted as a shift); basic columns take 0.0 or
// their dual superbasic value.
void push_reduced_costs(Crossover &x) {
  Problem *lp = x.lp;
  const ProblemData *d = lp->data;
  const Solution *sol = lp->solution;
  DualSimplexState *ds = lp->dual;
  const int *mark = lp->splx->colmark;
  for (int j = 0; j < d->ncols_slk; ++j) {
    if (mark && mark[j] == kMarkFixed) {
      x.start_dj[j] = 0.0;
      continue;
    }
    const double dj = sol->dj[j];
    bool keeps = false;
    double value = 0.0;
    switch (x.status[j]) {
      case COL_AT_LOWER:
        keeps = dj >= -kSignZero;
        value = dj;
        break;
      case COL_AT_UPPER:
        keeps = -dj <= kSignZero;
        value = -dj;
        break;
      case COL_FREE:
        keeps = std::fabs(dj) <= kSignZero;
        value = dj;
        break;
      default:
        continue;  // basic: below
    }
    if (sol->cstat[j] == COL_BASIC) continue;
    x.start_dj[j] = keeps ? value : 0.0;
    if (!keeps) dual_shift_cost(&ds->perturb, lp, j, 0.0);
  }
  for (int i = 0; i < d->nrows; ++i) x.start_dj[sol->head[i]] = 0.0;
  sbuf_scatter_mapped(&sol->dsb, x.start_dj, sol->head);
}

// The superbasic columns still listed after the walk take their fallback
// statuses and leave the list.
void settle_superbasics(Crossover &x) {
  Solution *sol = x.lp->solution;
  SparseBuffer *psb = &sol->psb;
  for (int k = 0; k < psb->length; ++k) {
    const int j = psb->indices[k];
    if (j < x.lp->data->ncols_slk) sol->cstat[j] = x.status[j];
  }
  sbuf_clear(psb);
}

// The primal phase: the primal state with the problem's data as working
// data, the superbasic columns, and the primal push.  *detached receives
// the dual state for the duration.
int run_primal_phase(Crossover &x, DualSimplexState **detached, int repairs) {
  Environment *env = x.env;
  Problem *lp = x.lp;
  ProblemData *d = lp->data;
  push_store_dual_start(lp);
  push_start_reduced_costs(lp, x.start_dj);
  free_rowwise_copy(lp);
  d->general = 1;
  int status = primal_state_alloc(env, lp);
  if (status == 0) status = ratio_work_init_primal(lp->primal->ratio, env, lp);
  if (status != 0) return status;
  PrimalSimplexState *ps = lp->primal;
  const size_t n = static_cast<size_t>(d->ncols_rng);
  std::memcpy(ps->lb, d->lb, n * sizeof(double));
  std::memcpy(ps->ub, d->ub, n * sizeof(double));
  std::memcpy(ps->rhs, d->rhs, static_cast<size_t>(d->nrows) * sizeof(double));

  status = dual_crossover_primal_setup(x, 0);
  if (status != 0) return status;
  *detached = lp->dual;
  lp->dual = nullptr;
  sbuf_clear(&lp->solution->dsb);
  const CrossoverWalk walk{true,
                           crossover_primal_step,
                           primal_progress,
                           primal_after_repair,
                           nullptr,
                           push_store_primal_start,
                           false};
  status = crossover_phase(x, walk);
  settle_superbasics(x);
  if (status != 0 || lp->solstat != 0) return status;
  if (lp->splx->repair_cnt > repairs) push_start_reduced_costs(lp, x.start_dj);
  status = crossover_final_dual_list(x, kFinalListTol);
  if (status == 0) {
    std::memcpy(lp->solution->pi, lp->start->pi, static_cast<size_t>(d->nrows) * sizeof(double));
  }
  return status;
}

// Steps after the arrays exist.
int run_dual_crossover(Crossover &x, DualSimplexState **detached) {
  Environment *env = x.env;
  Problem *lp = x.lp;
  const SimplexState *st = lp->splx;
  push_start_reduced_costs(lp, x.start_dj);
  int status = build_rowwise_copy(lp);
  const int first = 0;
  if (status == 0) status = pvec_set_parts(&lp->dual->pivot_row, 1, &first, env);
  if (status != 0) return status;
  const int repairs = st->repair_cnt;
  status = dual_setup(x, 0);
  if (status != 0) return status;
  // A repair in the set-up skips the dual push; one in the push ends it and
  // skips the primal phase.
  if (st->repair_cnt == repairs) {
    const CrossoverWalk walk{false,
                             crossover_dual_step,
                             dual_progress,
                             crossover_dual_singularity,
                             dual_after_refactor,
                             nullptr,
                             false};
    status = crossover_phase(x, walk);
    if (status != 0 || lp->solstat != 0 || st->repair_cnt > repairs) return status;
  }
  return run_primal_phase(x, detached, repairs);
}

}  // namespace

int crossover_final_dual_list(Crossover &x, double tol) {
  const ProblemData *d = x.lp->data;
  return crossover_dual_list(x.lp, [&](int, int c) {
    const double b = x.start_dj[c];
    // The sign must suit the bound the column would leave the basis at.
    const bool counts =
        c < d->ncols_rng ? (b > 0.0 ? d->lbkind[c] : d->ubkind[c]) != kBoundInfinite : b >= 0.0;
    return counts && std::fabs(b) > tol ? b : 0.0;
  });
}

int dual_crossover_primal_setup(Crossover &x, int refresh) {
  Problem *lp = x.lp;
  const ProblemData *d = lp->data;
  int status = crossover_refactor_if_needed(x, refresh);
  if (status != 0) return status;
  const size_t columns = static_cast<size_t>(d->ncols_slk);
  PrimalChoice c;
  c.distance = mem_alloc_n<double>(columns);
  c.score = mem_alloc_n<double>(columns);
  if (c.distance && c.score) {
    fallback_statuses(x);
    distances_and_scores(x, c);
    status = threshold_search(x, c);
    if (status == 0 && lp->solution->psb.length > kCrossThinAbove) status = thin_list(x, c);
  } else {
    status = ZLV_ERR_NO_MEMORY;
  }
  mem_free(c.distance);
  mem_free(c.score);
  if (status != 0) return status;
  crossover_classify_all(x);
  if (!refresh) push_reduced_costs(x);
  return 0;
}

int dual_push(Environment *env, Problem *lp, double start_time) {
  // Nothing to cross over without the start's values (a superbasis that
  // failed discards the start).
  if (!lp || !lp->solution || !lp->splx || !lp->dual || !lp->lu) return 0;
  if (!start_has_x(lp) || !start_has_pi(lp)) return 0;
  ProblemData *d = lp->data;
  DualSimplexState *ds = lp->dual;
  tolerance_tighten_fine(&ds->phase1_entry_tol);
  ds->phase1_tol = ds->phase1_entry_tol;
  // A primal state left by an earlier run would steer the refactorizations
  // of the dual phase; the primal phase makes its own.
  primal_state_free(lp);
  Crossover x;
  if (!crossover_open(x, env, lp, start_time, true)) return 0;
  x.lb = d->lb;
  x.ub = d->ub;
  x.rhs = d->rhs;
  x.phase2_cost = ds->cost;
  const int general = d->general;
  DualSimplexState *detached = nullptr;
  const int status = run_dual_crossover(x, &detached);
  d->general = general;
  if (detached) lp->dual = detached;
  free_rowwise_copy(lp);
  primal_state_free(lp);
  sbuf_clear(&lp->solution->psb);
  crossover_close(x);
  return status;
}
