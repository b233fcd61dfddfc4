// Starting bases from the caller's values when the start holds no basis:
// the primal superbasis (from primal values, for the primal simplex) and
// the dual superbasis (from duals, for the dual simplex).
//
// Both work the same way.  Every column gets a score that says how much it
// belongs in the basis (far from its bounds, small reduced cost); the best
// ones form a partial basis that superbasis_complete extends and factors.
// Then a tolerance loop decides which of the remaining freedom is kept:
// - primal: a nonbasic column far enough from its bounds stays at its start
//   value as a primal superbasic (the superbasic list of the Solution), the
//   others go to a bound; the tolerance falls until the basic values are
//   feasible or no better than the start itself;
// - dual: a basic column whose start reduced cost is not zero keeps it as a
//   dual superbasic (the basic cost is lowered by it, so the duals reproduce
//   it); the tolerance rises until the reduced costs are dual feasible or no
//   worse than the start's.
// A basis whose result stays far worse than the start is replaced by the
// slack basis and the loop is run again.  The simplex then pushes the
// superbasics to bounds (primal) or out of the basis (dual).
//
// Values of the StartRecord are in the internal form: scaled, minimization,
// 'G' slacks negated; the slack of a ranged row is its range column's value.
// Internal columns: structural below n, range below nR, 'L'/'G' slacks
// below nT, slacks added for the run from nT on.
#include <cmath>

#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "env/param.h"
#include "env/run_options.h"
#include "env/sparsebuf.h"
#include "factor/lu.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "problem/valid.h"
#include "simplex/common/crash.h"
#include "simplex/common/push.h"
#include "simplex/dual/dual_phase1.h"
#include "simplex/dual/dual_state.h"
#include "simplex/primal/primal_state.h"
#include "simplex/simplex.h"
#include "simplex/splx_const.h"
#include "zolva.h"

namespace {

// Superbasic values and dual superbasic values are kept within +-kValueCap.
constexpr double kValueCap = 1e17;
// Score of a column that should be basic whatever else holds (a zero
// reduced cost, a fixed range column).
constexpr double kScoreTop = 1e75;
// Distance of a free column from its bounds in a ratio score.
constexpr double kFreeDistance = 1e20;

// Primal superbasis: columns scoring at least this start the basis (with
// and without reduced costs in the start), and the tolerance loop's first
// tolerance, its divisor and its last tolerance.
constexpr double kPrimalTakeWithDj = 1.0;
constexpr double kPrimalTakeWithoutDj = 1e-4;
constexpr double kPrimalTolWithDj = 100.0;
constexpr double kPrimalTolWithoutDj = 1e-4;
constexpr double kPrimalTolStep = 10.0;
constexpr double kPrimalTolLast = 1e-6;
// An infeasibility this small ends the primal loop.
constexpr double kPrimalGoodEnough = 0.001;

// Dual superbasis: the same quantities; the loop raises its tolerance up to
// an upper end.
constexpr double kDualTakeWithX = 1.0;
constexpr double kDualTakeWithoutX = 1e6;
constexpr double kDualTolWithX = 0.01;
constexpr double kDualTolWithoutX = 1000.0;
constexpr double kDualTolEndWithX = 1e7;
constexpr double kDualTolEndWithoutX = 1e9;
constexpr double kDualTolStep = 10.0;
constexpr double kDualGoodEnough = 1e-5;
// A clipped start reduced cost up to this magnitude never makes a dual
// superbasic; within kSignZero of zero it decides no bound.
constexpr double kDualSuperbasicMin = 1e-8;
constexpr double kSignZero = 1e-10;
// Score of a dual superbasic candidate that is an added slack column.
constexpr double kAddedSlackScale = 1e-13;
// More dual superbasics than this are reduced by a bisection of the
// tolerance that stops when the counts differ by at most this many.
constexpr int kDualSuperbasicsMax = 100;
// A bisection trial worse than this factor times the best infeasibility is
// rejected; the high end starts this far above the largest score.
constexpr double kReduceWorse = 1.01;
constexpr double kReduceMargin = 1e-10;

// Both: a best result above kRestartInfeas and above kRestartFactor times
// the start's residual starts again from the slack basis.
constexpr double kRestartInfeas = 0.01;
constexpr double kRestartFactor = 100000.0;

// Basis completion: Markowitz threshold at least this, pivot tolerance
// starting at kCompleteTolStart and shrinking by kCompleteTolStep per pass
// (not below the run's), at most kCompletePasses factorizations.
constexpr double kCompleteMarkowitz = 0.1;
constexpr double kCompleteTolStart = 0.01;
constexpr double kCompleteTolStep = 0.1;
constexpr int kCompletePasses = 10;

inline double clip(double v) { return std::fmax(-kValueCap, std::fmin(kValueCap, v)); }
inline bool has_lower(const ProblemData *d, int j) { return d->lbkind[j] != kBoundInfinite; }
inline bool has_upper(const ProblemData *d, int j) { return d->ubkind[j] != kBoundInfinite; }
inline int range_row(const ProblemData *d, int j) { return d->matind[d->matbeg[j]]; }
inline int slack_row(const ProblemData *d, int j) { return d->slackrow[j - d->ncols_rng]; }
// The row a range, slack or added column belongs to.
inline int row_of(const ProblemData *d, int j) {
  return j < d->ncols_rng ? range_row(d, j) : slack_row(d, j);
}
// The single coefficient of a range, slack or added column.
inline double unit_coef(const ProblemData *d, int j) {
  return j < d->ncols_rng ? d->matval[d->matbeg[j]] : d->slackcoef[j - d->ncols_rng];
}

// A structural or range column that takes no part in the run.
bool is_fixed(const Problem *lp, int j) {
  const ProblemData *d = lp->data;
  if (j >= d->ncols_rng) return false;
  if (lp->splx && lp->splx->colmark && lp->splx->colmark[j] == kMarkFixed) return true;
  return d->lb[j] == d->ub[j];
}

// Start value of a column below nT: x, or the slack of its row.
double start_value(const Problem *lp, int j) {
  const ProblemData *d = lp->data;
  const StartRecord *s = lp->start;
  return j < d->ncols ? s->x[j] : s->slack[row_of(d, j)];
}

// Coefficient of the slack or range column of row i as the rows' slacks
// enter a x + coef s = b ('E' rows: the added slack's +1).
double row_slack_coef(const ProblemData *d, int i) {
  const char sense = d->sense[i];
  return sense == 'G' || sense == 'R' ? -1.0 : 1.0;
}

// Distance of value x of a structural or range column from its nearest
// finite bound (its magnitude without one); a slack's is its magnitude.
double bound_distance(const ProblemData *d, int j, double x) {
  if (j >= d->ncols_rng) return std::fabs(x);
  const bool lo = has_lower(d, j), up = has_upper(d, j);
  if (!lo && !up) return std::fabs(x);
  double dist = kFreeDistance;
  if (lo) dist = std::fabs(x - d->lb[j]);
  if (up) dist = std::fmin(dist, std::fabs(d->ub[j] - x));
  return dist;
}

// ---- Working arrays ---------------------------------------------------------------

struct SbWork {
  double *score = nullptr;   // [nT] column scores
  int *order = nullptr;      // [nT] columns by descending score
  double *dj = nullptr;      // [N'] start reduced costs (the dual's clipped S)
  double *pos_score = nullptr;  // [m] position scores of the dual reduction
  ~SbWork() {
    mem_free(score);
    mem_free(order);
    mem_free(dj);
    mem_free(pos_score);
  }
  bool alloc(const ProblemData *d) {
    const size_t nslk = static_cast<size_t>(d->ncols_slk);
    const size_t all = static_cast<size_t>(d->colspace) + 3 * static_cast<size_t>(d->nrows);
    score = mem_alloc_n<double>(nslk);
    order = mem_alloc_n<int>(nslk);
    dj = mem_calloc_n<double>(all);
    pos_score = mem_alloc_n<double>(static_cast<size_t>(d->nrows));
    return score && order && dj && pos_score;
  }
};

// Everything one superbasis build keeps.
struct Build {
  Environment *env = nullptr;
  Problem *lp = nullptr;
  int *cstat = nullptr;
  int *head = nullptr;
  SbWork w;
  bool with_dj = false;     // primal: the start holds reduced costs
  bool with_x = false;      // dual: the start holds primal values
  double residual = 0.0;    // start measures: residual and sign / bound violation
  double violation = 0.0;
  // The last result of the tolerance loop.
  bool feasible = false;
  double infeas = 0.0;
};

// ---- Shared steps ---------------------------------------------------------------

// Ratio scores: distance from the nearest bound over the magnitude of the
// start reduced cost (w.dj).
void ratio_scores(Build &b) {
  const Problem *lp = b.lp;
  const ProblemData *d = lp->data;
  for (int j = 0; j < d->ncols_slk; ++j) {
    double dist = 0.0;
    if (!is_fixed(lp, j)) {
      const bool free = j < d->ncols_rng && !has_lower(d, j) && !has_upper(d, j);
      dist = free ? kFreeDistance : bound_distance(d, j, start_value(lp, j));
    }
    const double a = std::fabs(b.w.dj[j]);
    b.w.score[j] = dist == 0.0 ? 0.0 : (a == 0.0 ? kScoreTop : dist / a);
  }
}

// Columns by descending score; the best ones, at least `take` each and at
// most min(m, nT) of them, are the partial basis (every status cleared).
int take_best(Build &b, double take) {
  const ProblemData *d = b.lp->data;
  const int nslk = d->ncols_slk;
  for (int j = 0; j < nslk; ++j) b.w.order[j] = j;
  crash_sort_by_dbl_key(nslk, b.w.score, b.w.order);
  for (int j = 0; j < d->ncols_next; ++j) b.cstat[j] = COL_AT_LOWER;
  const int limit = d->nrows < nslk ? d->nrows : nslk;
  int count = 0;
  for (int k = 0; k < nslk && count < limit; ++k) {
    const int j = b.w.order[k];
    if (b.w.score[j] < take) break;
    b.cstat[j] = COL_BASIC;
    b.head[count++] = j;
  }
  return count;
}

// The partial basis completed and factored; 0 or kCrashNoBasis.
int complete(Build &b, int count) {
  const int nslk = b.lp->data->ncols_slk;
  return superbasis_complete(b.env, b.lp, b.w.order, nslk, &count, b.head, b.cstat);
}

// The slack basis completed and factored; 0 or kCrashNoBasis.
int restart_from_slack_basis(Build &b) {
  crash_slack_basis(b.lp, b.cstat, b.head);
  return complete(b, b.lp->data->nrows);
}

// ---- Primal superbasis ----------------------------------------------------------

// Row residuals |b - A x - coef s| and the bound violations of x and of the
// slacks, both summed.
int primal_start_measures(Build &b) {
  const ProblemData *d = b.lp->data;
  const StartRecord *s = b.lp->start;
  const int m = d->nrows;
  double *r = mem_alloc_n<double>(static_cast<size_t>(m));
  if (!r) return ZLV_ERR_NO_MEMORY;
  for (int i = 0; i < m; ++i) r[i] = d->rhs[i] - row_slack_coef(d, i) * s->slack[i];
  double violation = 0.0;
  for (int j = 0; j < d->ncols; ++j) {
    const double x = s->x[j];
    for (int p = d->matbeg[j]; p < d->colend[j]; ++p) r[d->matind[p]] -= d->matval[p] * x;
    if (has_lower(d, j) && x < d->lb[j]) violation += d->lb[j] - x;
    if (has_upper(d, j) && x > d->ub[j]) violation += x - d->ub[j];
  }
  for (int j = d->ncols; j < d->ncols_rng; ++j) {
    const double v = s->slack[range_row(d, j)];
    violation += std::fmax(0.0, d->lb[j] - v) + std::fmax(0.0, v - d->ub[j]);
  }
  double residual = 0.0;
  for (int i = 0; i < m; ++i) {
    residual += std::fabs(r[i]);
    const char sense = d->sense[i];
    if (sense == 'E') violation += std::fabs(s->slack[i]);
    if ((sense == 'L' || sense == 'G') && s->slack[i] < 0.0) violation -= s->slack[i];
  }
  mem_free(r);
  b.residual = residual;
  b.violation = violation;
  return 0;
}

void primal_scores(Build &b) {
  const Problem *lp = b.lp;
  const ProblemData *d = lp->data;
  if (b.with_dj) {
    ratio_scores(b);
    return;
  }
  for (int j = 0; j < d->ncols_slk; ++j) {
    b.w.score[j] = is_fixed(lp, j) ? 0.0 : bound_distance(d, j, start_value(lp, j));
  }
}

// Nonbasic status of a structural or range column for tolerance t: its
// start value kept (3) when it is far from its nearer bound, else that bound.
int primal_column_status(const Build &b, int j, double t, double feas) {
  const ProblemData *d = b.lp->data;
  if (is_fixed(b.lp, j)) return COL_AT_LOWER;
  const bool lo = has_lower(d, j), up = has_upper(d, j);
  if (!lo && !up) return COL_FREE;
  const double x = start_value(b.lp, j);
  const bool to_upper = up && (!lo || d->ub[j] - x <= x - d->lb[j]);
  const double dist = std::fabs(x - (to_upper ? d->ub[j] : d->lb[j]));
  if (b.w.score[j] > t && dist > feas) return COL_FREE;
  return to_upper ? COL_AT_UPPER : COL_AT_LOWER;
}

// Statuses, superbasic list and basic values for tolerance t; b.feasible
// and b.infeas describe the result.  0 or the list's failure status.
int primal_statuses(Build &b, double t) {
  Problem *lp = b.lp;
  const ProblemData *d = lp->data;
  Solution *sol = lp->solution;
  const PrimalSimplexState *ps = lp->primal;
  const double feas = ps ? ps->feas_tol : run_general(b.env)->feasibility_tol;
  for (int j = 0; j < d->ncols_next; ++j) {
    if (b.cstat[j] == COL_BASIC) continue;
    if (j < d->ncols_rng) {
      b.cstat[j] = primal_column_status(b, j, t, feas);
    } else if (j < d->ncols_slk) {
      const bool keep = b.w.score[j] > t && lp->start->slack[slack_row(d, j)] > feas;
      b.cstat[j] = keep ? COL_FREE : COL_AT_LOWER;
    } else {
      b.cstat[j] = COL_AT_LOWER;
    }
  }
  const int status = sb_list_from_status(b.env, lp);
  if (status != 0) return status;

  double *work = lp->splx->work;
  if (d->general || sol->psb.length > 0) {
    compute_basic_rhs(lp, work);
  } else {
    const double *rhs = ps && ps->rhs ? ps->rhs : d->rhs;
    for (int i = 0; i < d->nrows; ++i) work[i] = rhs[i];
  }
  lu_ftran(lp->lu, work, sol->x_b);
  b.feasible = primal_basis_feasible(lp, feas) != 0;
  b.infeas = sum_infeasibilities(lp, 1, 1);
  return 0;
}

// Lowers the tolerance from t0 while the result stays infeasible and worse
// than the start; *best_t receives the tolerance of the smallest
// infeasibility (*best), *last_t the last one tried.
int primal_tolerance_loop(Build &b, double t0, double *best, double *best_t, double *last_t) {
  *best = kScoreTop;
  *best_t = t0;
  double t = t0;
  const double start = std::fmin(b.residual, b.violation);
  for (;;) {
    const int status = primal_statuses(b, t);
    if (status != 0) return status;
    *last_t = t;
    if (b.infeas < *best) {
      *best = b.infeas;
      *best_t = t;
    }
    t /= kPrimalTolStep;
    if (b.feasible || !(b.infeas > start) || !(b.infeas > kPrimalGoodEnough) ||
        !(t > kPrimalTolLast)) {
      return 0;
    }
  }
}

int build_primal(Build &b) {
  Problem *lp = b.lp;
  const ProblemData *d = lp->data;
  if (!b.w.alloc(d)) return ZLV_ERR_NO_MEMORY;
  int status = primal_start_measures(b);
  if (status != 0) return status;
  slack_count_reset(lp);
  b.with_dj = start_has_pi(lp) != 0;
  if (b.with_dj) push_start_reduced_costs(lp, b.w.dj);
  primal_scores(b);
  const int count = take_best(b, b.with_dj ? kPrimalTakeWithDj : kPrimalTakeWithoutDj);
  if (complete(b, count) != 0) return kCrashNoBasis;

  const double t0 = b.with_dj ? kPrimalTolWithDj : kPrimalTolWithoutDj;
  double best = 0.0, best_t = t0, last_t = t0;
  status = primal_tolerance_loop(b, t0, &best, &best_t, &last_t);
  if (status != 0) return status;
  if (best > kRestartInfeas && best > kRestartFactor * b.residual) {
    if (restart_from_slack_basis(b) != 0) return kCrashNoBasis;
    status = primal_tolerance_loop(b, t0, &best, &best_t, &last_t);
    if (status != 0) return status;
  }
  if (last_t != best_t && primal_statuses(b, best_t) != 0) return kCrashNoBasis;
  if (lp->solution->psb.length > 0 && lp->primal) {
    primal_shift_superbasics(&lp->primal->perturb, lp);
  }
  lp_update_simple_flag(lp);
  return 0;
}

// ---- Dual superbasis ------------------------------------------------------------

// Working cost of column j times the objective sense (0 for slacks).
double phase2_cost(const Problem *lp, int j) {
  const ProblemData *d = lp->data;
  if (j >= d->ncols_slk) return 0.0;
  const DualSimplexState *ds = lp->dual;
  const double c = ds && ds->cost ? ds->cost[j] : (j < d->ncols_rng ? d->obj[j] : 0.0);
  return d->objsen * c;
}

// Dual residuals |dj - sense c + pi . a_j| of the structural columns and
// the sign violation of the start reduced costs (w.dj, unclipped).
void dual_start_measures(Build &b) {
  const Problem *lp = b.lp;
  const ProblemData *d = lp->data;
  const StartRecord *s = lp->start;
  double residual = 0.0, violation = 0.0;
  for (int j = 0; j < d->ncols; ++j) {
    double r = s->dj[j] - d->objsen * d->obj[j];
    for (int p = d->matbeg[j]; p < d->colend[j]; ++p) r += s->pi[d->matind[p]] * d->matval[p];
    residual += std::fabs(r);
  }
  for (int j = 0; j < d->ncols_slk; ++j) {
    if (is_fixed(lp, j)) continue;
    const double v = b.w.dj[j];
    const bool lo = j >= d->ncols_rng || has_lower(d, j);
    const bool up = j < d->ncols_rng && has_upper(d, j);
    if (!up && v < 0.0) violation -= v;
    if (!lo && v > 0.0) violation += v;
  }
  b.residual = residual;
  b.violation = violation;
}

// Scores without start primal values: one over the magnitude of the start
// reduced cost in unscaled terms.
void dual_scores(Build &b) {
  const Problem *lp = b.lp;
  const ProblemData *d = lp->data;
  const StartRecord *s = lp->start;
  const bool scaled = lp_is_scaled(lp) && d->colscale && d->rowscale;
  for (int j = 0; j < d->ncols_slk; ++j) {
    double a;
    if (j < d->ncols) {
      if (is_fixed(lp, j)) {
        b.w.score[j] = 0.0;
        continue;
      }
      a = std::fabs(s->dj[j] * (scaled ? d->colscale[j] : 1.0));
    } else {
      if (is_fixed(lp, j)) {
        b.w.score[j] = kScoreTop;
        continue;
      }
      const int i = row_of(d, j);
      a = std::fabs(unit_coef(d, j) * s->pi[i] / (scaled ? d->rowscale[i] : 1.0));
    }
    b.w.score[j] = a == 0.0 ? kScoreTop : 1.0 / a;
  }
}

// S: the start reduced costs of every column (basic added slacks too), with
// the signs that no bound allows cleared.
void dual_clipped_dj(Build &b) {
  Problem *lp = b.lp;
  const ProblemData *d = lp->data;
  double *S = b.w.dj;
  push_start_reduced_costs(lp, S);
  for (int j = 0; j < d->ncols_rng; ++j) {
    if (S[j] < 0.0 && !has_upper(d, j)) S[j] = 0.0;
    if (S[j] > 0.0 && !has_lower(d, j)) S[j] = 0.0;
  }
  for (int j = d->ncols_rng; j < d->ncols_slk; ++j) {
    if (S[j] < 0.0) S[j] = 0.0;
  }
}

// The dual superbasic list for tolerance t: a basis position whose basic
// column has a clipped start reduced cost v above 1e-8 in magnitude enters
// with v when its score is below t.  Scores by column (by_position false)
// or the caller's position scores.  0 or the list's failure status.
int dual_list(Build &b, double t, bool by_position) {
  const Problem *lp = b.lp;
  const ProblemData *d = lp->data;
  SparseBuffer *dsb = &lp->solution->dsb;
  sbuf_clear(dsb);
  for (int i = 0; i < d->nrows; ++i) {
    const int j = b.head[i];
    const double v = b.w.dj[j];
    double score;
    if (by_position) {
      score = b.w.pos_score[i];
    } else if (b.with_x) {
      if (j < d->ncols_slk)
        score = b.w.score[j];
      else
        score = v == 0.0 ? 1.0 : kAddedSlackScale / std::fabs(v);
    } else {
      score = v == 0.0 ? kScoreTop : 1.0 / std::fabs(v);
    }
    if (!(score < t) || !(std::fabs(v) > kDualSuperbasicMin)) continue;
    const int status = sbuf_set(dsb, i, clip(v));
    if (status != 0) {
      sbuf_clear(dsb);
      return status;
    }
  }
  return 0;
}

// Nonbasic status of a structural or range column: with start primal values
// and two finite bounds by the sign of S, or by the start value when S is
// about zero; otherwise by the sign of S where both bounds allow a choice.
void dual_column_status(const Build &b, int j) {
  const ProblemData *d = b.lp->data;
  const double *S = b.w.dj;
  if (b.with_x && has_lower(d, j) && has_upper(d, j)) {
    if (S[j] > kSignZero) {
      b.cstat[j] = COL_AT_LOWER;
    } else if (S[j] < -kSignZero) {
      b.cstat[j] = COL_AT_UPPER;
    } else {
      const double x = start_value(b.lp, j);
      b.cstat[j] = d->ub[j] - x > x - d->lb[j] ? COL_AT_LOWER : COL_AT_UPPER;
    }
    return;
  }
  crash_status_by_sign(d, j, b.cstat, S);
}

// Statuses, basic costs, duals and reduced costs for tolerance t; b.feasible
// and b.infeas describe the result.  0 or the list's failure status.
int dual_statuses(Build &b, double t, bool by_position) {
  Problem *lp = b.lp;
  const ProblemData *d = lp->data;
  Solution *sol = lp->solution;
  const int m = d->nrows;
  int status = dual_list(b, t, by_position);
  if (status != 0) return status;

  for (int i = 0; i < m; ++i) sol->cost_b[i] = phase2_cost(lp, b.head[i]);
  sbuf_subtract_from(&sol->dsb, sol->cost_b);
  lu_btran(lp->lu, sol->cost_b, sol->pi);

  double *dj = sol->dj;
  const double *pi = sol->pi;
  for (int j = 0; j < d->ncols; ++j) {
    double v = phase2_cost(lp, j);
    for (int p = d->matbeg[j]; p < d->colend[j]; ++p) v -= pi[d->matind[p]] * d->matval[p];
    dj[j] = v;
  }
  for (int j = d->ncols; j < d->ncols_slk; ++j) dj[j] = -pi[row_of(d, j)] * unit_coef(d, j);
  for (int i = 0; i < m; ++i) {
    if (b.head[i] < d->ncols_slk) dj[b.head[i]] = 0.0;
  }

  for (int j = 0; j < d->ncols_slk; ++j) b.cstat[j] = COL_AT_LOWER;
  for (int i = 0; i < m; ++i) b.cstat[b.head[i]] = COL_BASIC;
  // One rule per structural or range column; the stored reduced cost is
  // negated exactly when the column ends at its upper bound.
  for (int j = 0; j < d->ncols_rng; ++j) {
    if (b.cstat[j] == COL_BASIC) continue;
    dual_column_status(b, j);
    if (b.cstat[j] == COL_AT_UPPER) dj[j] = -dj[j];
  }

  double infeas = 0.0;
  const int *colmark = lp->splx ? lp->splx->colmark : nullptr;
  for (int j = 0; j < d->ncols_rng; ++j) {
    if (colmark && colmark[j] == kMarkFixed) continue;
    if (b.cstat[j] == COL_FREE)
      infeas += std::fabs(dj[j]);
    else if (dj[j] < 0.0)
      infeas -= dj[j];
  }
  for (int j = d->ncols_rng; j < d->ncols_slk; ++j) {
    if (dj[j] < 0.0) infeas -= dj[j];
  }
  const DualSimplexState *ds = lp->dual;
  const double tol = ds ? ds->opt_tol : run_general(b.env)->optimality_tol;
  b.feasible = dual_is_dual_feasible(lp, tol) != 0;
  b.infeas = infeas;
  return 0;
}

// Raises the tolerance from t0 until the reduced costs are dual feasible,
// no worse than the start, small, or the upper end is reached.
int dual_tolerance_loop(Build &b, double t0, double end, double *best, double *best_t,
                        double *last_t) {
  *best = kScoreTop;
  *best_t = t0;
  double t = t0;
  for (;;) {
    const int status = dual_statuses(b, t, false);
    if (status != 0) return status;
    *last_t = t;
    if (b.infeas < *best) {
      *best = b.infeas;
      *best_t = t;
    }
    t *= kDualTolStep;
    if (b.feasible || (b.infeas <= b.residual && b.infeas <= b.violation) ||
        b.infeas <= kDualGoodEnough || t >= end) {
      return 0;
    }
  }
}

// Fewer dual superbasics: bisection (geometric) of a tolerance over the
// listed positions' scores 1 / |S|, keeping a trial that stays dual
// feasible or within 1.01 times the best infeasibility.
int dual_reduce(Build &b, double best) {
  const Problem *lp = b.lp;
  const int m = lp->data->nrows;
  const SparseBuffer &dsb = lp->solution->dsb;
  double *score = b.w.pos_score;
  for (int i = 0; i < m; ++i) score[i] = kScoreTop;
  double lo = kScoreTop, hi = 0.0;
  for (int k = 0; k < dsb.length; ++k) {
    const int i = dsb.indices[k];
    const double a = std::fabs(b.w.dj[b.head[i]]);
    score[i] = a == 0.0 ? kScoreTop : 1.0 / a;
    lo = std::fmin(lo, score[i]);
    hi = std::fmax(hi, score[i]);
  }
  hi += kReduceMargin;
  int lo_count = 0, hi_count = dsb.length;
  bool last_low = false;
  do {
    const double t = std::sqrt(lo * hi);
    const int status = dual_statuses(b, t, true);
    if (status != 0) return status;
    if (!b.feasible && b.infeas > kReduceWorse * best) {
      lo = t;
      lo_count = dsb.length;
      last_low = true;
    } else {
      hi = t;
      hi_count = dsb.length;
      if (b.feasible) best = 0.0;
      last_low = false;
    }
  } while (hi > 2.0 * lo && hi_count - lo_count > kDualSuperbasicsMax);
  return last_low ? dual_statuses(b, hi, true) : 0;
}

int build_dual(Build &b) {
  Problem *lp = b.lp;
  const ProblemData *d = lp->data;
  if (!b.w.alloc(d)) return ZLV_ERR_NO_MEMORY;
  slack_count_reset(lp);
  b.with_x = start_has_x(lp) != 0;
  push_start_reduced_costs(lp, b.w.dj);
  dual_start_measures(b);
  if (b.with_x)
    ratio_scores(b);
  else
    dual_scores(b);
  const int count = take_best(b, b.with_x ? kDualTakeWithX : kDualTakeWithoutX);
  if (complete(b, count) != 0) return kCrashNoBasis;

  const double t0 = b.with_x ? kDualTolWithX : kDualTolWithoutX;
  const double end = b.with_x ? kDualTolEndWithX : kDualTolEndWithoutX;
  double best = 0.0, best_t = t0, last_t = t0;
  dual_clipped_dj(b);
  int status = dual_tolerance_loop(b, t0, end, &best, &best_t, &last_t);
  if (status != 0) return status;
  if (best > kRestartInfeas && best > kRestartFactor * b.residual) {
    if (restart_from_slack_basis(b) != 0) return kCrashNoBasis;
    dual_clipped_dj(b);
    status = dual_tolerance_loop(b, t0, end, &best, &best_t, &last_t);
    if (status != 0) return status;
  }
  if (last_t != best_t) {
    status = dual_statuses(b, best_t, false);
    if (status != 0) return status;
  }
  if (lp->solution->dsb.length > kDualSuperbasicsMax) return dual_reduce(b, best);
  return 0;
}

// A failed build: the start is discarded (the next run does not try the
// same values again), the list emptied and the repair count put back.
int fail(Build &b, int status, SparseBuffer *list, int repairs, const char *message) {
  lp_free_start(b.lp);
  sbuf_clear(list);
  if (b.lp->splx) b.lp->splx->repair_cnt = repairs;
  crash_message(b.env, message);
  return status == ZLV_ERR_NO_MEMORY ? status : kCrashNoBasis;
}

// Runs a builder with the repair count cleared.
template <typename F>
int run_build(Environment *env, Problem *lp, int *cstat, int *head, bool primal, F build,
              const char *message) {
  Build b;
  b.env = env;
  b.lp = lp;
  b.cstat = cstat;
  b.head = head;
  SparseBuffer *list = primal ? &lp->solution->psb : &lp->solution->dsb;
  const int repairs = lp->splx ? lp->splx->repair_cnt : 0;
  if (lp->splx) lp->splx->repair_cnt = 0;
  const int status = build(b);
  return status != 0 ? fail(b, status, list, repairs, message) : 0;
}

}  // namespace

int superbasis_complete(Environment *env, Problem *lp, const int *order, int order_len,
                        int *count, int *head, int *cstat) {
  const ProblemData *d = lp->data;
  const int m = d->nrows;
  double threshold = 0.0, run_tol = 0.0;
  crash_factor_settings(lp, &threshold, &run_tol);
  threshold = std::fmax(threshold, kCompleteMarkowitz);
  double tol = kCompleteTolStart;

  const size_t columns = static_cast<size_t>(d->colspace) + 3 * static_cast<size_t>(m);
  CrashFactorWork w{mem_alloc_n<int32_t>(static_cast<size_t>(m)),
                    mem_alloc_n<int32_t>(static_cast<size_t>(m)),
                    mem_alloc_n<CrashRow>(static_cast<size_t>(m)), mem_calloc_n<int>(columns)};
  int status = w.keep && w.row_flag && w.rows && w.excluded ? 0 : ZLV_ERR_NO_MEMORY;
  for (int pass = 0; status == 0 && pass < kCompletePasses; ++pass) {
    if (*count > 0) {
      const int rc = crash_keep_factored(env, lp, cstat, head, count, w, threshold, tol,
                                         kCrashNoLimit, kCrashNoLimit, nullptr);
      if (rc != 0 && rc != kStatusSingularRepaired) status = kCrashNoBasis;
      if (rc == 0 && *count == m) break;
    } else {
      for (int i = 0; i < m; ++i) w.rows[i] = CrashRow{kCrashNoLimit, 0, 0};
    }
    if (status != 0) break;
    tol = std::fmax(kCompleteTolStep * tol, run_tol);
    if (pass == 0) {
      crash_triangular_pass(lp, cstat, head, count, order, order_len, w.rows, w.excluded);
    } else {
      // The slack of every 'L'/'G' row still without a basic column.
      for (int j = d->ncols_rng; j < d->ncols_slk && *count < m; ++j) {
        CrashRow &r = w.rows[slack_row(d, j)];
        if (r.pivoted || cstat[j] == COL_BASIC) continue;
        cstat[j] = COL_BASIC;
        head[(*count)++] = j;
        r.pivoted = 1;
        ++r.cnt;
      }
    }
    crash_fill_slacks(lp, cstat, head, count, w.rows);
  }
  mem_free(w.keep);
  mem_free(w.row_flag);
  mem_free(w.rows);
  mem_free(w.excluded);
  if (status != 0) return kCrashNoBasis;
  if (*count < m) return kCrashNoBasis;
  const int rc = lu_refactor_repair(env, lp, &threshold, run_tol, 0, nullptr);
  return rc == 0 || rc == kStatusSingularRepaired ? 0 : kCrashNoBasis;
}

int primal_superbasis(Environment *env, Problem *lp, int *cstat, int *head) {
  if (!start_has_x(lp) || !lp->splx || !lp->solution) {
    crash_message(env, "Primal superbasis not built.\n");
    return kCrashNoBasis;
  }
  return run_build(env, lp, cstat, head, true, build_primal, "Primal superbasis not built.\n");
}

int dual_superbasis(Environment *env, Problem *lp, int *cstat, int *head) {
  if (!start_has_pi(lp) || !lp->splx || !lp->solution) {
    crash_message(env, "Dual superbasis not built.\n");
    return kCrashNoBasis;
  }
  return run_build(env, lp, cstat, head, false, build_dual, "Dual superbasis not built.\n");
}
