// The pieces every ranging function shares: entry checks, scale factors and
// reporting of range ends, the limits of the basic variables, the primal
// ratio test and the solves with the final basis.
#include <cmath>

#include "analysis/ranging.h"
#include "env/env.h"
#include "env/mem.h"
#include "env/param.h"
#include "env/run_options.h"
#include "factor/lu.h"
#include "problem/cache.h"
#include "problem/solution.h"
#include "problem/valid.h"
#include "zolva.h"

namespace {

// A basic artificial within this distance of zero is at zero.
constexpr double kArtificialZero = 1e-10;

bool status_accepted(const Problem *lp, RangingGate gate) {
  const int stat = lp->solstat;
  if (stat == ZLV_STAT_OPTIMAL || stat == ZLV_STAT_OPTIMAL_WITH_UNSCALED_INFEASIBILITIES) {
    return true;
  }
  if (soln_is_dual(lp)) return false;
  if (stat == ZLV_STAT_UNBOUNDED) return true;
  return gate == RangingGate::kPrimal && stat == ZLV_STAT_INFEASIBLE;
}

int lower_kind(double lo) {
  if (lo == 0.0) return kBoundZero;
  return lo <= -kBoundThreshold ? kBoundInfinite : kBoundFinite;
}

int upper_kind(double up) {
  if (up == 0.0) return kBoundZero;
  return up >= kBoundThreshold ? kBoundInfinite : kBoundFinite;
}

// The stored bounds of the basic variable j (structural, range, slack or
// artificial column).
void stored_limits(const ProblemData *d, int j, double *lo, double *up) {
  if (j < d->ncols_rng) {
    *lo = d->lb[j];
    *up = d->ub[j];
  } else if (j < d->ncols_slk) {
    *lo = 0.0;
    *up = kInfBound;
  } else {
    *lo = 0.0;
    *up = 0.0;
  }
}

// Limits that keep the basic value x on its side of the bounds [lb, ub]:
// within them it stays within, above ub it stays above, below lb below.
void pattern_limits(double x, double lb, double ub, double *lo, double *up) {
  *lo = -kInfBound;
  *up = kInfBound;
  if (x > ub) {
    *lo = ub;
  } else if (x < lb) {
    *up = lb;
  } else {
    *lo = lb;
    *up = ub;
  }
}

// The artificial of a row is fixed at zero; up to a small noise it counts as
// being there.
void artificial_pattern(double x, double *lo, double *up) {
  *lo = -kInfBound;
  *up = kInfBound;
  if (x < -kArtificialZero) {
    *up = 0.0;
  } else if (x > kArtificialZero) {
    *lo = 0.0;
  } else {
    *lo = 0.0;
    *up = 0.0;
  }
}

}  // namespace

int ranging_enter(Environment *env, Problem **lp_p, bool arrays_given, RangingGate gate) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  if (!arrays_given) return ZLV_ERR_NULL_POINTER;
  if (!lp_resolve_parent_in(env, lp_p)) return ZLV_ERR_NO_PROBLEM;
  Problem *lp = *lp_p;
  const int status = lp_flush_cache(env, lp);
  if (status != 0) return status;
  if (!lp_has_simplex_solution_stat(lp)) return ZLV_ERR_NO_SOLUTION;
  if (!status_accepted(lp, gate)) return ZLV_ERR_SENSITIVITY_ANALYSIS_NOT_AVAILABLE_CURRENT;
  return 0;
}

int ranging_check_request(const Problem *lp, int begin, int end, int count) {
  if (begin > end || begin < 0 || end >= count) return ZLV_ERR_INDEX_RANGE;
  return lp_has_factor(lp) ? 0 : ZLV_ERR_NO_LU_FACTORIZATION_EXISTS;
}

int ranging_logical_row(const ProblemData *d, int j) {
  return j < d->ncols_rng ? d->matind[d->matbeg[j]] : d->slackrow[j - d->ncols_rng];
}

double ranging_logical_coef(const ProblemData *d, int j) {
  return j < d->ncols_rng ? d->matval[d->matbeg[j]] : d->slackcoef[j - d->ncols_rng];
}

double ranging_row_factor(const Problem *lp, int i) {
  return lp_is_scaled(lp) ? lp->data->rowscale[i] : 1.0;
}

double ranging_col_factor(const Problem *lp, int j) {
  return lp_is_scaled(lp) ? lp->data->colscale[j] : 1.0;
}

double ranging_report_lower(double e, double f) {
  const double v = e * f;
  return v >= -kRangeUnbounded ? ranging_cap(v) : -kRangeInfinity;
}

double ranging_report_upper(double e, double f) {
  const double v = e * f;
  return v <= kRangeUnbounded ? ranging_cap(v) : kRangeInfinity;
}

BasicLimits::~BasicLimits() {
  mem_free(lo);
  mem_free(up);
  mem_free(lo_kind);
  mem_free(up_kind);
}

int basic_limits_build(const Problem *lp, BasicLimits *lim) {
  const ProblemData *d = lp->data;
  const Solution *sol = lp->solution;
  const int m = d->nrows;
  lim->lo = mem_alloc_n<double>(static_cast<size_t>(m));
  lim->up = mem_alloc_n<double>(static_cast<size_t>(m));
  lim->lo_kind = mem_alloc_n<int32_t>(static_cast<size_t>(m));
  lim->up_kind = mem_alloc_n<int32_t>(static_cast<size_t>(m));
  if (!lim->lo || !lim->up || !lim->lo_kind || !lim->up_kind) return ZLV_ERR_NO_MEMORY;
  const bool feasible = lp_stat_is_primal_feasible(lp) != 0;
  for (int k = 0; k < m; ++k) {
    const int j = sol->head[k];
    double lo, up;
    stored_limits(d, j, &lo, &up);
    if (!feasible) {
      if (j < d->ncols_slk) {
        pattern_limits(sol->x_b[k], lo, up, &lo, &up);
      } else {
        artificial_pattern(sol->x_b[k], &lo, &up);
      }
    }
    lim->lo[k] = lo;
    lim->up[k] = up;
    lim->lo_kind[k] = lower_kind(lo);
    lim->up_kind[k] = upper_kind(up);
  }
  return 0;
}

StepRange ranging_ratio_test(const WorkVector &w, const double *x_b, const BasicLimits &lim,
                             RatioForm form, ResidueJudge *rj) {
  return ranging_ratio_test(w, x_b, lim, form,
                            [rj](int k) { return residue_judge_is_residue(rj, k); });
}

PrimalRangeWork::~PrimalRangeWork() { vec_free(&w); }

int primal_range_work_init(Environment *env, Problem *lp, PrimalRangeWork *rw) {
  rw->lp = lp;
  rw->d = lp->data;
  rw->sol = lp->solution;
  rw->tol = run_general(env)->feasibility_tol;
  int status = basic_limits_build(lp, &rw->lim);
  if (status == 0) status = residue_judge_init(lp, &rw->judge);
  if (status != 0) return status;
  return vec_create(&rw->w, lp->data->nrows) != 0 ? ZLV_ERR_NO_MEMORY : 0;
}

double ranging_lift(double largest) {
  // An infinite entry (which a load takes with the data check off) leaves
  // nothing to lift to.
  if (!(largest > 0.0) || !std::isfinite(largest)) return 1.0;
  return std::ldexp(1.0, kRangeLiftExponent - static_cast<int>(std::logb(largest)));
}

void ranging_solve_judged(Problem *lp, const ColumnView &v, WorkVector *w, ResidueJudge *rj) {
  double largest = 0.0;
  for (int e = 0; e < v.count; ++e) largest = std::fmax(largest, std::fabs(v.values[e]));
  const double lift = ranging_lift(largest);
  for (int e = 0; e < v.count; ++e) rj->lifted[e] = lift * v.values[e];
  const ColumnView lifted{v.count, v.rows, rj->lifted};
  lu_ftran_sparse(lp->lu, &lifted, w);
  const double drop = 1.0 / lift;
  for (int q = 0; q < w->count; ++q) w->values[w->index[q]] *= drop;
  residue_judge_begin(rj, w, v);
}

void ranging_solve_unit_judged(Problem *lp, int i, double sign, WorkVector *w, ResidueJudge *rj) {
  rj->unit_row = i;
  rj->unit_value = sign;
  ranging_solve_judged(lp, ColumnView{1, &rj->unit_row, &rj->unit_value}, w, rj);
}

void ranging_solve_column_judged(Problem *lp, int j, WorkVector *w, ResidueJudge *rj) {
  ColumnView cv;
  colview_get(lp, j, &cv);
  ranging_solve_judged(lp, cv, w, rj);
}
