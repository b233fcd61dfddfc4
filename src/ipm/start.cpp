// Starting points of the interior-point method.
//
// The default start solves two least-squares problems with one factor of
// A·D·Aᵀ (D = 1 but for 'E' slacks): the primal point of smallest norm that
// satisfies the rows (measured from the finite lower bounds), and, with
// start algorithms 2 and 4, the dual estimate y that best fits the costs.
// Both are then shifted into the interior: the primal distances to at least
// psafe, the duals to at least dsafe, both sized from the solution and from
// the norms of b and c, and each distance to at least what its bound
// resolves.  A narrow range makes psafe small (it is a multiple of the
// narrowest range); a near-fixed column, whose range the barrier does not
// resolve, keeps that small distance to itself where its rows let it.
#include "ipm/start.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "barrier/barrier_param.h"
#include "chol/chol_query.h"
#include "env/channel.h"
#include "env/env.h"
#include "ipm/kernels.h"
#include "ipm/normal_factor.h"
#include "ipm/pairs.h"

namespace {

constexpr int kDisplayDetail = 2;
// psafe of at least this is kept as large as the solution asks.
constexpr double kPsafeLarge = 100.0;
// With free columns the duals start at least this far from zero.
constexpr double kDsafeFree = 1000.0;
// Bounds closer than this make the primal shift small.
constexpr double kNarrowRange = 0.001;
constexpr double kNarrowShift = 1e7;
// A start distance from a bound is at least this share of the bound's size
// (some 450 units in its last place), so that the point stays off the bound
// once rounded.
constexpr double kBoundResolution = 1e-13;
// A range within this share of 1 + the size of its bounds is one the
// barrier does not resolve: its rows and bounds are met to 1e-6 of their
// terms, so such a column is fixed as far as they tell.
constexpr double kUnresolvedRange = 1e-6;

void clear_marks_and_flags(BarrierObject *o) {
  BarrierIterState *st = o->state;
  std::fill(st->row_mark, st->row_mark + ipm_factor_rows(o), 0);
  st->marked_rows = 0;
  st->primal_feasible = 0;
  st->dual_feasible = 0;
}

void finish_start(BarrierObject *o) {
  const BarrierProblem *bp = o->problem;
  BarrierPoint *pt = o->point;
  BarrierIterState *st = o->state;
  st->growth_base = primal_max_norm(bp->cols + bp->rows, bp->cols, bp->bound_flags, pt->x, pt->s) + 1.0;
  pt->tau = 1.0;
  pt->tau_copy = 1.0;
  pt->kappa = 1.0;
  start_kappa(bp, pt, st);
}

// Step 3 of the default start: the initial guess in x and the right-hand
// side b - A x in the row work vector.
void start_rhs(BarrierObject *o, double bnorm) {
  const BarrierProblem *bp = o->problem;
  BarrierPoint *pt = o->point;
  BarrierIterState *st = o->state;
  const int n = bp->cols, m = bp->rows;
  std::fill(pt->x, pt->x + n + m, 0.0);
  const int flags = bp->bound_flags;
  if (bnorm == 0.0) {
    for (int j = 0; j < n; ++j) {
      const bool lower = ipm_has_lower(bp, j), upper = ipm_has_upper(bp, j);
      if (upper) st->scaling[j] = 0.5;
      if (flags == (BAR_HAS_UPPER | BAR_HAS_NONZERO_LOWER) && !lower) st->scaling[j] = 1.0;
      if (flags == BAR_HAS_UPPER) {
        if (upper) pt->x[j] = 0.5 * bp->ub[j];
      } else if (flags == BAR_HAS_NONZERO_LOWER) {
        if (lower) pt->x[j] = bp->lb[j];
      } else if (flags != 0) {
        if (lower && upper) {
          pt->x[j] = 0.5 * (bp->ub[j] - bp->lb[j]);
        } else if (lower) {
          pt->x[j] = bp->lb[j];
        } else if (upper) {
          pt->x[j] = bp->ub[j];
        }
      }
    }
  } else if (flags & BAR_HAS_NONZERO_LOWER) {
    for (int j = 0; j < n; ++j) {
      const int kind = bp->lower_kind[j];
      if (kind == BAR_BOUND_FINITE || kind == BAR_BOUND_MADE) {
        pt->x[j] = bp->lb[j];
      } else if (kind == BAR_BOUND_INFINITE && ipm_has_upper(bp, j)) {
        pt->x[j] = bp->ub[j];
      }
    }
  } else {
    std::copy(bp->rhs, bp->rhs + m, st->row_work);
    return;
  }
  matrix_times_vector(bp, st->row_work, pt->x);
  for (int i = 0; i < m; ++i) st->row_work[i] = bp->rhs[i] - st->row_work[i];
}

// The smallest distance of the guess from its bounds, as a positive psafe
// of at least 1.
double psafe_from_minimum(const BarrierProblem *bp, const BarrierPoint *pt, bool split) {
  const int n = bp->cols, m = bp->rows;
  double low = -1.0;
  for (int j = 0; j < n; ++j) {
    if (ipm_has_lower(bp, j)) {
      low = std::min(low, pt->x[j] - bp->lb[j]);
    } else if (ipm_has_upper(bp, j)) {
      low = std::min(low, bp->ub[j] - pt->x[j]);
    }
    if (split && ipm_has_upper(bp, j)) low = std::min(low, pt->s[j]);
  }
  for (int i = 0; i < m; ++i) low = std::min(low, pt->x[n + i]);
  return -low;
}

double psafe_from_mean(const BarrierProblem *bp, const BarrierPoint *pt) {
  const int n = bp->cols, m = bp->rows;
  double sum = 0.0;
  for (int j = 0; j < n; ++j) {
    if (ipm_has_lower(bp, j)) {
      sum += std::fabs(pt->x[j] - bp->lb[j]);
    } else if (ipm_has_upper(bp, j)) {
      sum += std::fabs(bp->ub[j] - pt->x[j]);
    } else {
      sum += std::fabs(pt->x[j]);
    }
  }
  sum += norm1(pt->x + n, m);
  const double mean = sum / (n + m);
  return mean == 0.0 ? 1.0 : mean;
}

// Whether column j has both bounds, a narrow range and one the barrier does
// not resolve (above).
bool start_near_fixed(const BarrierProblem *bp, int j) {
  if (!ipm_has_lower(bp, j) || !ipm_has_upper(bp, j)) return false;
  const double range = bp->ub[j] - bp->lb[j];
  const double size = 1.0 + std::max(std::fabs(bp->lb[j]), std::fabs(bp->ub[j]));
  return range > 0.0 && range < kNarrowRange && range <= kUnresolvedRange * size;
}

// Marks the near-fixed columns whose range bounds their own distances
// from their bounds at the start, not everyone's: those whose every row
// has a slack or a column that moves.  A range of 2e-18 near -1.2e-6 (a
// range of 9e-12 near -5, scaled) once made psafe 2e-11 for every column,
// and the barrier could not take its first step from there.  A row of
// near-fixed columns alone has a pivot only from their distances, so they
// keep sizing psafe: with the others 1.3e4 away the complementarity put
// 1e18 on their duals, the dual of that row ran to 7e14, and the dual
// equations lost every digit.
std::vector<char> start_own_ranges(const BarrierProblem *bp) {
  const int n = bp->cols, m = bp->rows;
  std::vector<char> own(n, 0), moves(m, 0);
  for (int i = 0; i < m; ++i) moves[i] = ipm_row_pair(bp, i);
  for (int j = 0; j < n; ++j) {
    own[j] = start_near_fixed(bp, j);
    const bool fixed = ipm_has_lower(bp, j) && ipm_has_upper(bp, j) && !(bp->ub[j] > bp->lb[j]);
    if (own[j] || fixed) continue;
    for (int k = bp->matbeg[j]; k < bp->matend[j]; ++k) moves[bp->matind[k]] = 1;
  }
  for (int j = 0; j < n; ++j) {
    for (int k = bp->matbeg[j]; k < bp->matend[j] && own[j]; ++k) {
      if (!moves[bp->matind[k]]) own[j] = 0;
    }
  }
  return own;
}

// The adjustments of the solved psafe to the size of b and to narrow
// ranges.
double psafe_adjust(const BarrierProblem *bp, const std::vector<char> &own, double psafe,
                    double bnorm) {
  if (bnorm != 0.0) {
    const double big = std::max(0.01 * bnorm, psafe);
    if (big >= kPsafeLarge) {
      psafe = big;
    } else if (psafe < 0.1 * bnorm) {
      if (bnorm + 1.0 < kPsafeLarge) psafe = bnorm + 1.0;
    } else if (psafe == 1.0 && bnorm <= psafe) {
      psafe = 10.0;
    } else if (bnorm > 10.0 && psafe < 10.0) {
      psafe = 10.0;
    }
  }
  if (!(bp->bound_flags & BAR_HAS_UPPER)) return psafe;
  // The narrowest range among the columns with both bounds; a fixed column
  // (range 0) does not count, as it would make psafe 0 and put the start on
  // its bounds, nor does a near-fixed one that keeps its own (own[j]).
  double narrow = 1e20;
  for (int j = 0; j < bp->cols; ++j) {
    const double range = bp->ub[j] - bp->lb[j];
    if (ipm_has_lower(bp, j) && ipm_has_upper(bp, j) && range > 0.0 && !own[j]) {
      narrow = std::min(narrow, range);
    }
  }
  if (narrow < kNarrowRange) {
    if (psafe > kNarrowShift * narrow) {
      psafe = kNarrowShift * narrow;
    } else if (psafe > 1000.0) {
      psafe = kPsafeLarge;
    }
  }
  return psafe;
}

double dsafe_choose(const BarrierProblem *bp, const BarrierPoint *pt, int alg, double psafe,
                    double cnorm) {
  const int n = bp->cols, m = bp->rows;
  const double sense = bp->objsense;
  double dsafe;
  if (alg == 1 || alg == 3) {
    if (psafe / 12.0 > 1.0) {
      dsafe = 0.1 * psafe > 1.0 + cnorm ? 1.0 + cnorm : psafe / 12.0;
    } else {
      bool negative = false;
      for (int j = 0; j < n && !negative; ++j) {
        if (ipm_has_lower(bp, j)) {
          negative = sense * bp->obj[j] < 0.0;
        } else if (ipm_has_upper(bp, j)) {
          negative = -sense * bp->obj[j] < 0.0;
        }
      }
      dsafe = negative ? 1.0 : std::max(1.0, norm1(bp->obj, n) / n);
    }
  } else {
    double smallest = 1e300;
    for (int k = 0; k < n + m; ++k) smallest = std::min(smallest, std::fabs(pt->z[k]));
    dsafe = std::max(1.0, smallest);
  }
  if (bp->free_count > 0) {
    double sum = 0.0;
    int count = 0;
    for (int j = 0; j < n; ++j) {
      if (bp->obj[j] == 0.0) continue;
      sum += std::fabs(bp->obj[j]);
      ++count;
    }
    dsafe = std::max({dsafe, count > 0 ? sum / count : 0.0, kDsafeFree});
  }
  return dsafe;
}

void dual_shift(const BarrierProblem *bp, BarrierPoint *pt, double dsafe) {
  const int n = bp->cols, m = bp->rows;
  const bool uppers = bp->bound_flags & BAR_HAS_UPPER;
  for (int j = 0; j < n; ++j) {
    const bool lower = ipm_has_lower(bp, j), upper = ipm_has_upper(bp, j);
    const double z = pt->z[j];
    double zj = 0.0, wj = 0.0;
    if (lower && upper) {
      zj = z > 0.0 ? z + dsafe : dsafe;
      wj = z > 0.0 ? dsafe : dsafe - z;
    } else if (lower) {
      zj = std::max(std::fabs(z), dsafe);
    } else if (upper) {
      wj = std::max(std::fabs(z), dsafe);
    }
    pt->z[j] = zj;
    if (uppers) pt->w[j] = wj;
  }
  for (int i = 0; i < m; ++i) {
    pt->z[n + i] = ipm_row_pair(bp, i) ? std::max(std::fabs(pt->z[n + i]), dsafe) : 0.0;
  }
}

// Shifts the primal distances to at least psafe; a column marked in `own`
// (when given) to at least the multiple of its own range that psafe_adjust
// takes of the narrowest, where that is less.  A column's
// value is its bound plus or minus its distance, which is also at least
// what the bound resolves: a psafe of 2e-11 (a multiple of a narrow range)
// added to a lower bound of -5.9e10 once left the start on that bound, and
// the barrier ended with numerical errors before its first step.
void primal_shift(const BarrierProblem *bp, BarrierPoint *pt, double psafe,
                  const std::vector<char> *own) {
  const int n = bp->cols, m = bp->rows;
  auto shifted = [](double v, double safe) { return std::max(std::fabs(v), safe); };
  for (int j = 0; j < n; ++j) {
    const bool lower = ipm_has_lower(bp, j), upper = ipm_has_upper(bp, j);
    double safe = psafe;
    if (own && (*own)[j]) {
      safe = std::min(psafe, kNarrowShift * (bp->ub[j] - bp->lb[j]));
    }
    auto off_bound = [&](double v, double bound) {
      return std::max(shifted(v, safe), kBoundResolution * std::fabs(bound));
    };
    if (lower) pt->x[j] = bp->lb[j] + off_bound(pt->x[j] - bp->lb[j], bp->lb[j]);
    if (bp->bound_flags & BAR_HAS_UPPER) pt->s[j] = upper ? shifted(bp->ub[j] - pt->x[j], safe) : 0.0;
    if (upper && !lower) {
      pt->s[j] = off_bound(pt->s[j], bp->ub[j]);
      pt->x[j] = bp->ub[j] - pt->s[j];
    }
  }
  for (int i = 0; i < m; ++i) {
    pt->x[n + i] = ipm_row_pair(bp, i) ? shifted(pt->x[n + i], psafe) : 0.0;
  }
}

// Solves with the factor of the start, the dense-column rows of v cleared.
int start_solve(BarrierObject *o, double *out, double *v) {
  for (int k = o->problem->rows; k < ipm_factor_rows(o); ++k) v[k] = 0.0;
  return factor_solve(o, out, v, 1);
}

}  // namespace

void mark_zero_pivot_rows(BarrierObject *o) {
  CholFactorFigures fig;
  cholfactor_figures(o->factor, &fig);
  if (fig.negative_pivots + fig.tiny_pivots <= 0) return;
  BarrierIterState *st = o->state;
  for (int i = 0; i < o->problem->rows; ++i) {
    if (st->row_mark[i] != 0 || cholfactor_pivot(o->factor, i) != 0.0) continue;
    st->row_mark[i] = 1;
    ++st->marked_rows;
  }
}

int ipm_start_point(Environment *env, BarrierObject *o) {
  const BarrierParamBlock *p = run_barrier(env);
  const BarrierProblem *bp = o->problem;
  BarrierPoint *pt = o->point;
  BarrierIterState *st = o->state;
  const int n = bp->cols, m = bp->rows, alg = p->start_alg;
  const double sense = bp->objsense;
  clear_marks_and_flags(o);
  for (int j = 0; j < n; ++j) st->scaling[j] = 1.0;
  for (int i = 0; i < m; ++i) st->scaling[n + i] = ipm_row_pair(bp, i) ? 1.0 : 0.0;
  const double bnorm = norm_inf(bp->rhs, m), cnorm = norm_inf(bp->obj, n);
  start_rhs(o, bnorm);
  int status = normal_matrix_factor(env, o);
  if (status != 0) return status;
  mark_zero_pivot_rows(o);
  if ((status = start_solve(o, st->dy, st->row_work)) != 0) return status;
  std::fill(st->row_mark, st->row_mark + ipm_factor_rows(o), 0);
  st->marked_rows = 0;
  transpose_times_vector(bp, pt->x, st->dy);

  std::fill(pt->y, pt->y + m, 0.0);
  if (alg == 2 || alg == 4) {
    for (int j = 0; j < n; ++j) pt->z[j] = sense * bp->obj[j];
    for (int i = 0; i < m; ++i) pt->z[n + i] = 0.0;
    matrix_times_vector(bp, st->row_work, pt->z);
    if ((status = start_solve(o, st->dy, st->row_work)) != 0) return status;
    std::copy(st->dy, st->dy + m, pt->y);
  }
  transpose_times_vector(bp, pt->z, pt->y);
  for (int j = 0; j < n; ++j) {
    pt->z[j] = ipm_has_lower(bp, j) || ipm_has_upper(bp, j) ? sense * bp->obj[j] - pt->z[j] : 0.0;
  }
  for (int i = 0; i < m; ++i) pt->z[n + i] = -pt->z[n + i];

  if (ipm_nonzero_lower(bp)) {
    for (int j = 0; j < n; ++j) {
      if (ipm_has_lower(bp, j)) pt->x[j] += bp->lb[j];
    }
  }
  const bool split = bnorm == 0.0 && (bp->bound_flags & BAR_HAS_UPPER);
  if (split) {
    for (int j = 0; j < n; ++j) {
      if (!ipm_has_upper(bp, j)) continue;
      pt->s[j] = 0.5 * (bp->ub[j] - pt->x[j]);
      pt->x[j] = 0.5 * (pt->x[j] + bp->ub[j]);
    }
  }
  for (int i = 0; i < m; ++i) {
    if (!ipm_row_pair(bp, i)) pt->x[n + i] = 0.0;
  }

  double psafe;
  std::vector<char> own;
  if (alg == 3 || alg == 4) {
    psafe = psafe_from_mean(bp, pt);
  } else {
    psafe = psafe_from_minimum(bp, pt, split);
    if (p->display > 1) ZLVmsg(env->results_channel, "solved psafe was %20.13e\n", psafe);
    own = start_own_ranges(bp);
    psafe = psafe_adjust(bp, own, psafe, bnorm);
  }
  double dsafe = dsafe_choose(bp, pt, alg, psafe, cnorm);
  if (p->display > 1) {
    ZLVmsg(env->results_channel, "bnorm was %20.13e\n", bnorm);
    ZLVmsg(env->results_channel, "cnorm was %20.13e\n", cnorm);
    ZLVmsg(env->results_channel, " Primal safe is %20.13e\n", psafe);
    ZLVmsg(env->results_channel, " Dual   safe is %20.13e\n", dsafe);
  }
  if (p->primal_start > 0.0) psafe = p->primal_start;
  if (p->dual_start > 0.0) dsafe = p->dual_start;
  st->primal_start = psafe;
  st->dual_start = dsafe;
  dual_shift(bp, pt, dsafe);
  primal_shift(bp, pt, psafe, own.empty() || p->primal_start > 0.0 ? nullptr : &own);
  finish_start(o);
  return 0;
}

void ipm_start_point_alt(Environment *env, BarrierObject *o) {
  const BarrierParamBlock *p = run_barrier(env);
  const BarrierProblem *bp = o->problem;
  BarrierPoint *pt = o->point;
  BarrierIterState *st = o->state;
  const int n = bp->cols, m = bp->rows;
  clear_marks_and_flags(o);
  const double psafe = p->primal_start > 0.0 ? p->primal_start : 1.0;
  const double dsafe = p->dual_start > 0.0 ? p->dual_start : 1.0;
  st->primal_start = psafe;
  st->dual_start = dsafe;
  for (int j = 0; j < n; ++j) {
    const bool lower = ipm_has_lower(bp, j), upper = ipm_has_upper(bp, j);
    if (lower) {
      pt->x[j] = bp->lb[j] + psafe;
    } else if (upper) {
      pt->x[j] = bp->ub[j] - psafe;
    } else {
      pt->x[j] = 0.0;
    }
    pt->z[j] = lower ? dsafe : 0.0;
    if (bp->bound_flags & BAR_HAS_UPPER) {
      pt->s[j] = upper ? psafe : 0.0;
      pt->w[j] = upper ? dsafe : 0.0;
    }
  }
  for (int i = 0; i < m; ++i) {
    const bool pair = ipm_row_pair(bp, i);
    pt->x[n + i] = pair ? psafe : 0.0;
    pt->z[n + i] = pair ? dsafe : 0.0;
    pt->y[i] = 0.0;
  }
  finish_start(o);
}

void start_kappa(const BarrierProblem *bp, BarrierPoint *pt, BarrierIterState *st) {
  const int n = bp->cols;
  const bool lower_terms = ipm_nonzero_lower(bp);
  double d = 0.0;
  for (int j = 0; j < n; ++j) {
    d += bp->objsense * bp->obj[j] * pt->x[j];
    if (ipm_has_upper(bp, j)) d += bp->ub[j] * pt->w[j];
    if (lower_terms && ipm_has_lower(bp, j)) d -= bp->lb[j] * pt->z[j];
  }
  for (int i = 0; i < bp->rows; ++i) d -= bp->rhs[i] * pt->y[i];
  if (d < 0.0) {
    pt->kappa = -d;
    if (pt->kappa == 0.0) pt->kappa = 1.0;
  }
  st->initial_ratio = pt->tau / pt->kappa;
  std::fill(st->ratio_history, st->ratio_history + BAR_RATIO_HISTORY, st->initial_ratio);
}
