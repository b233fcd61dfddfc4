// One step of a crossover dual push: the basic variable c at basis position
// r carries the reduced cost v (its basic cost is lowered by v); v is driven
// to zero (a push) or c leaves the basis (an exchange).
//
// With rho = e_r B^-1 and the pivot row a_j = -(rho . a_j) over the nonbasic
// columns (negated at the upper bound, like the stored reduced costs D_j),
// changing the duals by theta' rho moves v to v - theta' and every D_j to
// D_j + theta' a_j.  Moving v down ('D') is theta' = theta, up ('I') is
// theta' = -theta.  A column blocks when its reduced cost reaches zero: a
// dual feasible one falling, a dual infeasible one rising (the dual state's
// phase-1 marks say which).  When v reaches zero before the Harris bound of
// the blocking columns, the move is a push; else the blocking column of
// largest |a_j| within the bound enters.
//
// The phase-1 right-hand side in the SimplexState's work array (minus the
// columns times their dual phase-1 values) follows every move.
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
#include "simplex/common/pivot_row.h"
#include "simplex/common/ratio.h"
#include "simplex/common/rowwise.h"
#include "simplex/crossover/crossover.h"
#include "simplex/dual/dual_phase1.h"
#include "simplex/dual/dual_state.h"
#include "simplex/simplex.h"
#include "simplex/splx_const.h"
#include "zolva.h"

namespace {

// Harris tolerance of the primal crossover's dual ratio test (the dual
// crossover uses its current phase-1 tolerance).
constexpr double kHarrisTol = 1e-6;
// Pivots: accepted outright from kSafePivot, else at least kMinPivot,
// absolutely and relative to the largest entry of the pivot row.
constexpr double kSafePivot = 0.1;
constexpr double kMinPivot = 1e-8;
// Direction of the dual crossover: weights of the primal term against the
// phase-1 term (coarse and fine), the distance from the nearer bound beyond
// which a small reduced cost decides, and that small reduced cost.
constexpr double kCoarseWeight = 0.0001;
constexpr double kFineWeight = 1e-10;
constexpr double kFarFromBound = 1e-5;
constexpr double kSmallValue = 0.0001;
constexpr int kNumericalTrouble = 2003;

double harris_tol(const Crossover &x) {
  return x.dual_driver ? x.lp->dual->phase1_tol : kHarrisTol;
}
// The dual crossover's phase-1 values follow its current tolerance; the
// primal crossover's were set with tolerance 0.
double phase1_tol(const Crossover &x) { return x.dual_driver ? x.lp->dual->phase1_tol : 0.0; }

// True cost of column j as a basic column.
double true_cost(const Problem *lp, int j) {
  const ProblemData *d = lp->data;
  return j < d->ncols_slk ? d->objsen * lp->dual->cost[j] : 0.0;
}

// The start's value of column j: x of a structural column, the slack of its
// row for a range, slack or artificial column.
double start_value(const Problem *lp, int j) {
  const ProblemData *d = lp->data;
  const StartRecord *s = lp->start;
  if (j < d->ncols) return s->x[j];
  return s->slack[crossover_unit_row(lp, j)];
}

// Status of column c leaving the basis with value v: the dual crossover
// follows the sign of v; the primal crossover takes the status it chose
// before the push, a superbasic one with its start value in the primal
// superbasic list (or its nearer bound when the list cannot take it).
// A column added for the run goes to its (zero) lower bound.
int leaving_status(Crossover &x, int c, double v) {
  Problem *lp = x.lp;
  const ProblemData *d = lp->data;
  if (c >= d->ncols_slk) return COL_AT_LOWER;
  if (x.dual_driver) return v >= 0.0 ? COL_AT_LOWER : COL_AT_UPPER;
  const int status = x.status[c];
  if (status != COL_FREE) return status;
  const double value = start_value(lp, c);
  if (sbuf_set(&lp->solution->psb, c, value) == 0) return COL_FREE;
  if (c >= d->ncols_rng || x.ub[c] - value > value - x.lb[c]) return COL_AT_LOWER;
  return COL_AT_UPPER;
}

void set_basic_bounds(Crossover &x, int r, int q) {
  const ProblemData *d = x.lp->data;
  Solution *sol = x.lp->solution;
  if (q < d->ncols_rng) {
    sol->lb_b[r] = x.lb[q];
    sol->ub_b[r] = x.ub[q];
    sol->lbkind_b[r] = d->lbkind[q];
    sol->ubkind_b[r] = d->ubkind[q];
  } else {
    sol->lb_b[r] = 0.0;
    sol->ub_b[r] = kInfBound;
    sol->lbkind_b[r] = kBoundZero;
    sol->ubkind_b[r] = kBoundInfinite;
  }
}

// The basic right-hand side gives and takes the bound contributions of the
// leaving column c (now at status sc) and the entering column q (at sq
// before).
void swap_rhs_columns(Crossover &x, int c, int sc, int q, int sq) {
  const ProblemData *d = x.lp->data;
  ColumnView column;
  auto bound = [&](int j, int status) {
    if (j >= d->ncols_rng) return 0.0;
    if (status == COL_AT_LOWER && d->lbkind[j] != kBoundInfinite) return x.lb[j];
    if (status == COL_AT_UPPER && d->ubkind[j] != kBoundInfinite) return x.ub[j];
    return 0.0;
  };
  const double bc = bound(c, sc);
  if (bc != 0.0) {
    colview_get(x.lp, c, &column);
    colview_axpy_into(x.basic_rhs, -bc, &column);
  }
  const double bq = bound(q, sq);
  if (bq != 0.0) {
    colview_get(x.lp, q, &column);
    colview_axpy_into(x.basic_rhs, bq, &column);
  }
}

// v reaches zero: the reduced costs move along the pivot row and position
// r keeps its variable at its true cost.
void apply_push(Crossover &x, int r, char direction, double theta, int count) {
  Problem *lp = x.lp;
  Solution *sol = lp->solution;
  DualSimplexState *ds = lp->dual;
  RatioTestWork *w = ds->ratio;
  pvec_axpy_into(sol->dj, direction == kCrossUp ? -theta : theta, &ds->pivot_row);
  sol->cost_b[r] = true_cost(lp, sol->head[r]);
  sbuf_delete_index(&sol->dsb, r);
  for (int k = 0; k < count; ++k) w->taken[k] = k;
  push_dual_phase1_refresh(lp, count, theta, count, phase1_tol(x));
}

// Column q (recorded as the entering column) replaces c at position r.
int apply_exchange(Crossover &x, int r, double v, char direction, double theta, int taken) {
  Problem *lp = x.lp;
  const ProblemData *d = lp->data;
  Solution *sol = lp->solution;
  SimplexState *st = lp->splx;
  DualSimplexState *ds = lp->dual;
  const int q = st->after_rowvec_a;
  const int c = sol->head[r];
  const int q_before = sol->cstat[q];
  const double entry = ds->pivot_row.whole.values[q];
  const double pivot = q_before == COL_AT_UPPER ? entry : -entry;
  const int c_status = leaving_status(x, c, v);
  sol->cstat[c] = c_status;
  if (!x.dual_driver) sbuf_delete_index(&sol->psb, q);
  sol->cstat[q] = COL_BASIC;
  sol->head[r] = q;
  set_basic_bounds(x, r, q);
  sol->cost_b[r] = true_cost(lp, q);
  rowwise_copy_remove_column(lp, q);
  rowwise_copy_add_column(lp, c);
  pricing_refresh_column(lp, q);
  pricing_refresh_column(lp, c);
  sbuf_delete_index(&sol->dsb, r);
  st->after_rowvec_b = r;
  st->after_rowvec_c = c;
  // The factor update reads the pivot element from rowvec.
  st->rowvec.values[r] = pivot;
  const int status = lu_update_or_refactor(x.env, lp);
  st->rowvec.values[r] = 0.0;
  if (status != 0 && status != kStatusSingularRepaired) return status;
  const double step = direction == kCrossUp ? -theta : theta;
  if (lp->lu->updates == 0) {
    // Refactored: duals and reduced costs afresh for the new basis.
    splx_compute_pi_dj(lp, sol->dj, sol->pi);
  } else if (theta != 0.0) {
    pvec_axpy_into(sol->dj, step, &ds->pivot_row);
  }
  if (c < d->ncols_slk) {
    const double value = v - step;
    const bool fixed = st->colmark && st->colmark[c] == kMarkFixed;
    sol->dj[c] = fixed ? kSplxBasicMark : (c_status == COL_AT_UPPER ? -value : value);
  }
  sol->dj[q] = kSplxBasicMark;
  push_dual_phase1_refresh(lp, taken, theta, taken, phase1_tol(x));
  if (x.basic_rhs && d->general) swap_rhs_columns(x, c, c_status, q, q_before);
  return 0;
}

// One move of position r in the direction; in trial mode only the step is
// found.
int dual_move(Crossover &x, int r, double v, char direction, bool trial, double *step) {
  Problem *lp = x.lp;
  Solution *sol = lp->solution;
  SimplexState *st = lp->splx;
  DualSimplexState *ds = lp->dual;
  RatioTestWork *w = ds->ratio;
  st->after_rowvec_a = -1;
  int count = 0;
  double bound = kSplxInfinity;
  push_dual_candidates(lp, &ds->pivot_row, sol->dj, ds->above_mark, ds->below_mark, direction,
                       &count, &bound, w->cand_index, w->cand_ratio, w->cand_mag, harris_tol(x));
  const double reached = direction == kCrossUp ? v + bound : v - bound;
  if ((v > 0.0 && reached <= 0.0) || (v < 0.0 && reached >= 0.0) || v == 0.0) {
    *step = std::fabs(v);
    if (!trial) apply_push(x, r, direction, *step, count);
    return 0;
  }
  if (count == 0) return kNumericalTrouble;
  double theta = 0.0, pivot = 0.0;
  int taken = 0;
  push_dual_choose(lp, count, bound, w->cand_ratio, w->cand_mag, w->cand_index, w->taken, &theta,
                   &pivot, &taken);
  if (pivot < kSafePivot) {
    const double largest = pvec_max_abs(&ds->pivot_row);
    if (pivot < kMinPivot || pivot < kMinPivot * largest) {
      st->after_rowvec_a = -1;
      return kNumericalTrouble;
    }
  }
  *step = theta;
  if (trial) {
    st->after_rowvec_a = -1;
    return 0;
  }
  return apply_exchange(x, r, v, direction, theta, taken);
}

// Direction of the primal crossover: k is the phase-1 primal value of the
// position (rho . phase-1 right-hand side), corrected by the side the
// leaving column would take.
CrossoverChoice primal_driver_choice(Crossover &x, int r, double v) {
  Problem *lp = x.lp;
  const ProblemData *d = lp->data;
  const int c = lp->solution->head[r];
  double k = spvec_dot_dense(&lp->dual->rho, lp->splx->work);
  if (c < d->ncols_slk) {
    const int s = x.status[c];
    if ((s == COL_AT_LOWER || s == COL_FREE) && v < 0.0)
      k -= 1.0;
    else if ((s == COL_AT_UPPER || s == COL_FREE) && v > 0.0)
      k += 1.0;
  }
  if (std::fabs(k) > run_general(x.env)->feasibility_tol) {
    return {k <= 0.0 ? kCrossUp : kCrossDown, false, false};
  }
  return {v > 0.0 ? kCrossDown : kCrossUp, true, false};
}

// Distance of column c from its nearer bound at its start value (1e75
// without a finite bound; a slack or artificial column: its start value).
double start_distance(const Crossover &x, int c) {
  const ProblemData *d = x.lp->data;
  const double value = start_value(x.lp, c);
  if (c >= d->ncols_rng) return value;
  const bool lower = d->lbkind[c] != kBoundInfinite;
  const bool upper = d->ubkind[c] != kBoundInfinite;
  if (!lower && !upper) return kSplxInfinity;
  return std::fmin(value - x.lb[c], x.ub[c] - value);
}

// Direction of the dual crossover: k1 = rho . phase-1 right-hand side and
// k2 = rho . basic right-hand side (the basic value) less the bound the
// variable leaves at, both in one pass over rho.
CrossoverChoice dual_driver_choice(Crossover &x, int r, double v) {
  Problem *lp = x.lp;
  const Solution *sol = lp->solution;
  const PackedVector &rho = lp->dual->rho;
  const double *work = lp->splx->work;
  double k1 = 0.0;
  double k2 = -(v >= 0.0 ? sol->lb_b[r] : sol->ub_b[r]);
  for (int k = 0; k < rho.length; ++k) {
    k1 += rho.values[k] * work[rho.index[k]];
    k2 += rho.values[k] * x.basic_rhs[rho.index[k]];
  }
  const double t = run_general(x.env)->feasibility_tol;
  if (std::fabs(k1) <= t && std::fabs(k2) <= t)
    return {v > 0.0 ? kCrossDown : kCrossUp, true, false};
  const double q1 = std::fabs(k1) < t ? 0.0 : k1;
  const char coarse = q1 + kCoarseWeight * k2 > 0.0 ? kCrossDown : kCrossUp;
  const char fine = q1 + kFineWeight * k2 > 0.0 ? kCrossDown : kCrossUp;
  if (coarse == fine) return {coarse, false, false};
  const double l = start_distance(x, sol->head[r]);
  if (l > kFarFromBound && v > 0.0 && v < kSmallValue) return {kCrossDown, false, false};
  if (l > kFarFromBound && v < 0.0 && v > -kSmallValue) return {kCrossUp, false, false};
  return {coarse, false, true};
}

// The inverse row of position r into the dual state's rho: the unit row of
// a singleton row scaled by its coefficient, else a transposed solve.
void inverse_row(Crossover &x, int r) {
  Problem *lp = x.lp;
  PackedVector *rho = &lp->dual->rho;
  const int row = x.singleton_row[r];
  x.unit_row = row >= 0 && std::fabs(x.singleton_coef[row]) > kSplxZeroEntry;
  if (x.unit_row) {
    rho->length = 1;
    rho->index[0] = row;
    rho->values[0] = 1.0 / x.singleton_coef[row];
  } else {
    lu_solve_entering(lp->lu, r, rho);
  }
}

// The rows of column q no longer serve as singleton rows.
void retire_rows(Crossover &x, int q) {
  ColumnView column;
  colview_get(x.lp, q, &column);
  for (int k = 0; k < column.count; ++k) x.singleton_coef[column.rows[k]] = 0.0;
}

}  // namespace

int crossover_dual_step(Crossover &x, int r, double v) {
  Problem *lp = x.lp;
  SimplexState *st = lp->splx;
  DualSimplexState *ds = lp->dual;
  st->after_rowvec_a = -1;
  st->after_rowvec_b = r;
  st->after_rowvec_c = lp->solution->head[r];
  inverse_row(x, r);
  const RowwiseCopy *rc = lp->rowwise;
  pivot_row_sparse_unsorted(&ds->pivot_row.whole, &ds->rho, rc->row_beg, rc->row_end, rc->ind,
                            rc->val, ds->work_marks);
  const CrossoverChoice choice =
      x.dual_driver ? dual_driver_choice(x, r, v) : primal_driver_choice(x, r, v);
  const int status = crossover_run_choice(x, r, v, choice, dual_move);
  if (status == 0 && st->after_rowvec_a >= 0) retire_rows(x, st->after_rowvec_a);
  return status;
}

int crossover_dual_walk(Crossover &x, const CrossoverWalk &walk) {
  Problem *lp = x.lp;
  const ProblemData *d = lp->data;
  const size_t m = static_cast<size_t>(d->nrows);
  const size_t work_size = std::max(m, static_cast<size_t>(d->ncols_slk));
  int *row_of = mem_alloc_n<int>(m);
  double *coef_of = mem_alloc_n<double>(m);
  int *work = mem_alloc_n<int>(work_size);
  int status = ZLV_ERR_NO_MEMORY;
  if (row_of && coef_of && work) {
    basis_singleton_rows(lp, row_of, coef_of, work);
    vec_clear(&lp->splx->rowvec);
    pvec_clear(&lp->dual->pivot_row);
    x.singleton_row = row_of;
    x.singleton_coef = coef_of;
    status = crossover_walk(x, walk);
    x.singleton_row = nullptr;
    x.singleton_coef = nullptr;
  }
  mem_free(row_of);
  mem_free(coef_of);
  mem_free(work);
  if (lp->lu) {
    lp->lu->spike_row.length = 0;
    lp->lu->spike_col.length = 0;
  }
  return status;
}
