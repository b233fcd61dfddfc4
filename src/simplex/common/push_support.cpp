// Small operations that the primal and dual crossover share while they push
// a superbasic start to a basis: the start's reduced costs of every column,
// candidate collection and choice for their own short ratio tests, the
// phase-1 box of one basis position, the phase-1 cost refresh after a dual
// push step, the rows that only one basic column covers, and the writing of
// the pushed point back into the StartRecord.
//
// The dual candidate arrays are those of the dual state's ratio workspace
// (cand_index, cand_ratio, cand_mag and the taken list of candidate slots):
// push_dual_phase1_refresh reads them back from there after the step.
//
// Reduced costs are in minimization form; a pivot-row entry is
// -(rho . a_j), signed like the dual simplex's stored reduced costs.
#include <cmath>

#include "env/mem.h"
#include "env/sparsebuf.h"
#include "env/workvec.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/common/ratio.h"
#include "simplex/dual/dual_phase1.h"
#include "simplex/dual/dual_state.h"
#include "simplex/simplex.h"
#include "simplex/splx_const.h"

namespace {

// The single coefficient and row of a range, slack or added column.
void unit_entry(const Problem *lp, int j, int *row, double *coef) {
  ColumnView cv;
  colview_get(lp, j, &cv);
  *row = cv.count > 0 ? cv.rows[0] : -1;
  *coef = cv.count > 0 ? cv.values[0] : 0.0;
}

// -(coefficient x start dual of its row) for a column with one entry.
double slack_reduced_cost(const Problem *lp, int j, const double *pi) {
  int row;
  double coef;
  unit_entry(lp, j, &row, &coef);
  return row >= 0 ? -coef * pi[row] : 0.0;
}

// f(position, value) over the listed (or, without a list, the nonzero)
// entries of part h of a pivot row.
template <typename F>
void for_each_part_entry(PartitionedVector *row, int h, F f) {
  double *vals = row->whole.values;
  WorkVector *part = row->part_count > 1 ? &row->parts[h] : &row->whole;
  if (part->count >= 0) {
    for (int k = 0; k < part->count; ++k) f(part->index[k], vals[part->index[k]]);
    return;
  }
  const int start = part == &row->whole ? 0 : static_cast<int>(part->index - row->whole.index);
  for (int j = start; j < start + part->dim; ++j) {
    if (vals[j] != 0.0) f(j, vals[j]);
  }
}

inline int lower_kind(double v) {
  return v == 0.0 ? kBoundZero : (v > -kBoundThreshold ? kBoundFinite : kBoundInfinite);
}
inline int upper_kind(double v) {
  return v == 0.0 ? kBoundZero : (v < kBoundThreshold ? kBoundFinite : kBoundInfinite);
}

// Phase-1 value of column j recomputed for tol; its change goes into the
// phase-1 right-hand side held in the SimplexState's work array.
void refresh_phase1(Problem *lp, int j, double tol) {
  if (j < 0 || j >= lp->data->ncols_slk) return;
  double *value = lp->dual->phase1_value;
  const double before = value[j];
  dual_phase1_costs(lp, j, tol);
  if (value[j] != before) splx_column_axpy(lp, j, value[j] - before);
}

// The StartRecord with its arrays of one kind (primal: x and slack, dual:
// dj and pi); null without memory.
StartRecord *start_with_values(Problem *lp, bool primal) {
  const ProblemData *d = lp->data;
  if (!lp->start) lp->start = mem_calloc_n<StartRecord>(1);
  StartRecord *s = lp->start;
  if (!s) return nullptr;
  const size_t cols = static_cast<size_t>(d->colspace > 0 ? d->colspace : 1);
  const size_t rows = static_cast<size_t>(d->rowspace > 0 ? d->rowspace : 1);
  double *&col_values = primal ? s->x : s->dj;
  double *&row_values = primal ? s->slack : s->pi;
  if (!col_values) col_values = mem_calloc_n<double>(cols);
  if (!row_values) row_values = mem_calloc_n<double>(rows);
  return col_values && row_values ? s : nullptr;
}

}  // namespace

void push_start_reduced_costs(Problem *lp, double *out) {
  const ProblemData *d = lp->data;
  const StartRecord *s = lp->start;
  const double *dj = s ? s->dj : nullptr;
  const double *pi = s ? s->pi : nullptr;
  for (int j = 0; j < d->ncols_next; ++j) out[j] = 0.0;
  if (!pi) return;
  for (int j = 0; j < d->ncols && dj; ++j) out[j] = dj[j];
  for (int j = d->ncols; j < d->ncols_slk; ++j) out[j] = slack_reduced_cost(lp, j, pi);
  const Solution *sol = lp->solution;
  if (!sol || !sol->head) return;
  for (int i = 0; i < d->nrows; ++i) {
    const int j = sol->head[i];
    if (j >= d->ncols_slk && j < d->ncols_next) out[j] = slack_reduced_cost(lp, j, pi);
  }
}

void push_dual_candidates(Problem *, PartitionedVector *row, const double *d, const int *up_ok,
                          const int *down_ok, char direction, int *count, double *bound,
                          int *columns, double *ratios, double *magnitudes, double tol) {
  *count = 0;
  *bound = kSplxInfinity;
  if (direction != kDirUp && direction != kDirDown) return;
  // Moving up, a positive entry drives d_j down (it blocks when j may rise
  // from its bound) and a negative one drives it up; moving down swaps them.
  const bool up = direction == kDirUp;
  const double sign = up ? 1.0 : -1.0;
  double *vals = row->whole.values;
  const int parts = row->part_count > 1 ? row->part_count : 1;
  int n = 0;
  double best = kSplxInfinity;
  for (int h = 0; h < parts; ++h) {
    for_each_part_entry(row, h, [&](int j, double a) {
      bool candidate = false;
      if (a > kSplxZeroEntry)
        candidate = (up ? up_ok : down_ok)[j] != 0;
      else if (a < -kSplxZeroEntry)
        candidate = (up ? down_ok : up_ok)[j] != 0;
      else
        vals[j] = 0.0;
      if (!candidate) return;
      const double r = sign * d[j] / a;
      const double mag = std::fabs(a);
      columns[n] = j;
      ratios[n] = r;
      magnitudes[n] = mag;
      ++n;
      if (n == 1 || tol < mag * (best - r)) best = r + tol / mag;
    });
  }
  *count = n;
  *bound = best;
}

void push_dual_choose(Problem *lp, int count, double bound, const double *ratios,
                      const double *magnitudes, const int *columns, int *taken, double *step,
                      double *magnitude, int *taken_count) {
  int chosen = -1;
  int n = 0;
  for (int k = 0; k < count; ++k) {
    if (ratios[k] > bound) continue;
    taken[n++] = k;
    if (chosen < 0 || magnitudes[k] > magnitudes[chosen]) chosen = k;
  }
  *taken_count = n;
  *step = chosen >= 0 ? ratios[chosen] : 0.0;
  *magnitude = chosen >= 0 ? magnitudes[chosen] : 0.0;
  if (lp->splx) lp->splx->after_rowvec_a = chosen >= 0 ? columns[chosen] : -1;
}

void push_primal_choose(Problem *lp, int count, double bound, double *step, const int *head,
                        const int *positions, const double *ratios, const double *magnitudes,
                        int *taken, int *taken_count) {
  int chosen = -1;
  int n = 0;
  for (int k = 0; k < count; ++k) {
    if (ratios[k] > bound) continue;
    taken[n++] = k;
    if (magnitudes[k] > (chosen >= 0 ? magnitudes[chosen] : 0.0)) chosen = k;
  }
  *taken_count = n;
  *step = chosen >= 0 ? ratios[chosen] : 0.0;
  SimplexState *st = lp->splx;
  if (!st) return;
  const int p = chosen >= 0 ? positions[chosen] : -1;
  st->after_rowvec_b = p;
  st->after_rowvec_c = p >= 0 ? head[p] : -1;
}

void push_primal_phase1_box(Problem *lp, int position, const double *lower,
                            const double *upper) {
  const ProblemData *d = lp->data;
  Solution *sol = lp->solution;
  const int j = sol->head[position];
  const double x = sol->x_b[position];
  double lo = -kInfBound, up = kInfBound, cost = 0.0;
  if (j < d->ncols_rng) {
    const double l = lower[j], u = upper[j];
    if (l > -kBoundThreshold && x < l) {
      cost = -1.0;
      up = l;
    } else if (u < kBoundThreshold && x > u) {
      cost = 1.0;
      lo = u;
    } else {
      lo = l;
      up = u;
    }
  } else if (j < d->ncols_slk) {
    if (x < 0.0) {
      cost = -1.0;
      up = 0.0;
    } else {
      lo = 0.0;
    }
  } else if (x < 0.0) {
    cost = -1.0;
    up = 0.0;
  } else if (x > 0.0) {
    cost = 1.0;
    lo = 0.0;
  } else {
    lo = up = 0.0;
  }
  sol->cost_b[position] = cost;
  sol->lb_b[position] = lo;
  sol->ub_b[position] = up;
  sol->lbkind_b[position] = lower_kind(lo);
  sol->ubkind_b[position] = upper_kind(up);
}

void push_dual_phase1_refresh(Problem *lp, int count, double step, int taken_count, double tol) {
  DualSimplexState *ds = lp->dual;
  const SimplexState *st = lp->splx;
  if (!ds || !ds->phase1_value || !st) return;
  refresh_phase1(lp, st->after_rowvec_c, tol);
  const int entering = st->after_rowvec_a;
  refresh_phase1(lp, entering, tol);
  const RatioTestWork *w = ds->ratio;
  if (entering < 0) {
    for (int k = 0; w && k < taken_count; ++k) {
      const int slot = w->taken[k];
      if (w->cand_ratio[slot] <= step) refresh_phase1(lp, w->cand_index[slot], tol);
    }
  } else if (step >= 0.0) {
    if (count < 2 || !w) return;
    for (int k = 0; k < count; ++k) refresh_phase1(lp, w->cand_index[w->taken[k]], tol);
  } else {
    for_each_part_entry(&ds->pivot_row, 0, [&](int j, double) { refresh_phase1(lp, j, tol); });
  }
}

void basis_singleton_rows(Problem *lp, int *row_of, double *coef_of, int *touch_count) {
  const ProblemData *d = lp->data;
  const int *head = lp->solution->head;
  const int m = d->nrows;
  for (int i = 0; i < m; ++i) {
    touch_count[i] = 0;
    coef_of[i] = 0.0;
  }
  ColumnView cv;
  for (int p = 0; p < m; ++p) {
    colview_get(lp, head[p], &cv);
    for (int k = 0; k < cv.count; ++k) ++touch_count[cv.rows[k]];
  }
  for (int p = 0; p < m; ++p) {
    row_of[p] = -1;
    colview_get(lp, head[p], &cv);
    for (int k = 0; k < cv.count; ++k) {
      const int i = cv.rows[k];
      if (touch_count[i] != 1) continue;
      row_of[p] = i;
      coef_of[i] = cv.values[k];
      break;
    }
  }
}

void push_store_dual_start(Problem *lp) {
  const ProblemData *d = lp->data;
  const Solution *sol = lp->solution;
  StartRecord *s = start_with_values(lp, false);
  if (!s) return;
  for (int j = 0; j < d->ncols; ++j) {
    const int status = sol->cstat[j];
    s->dj[j] = status == COL_BASIC ? 0.0 : (status == COL_AT_UPPER ? -sol->dj[j] : sol->dj[j]);
  }
  for (int i = 0; i < d->nrows; ++i) s->pi[i] = sol->pi[i];
  const SparseBuffer &dsb = sol->dsb;
  for (int k = 0; k < dsb.length; ++k) {
    const int j = sol->head[dsb.indices[k]];
    const double v = dsb.values[k];
    if (j < d->ncols) {
      s->dj[j] = v;
    } else if (j < d->ncols_slk) {
      // The dual that gives the basic range or slack column the reduced
      // cost v: v = -coefficient x pi[row], and the coefficient is +-1.
      int row;
      double coef;
      unit_entry(lp, j, &row, &coef);
      s->pi[row] = -coef * v;
    }
  }
}

void push_store_primal_start(Problem *lp) {
  const ProblemData *d = lp->data;
  const Solution *sol = lp->solution;
  StartRecord *s = start_with_values(lp, true);
  if (!s) return;
  auto nonbasic_value = [&](int j) {
    const int status = sol->cstat[j];
    return status == COL_AT_LOWER ? d->lb[j] : (status == COL_AT_UPPER ? d->ub[j] : 0.0);
  };
  for (int j = 0; j < d->ncols; ++j) {
    if (sol->cstat[j] != COL_BASIC) s->x[j] = nonbasic_value(j);
  }
  for (int i = 0; i < d->nrows; ++i) s->slack[i] = 0.0;
  for (int j = d->ncols; j < d->ncols_rng; ++j) {
    if (sol->cstat[j] != COL_BASIC) s->slack[d->matind[d->matbeg[j]]] = nonbasic_value(j);
  }
  for (int p = 0; p < d->nrows; ++p) {
    const int j = sol->head[p];
    if (j < d->ncols) {
      s->x[j] = sol->x_b[p];
    } else {
      int row;
      double coef;
      unit_entry(lp, j, &row, &coef);
      if (row >= 0) s->slack[row] = sol->x_b[p];
    }
  }
  sbuf_scatter_solution(&sol->psb, lp, s->x, s->slack);
}
