// The pieces every ranging function shares: entry checks, scale factors and
// reporting of range ends, the limits of the basic variables, the primal
// ratio test and the solves with the final basis.
#include <cmath>

#include "analysis/ranging.h"
#include "env/compensated.h"
#include "env/env.h"
#include "env/mem.h"
#include "env/param.h"
#include "env/run_options.h"
#include "env/sparsebuf.h"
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

// The kind of a limit: infinite as the stored kind of the bound it comes
// from says (a finite bound of the caller's can lie beyond 1e17 once
// scaled), else zero or finite by its value.
int limit_kind(double v, bool infinite) {
  if (infinite) return kBoundInfinite;
  return v == 0.0 ? kBoundZero : kBoundFinite;
}

// The stored bounds of the basic variable j (structural, range, slack or
// artificial column), infinite ones as -+kInfBound.
void stored_limits(const ProblemData *d, int j, double *lo, double *up) {
  if (j < d->ncols_rng) {
    *lo = d->lbkind[j] == kBoundInfinite ? -kInfBound : d->lb[j];
    *up = d->ubkind[j] == kBoundInfinite ? kInfBound : d->ub[j];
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

double ranging_report_lower(double e, double f) { return ranging_lower_end(e * f); }

double ranging_report_upper(double e, double f) { return ranging_upper_end(e * f); }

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
    lim->lo_kind[k] = limit_kind(lo, lo == -kInfBound);
    lim->up_kind[k] = limit_kind(up, up == kInfBound);
  }
  return 0;
}

StepRange ranging_ratio_test(WorkVector *w, const double *x_b, const BasicLimits &lim,
                             RatioForm form, ResidueJudge *rj) {
  auto residue = [rj](int k) { return residue_judge_is_residue(rj, k); };
  RatioPass p = ranging_ratio_judged(*w, x_b, lim, form, residue);
  const bool misses = residue_judge_entry_misses(rj, p.lo_by) ||
                      (p.up_by != p.lo_by && residue_judge_entry_misses(rj, p.up_by));
  if (!misses) return p.r;
  residue_judge_refine(rj, w);
  return ranging_ratio_judged(*w, x_b, lim, form, residue).r;
}

PrimalRangeWork::~PrimalRangeWork() {
  vec_free(&w);
  mem_free(x_b);
}

namespace {

// Value of nonbasic structural or range column j by its status (a
// superbasic one's from the Solution's list).
double nonbasic_value(const ProblemData *d, const Solution *sol, int j) {
  const int cs = sol->cstat[j];
  if (cs == COL_AT_UPPER) return d->ub[j];
  if (cs == COL_AT_LOWER) return d->lbkind[j] == kBoundInfinite ? 0.0 : d->lb[j];
  return 0.0;
}

// Adds x times column j (internal column space) to the compensated sums of
// its rows.
void add_column_terms(PrimalRangeWork *rw, int j, double x, double *sum, double *err) {
  if (x == 0.0) return;
  ColumnView cv;
  colview_get(rw->lp, j, &cv);
  for (int e = 0; e < cv.count; ++e) {
    comp_add_product(&sum[cv.rows[e]], &err[cv.rows[e]], -x, cv.values[e]);
  }
}

// One round of refinement of the basic values: the residual b - A x of
// every row, summed compensated, solved with the basis and added to the
// nonzero basic values (a zero is exact or judged residue and stays).  A
// row whose terms cancel far below their size (1.8e13 to a slack of 1.96e4)
// turns the last bits of a basic value of 89.4 into 5.8e-3 of that slack;
// solved from its own residual it comes to the rounding of its terms.
void refine_basic_values(PrimalRangeWork *rw) {
  const ProblemData *d = rw->d;
  const Solution *sol = rw->sol;
  const int m = d->nrows;
  ResidueJudge &rj = rw->judge;
  double *sum = rj.v_dense, *err = rj.terms;  // zero between judgments
  for (int i = 0; i < m; ++i) sum[i] = d->rhs[i];
  for (int j = 0; j < d->ncols_rng; ++j) {
    if (sol->cstat[j] == COL_BASIC) continue;
    add_column_terms(rw, j, nonbasic_value(d, sol, j), sum, err);
  }
  const SparseBuffer &psb = sol->psb;
  for (int k = 0; k < psb.length; ++k) {
    add_column_terms(rw, psb.indices[k], psb.values[k], sum, err);
  }
  for (int k = 0; k < m; ++k) add_column_terms(rw, sol->head[k], rw->x_b[k], sum, err);
  int count = 0;
  for (int i = 0; i < m; ++i) {
    const double r = sum[i] + err[i];
    if (r != 0.0) {
      rj.fix_rows[count] = i;
      rj.fix_vals[count++] = r;
    }
    sum[i] = err[i] = 0.0;
  }
  if (count == 0) return;
  residue_judge_solve(&rj, ColumnView{count, rj.fix_rows, rj.fix_vals}, &rw->w);
  for (int q = 0; q < rw->w.count; ++q) {
    const int k = rw->w.index[q];
    if (rw->x_b[k] != 0.0) rw->x_b[k] += rw->w.values[k];
  }
  vec_clear(&rw->w);
}

// x_B = B^-1 (b - N x_N), its residue entries 0, into rw->x_b (the Solution's
// values where the right-hand side is all zero).
void fresh_basic_values(PrimalRangeWork *rw) {
  const ProblemData *d = rw->d;
  const Solution *sol = rw->sol;
  const int m = d->nrows;
  ResidueJudge &rj = rw->judge;
  double *rest = rj.v_dense;  // zero between judgments
  for (int i = 0; i < m; ++i) rest[i] = d->rhs[i];
  ColumnView cv;
  for (int j = 0; j < d->ncols_rng; ++j) {
    if (sol->cstat[j] == COL_BASIC) continue;
    const double x = nonbasic_value(d, sol, j);
    if (x == 0.0) continue;
    colview_get(rw->lp, j, &cv);
    for (int e = 0; e < cv.count; ++e) rest[cv.rows[e]] -= x * cv.values[e];
  }
  const SparseBuffer &psb = sol->psb;
  for (int k = 0; k < psb.length; ++k) {
    colview_get(rw->lp, psb.indices[k], &cv);
    for (int e = 0; e < cv.count; ++e) rest[cv.rows[e]] -= psb.values[k] * cv.values[e];
  }
  int count = 0;
  for (int i = 0; i < m; ++i) {
    if (rest[i] != 0.0) {
      rj.fix_rows[count] = i;
      rj.fix_vals[count++] = rest[i];
    }
    rest[i] = 0.0;
  }
  for (int k = 0; k < m; ++k) rw->x_b[k] = 0.0;
  if (count == 0) return;
  const ColumnView v{count, rj.fix_rows, rj.fix_vals};
  ranging_solve_judged(rw->lp, v, &rw->w, &rj);
  rj.share = kBasicResidueShare;
  for (int q = 0; q < rw->w.count; ++q) {
    const int k = rw->w.index[q];
    if (!residue_judge_is_residue(&rj, k)) rw->x_b[k] = rw->w.values[k];
  }
  residue_judge_end(&rj);
  rj.share = kRangeResidueShare;
  refine_basic_values(rw);
}

}  // namespace

int primal_range_work_init(Environment *env, Problem *lp, PrimalRangeWork *rw) {
  rw->lp = lp;
  rw->d = lp->data;
  rw->sol = lp->solution;
  rw->tol = run_general(env)->feasibility_tol;
  int status = basic_limits_build(lp, &rw->lim);
  if (status == 0) status = residue_judge_init(lp, &rw->judge);
  if (status != 0) return status;
  const int m = lp->data->nrows;
  rw->x_b = mem_alloc_n<double>(static_cast<size_t>(m > 0 ? m : 1));
  if (!rw->x_b || vec_create(&rw->w, m) != 0) return ZLV_ERR_NO_MEMORY;
  fresh_basic_values(rw);
  return wrong_signed_build(env, rw);
}

// The stored minimization cost of internal column j (logicals 0).
static double stored_cost(const ProblemData *d, int j) {
  return j < d->ncols ? d->objsen * d->obj[j] : 0.0;
}

double ranging_reduced_cost_of(Problem *lp, const double *y, int j) {
  ColumnView cv;
  colview_get(lp, j, &cv);
  double sum = stored_cost(lp->data, j), err = 0.0;
  for (int e = 0; e < cv.count; ++e) comp_add_product(&sum, &err, -cv.values[e], y[cv.rows[e]]);
  return sum + err;
}

bool ranging_fresh_row_duals(Problem *lp, const int *head, double *y) {
  const int m = lp->data->nrows;
  double *r = mem_calloc_n<double>(static_cast<size_t>(m > 0 ? m : 1));
  double *fix = mem_calloc_n<double>(static_cast<size_t>(m > 0 ? m : 1));
  const bool ok = r && fix;
  if (ok) {
    for (int k = 0; k < m; ++k) r[k] = stored_cost(lp->data, head[k]);
    lu_btran(lp->lu, r, y);
    for (int k = 0; k < m; ++k) r[k] = ranging_reduced_cost_of(lp, y, head[k]);
    lu_btran(lp->lu, r, fix);
    for (int i = 0; i < m; ++i) y[i] += fix[i];
  }
  mem_free(r);
  mem_free(fix);
  return ok;
}

void ranging_solve_judged(Problem *, const ColumnView &v, WorkVector *w, ResidueJudge *rj) {
  residue_judge_solve(rj, v, w);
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
