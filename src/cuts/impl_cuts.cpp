// Implied-bound cuts: an implication "premise at v forces x <= d" (or
// x >= d) relaxed at the LP point gives the bound d + c (B - d), c the
// distance of the premise from v and B the global bound of x; when x* lies
// beyond it, the implication is written as a cut linear in the premise:
//   v = 1, 'U':  x + (B - d) y <= B      v = 0, 'U':  x - (B - d) y <= d
//   v = 1, 'L': -x + (d - B) y <= -B     v = 0, 'L': -x - (d - B) y <= -d
// scaled by max(|d|, |B|).  A row-state premise stands for the row's slack,
// so its cut is written over the row's columns.
#include <algorithm>
#include <cmath>

#include "cuts/cut_pool.h"
#include "cuts/impl_table.h"
#include "cuts/rowwise.h"
#include "env/mem.h"
#include "problem/problem.h"
#include "search/core/search.h"
#include "search/hooks/separator_hooks.h"
#include "zolva.h"

namespace {

constexpr double kInfinite = 1e20;      // bounds at or beyond are infinite
constexpr double kFixedRange = 1e-10;   // a column with less room gets no cut
constexpr double kRelativeViolation = 0.01;  // of the column's range

// What one separation call works with.
struct ImplCuts {
  const SeparatorArgs &a;
  const ImplicationTable *t;
  const SearchRowwise *w;
  const double *lb, *ub, *rhs;
  double *slack;   // per row: the slack of rows that are premises
  int *ind;        // cut entries (a row's length plus one)
  double *val;
};

// The bound of entry e on column x within x's global bounds: an implied
// bound beyond the other end means that the premise value cannot hold, and
// as it stood (x <= -2.4e6 on a column of [0, 2]) it gave the cut
// coefficients a spread of 1e6, whose LP vertex sat a roundoff inside the
// integrality tolerance of the premise and gained the objective beyond its
// tolerance.  Moved to that end it says no less about x.
double entry_bound(const ImplCuts &c, int e, int x) {
  const double d = c.t->bound[e];
  return c.t->sense[e] == 'L' ? std::min(d, c.ub[x]) : std::max(d, c.lb[x]);
}

// The LP value of entry e's premise measured from its premise value.
double premise_distance(const ImplCuts &c, int e) {
  const int p = c.t->premise[e];
  const double v = p < c.t->columns ? c.a.x[p] : c.slack[p - c.t->columns];
  return c.t->premise_value[e] == 1 ? 1.0 - v : v;
}

// The implication on x of the sense that the LP point violates most, or -1;
// *violation its violation.
int most_violated(const ImplCuts &c, int x, char sense, double *violation) {
  const bool lower = sense == 'L';
  const double B = lower ? c.lb[x] : c.ub[x];
  if (std::fabs(B) >= kInfinite) return -1;  // no finite coefficient for the premise
  int best = -1;
  double bound = lower ? -kInfinite : kInfinite;
  const int head = lower ? c.t->head_second[x] : c.t->head_first[x];
  for (int e = head; e >= 0; e = c.t->link_second[e]) {
    const double d = entry_bound(c, e, x);
    const double relaxed = d + premise_distance(c, e) * (B - d);
    if (lower ? relaxed > bound : relaxed < bound) {
      bound = relaxed;
      best = e;
    }
  }
  *violation = lower ? bound - c.a.x[x] : c.a.x[x] - bound;
  return best;
}

// The range a violation must beat a hundredth of; negative when x is free.
double column_range(double lb, double ub) {
  const bool lo = lb > -kInfinite, up = ub < kInfinite;
  if (lo && up) return ub - lb;
  if (lo) return std::fabs(1.0 + lb);
  if (up) return std::fabs(1.0 + ub);
  return -1.0;
}

// Writes the cut of entry e on column x; returns its entry count.
int build_cut(const ImplCuts &c, int e, int x, double *rhs) {
  const ImplicationTable *t = c.t;
  const bool lower = t->sense[e] == 'L';
  const double d = entry_bound(c, e, x), B = lower ? c.lb[x] : c.ub[x];
  const double scale = std::max({std::fabs(d), std::fabs(B), 1e-300});
  const double xcoef = (lower ? -1.0 : 1.0) / scale;
  const double gap = lower ? d - B : B - d;  // (d - B) for 'L', (B - d) for 'U'
  double ycoef, r;
  if (t->premise_value[e] == 1) {
    ycoef = gap;
    r = lower ? -B : B;
  } else {
    ycoef = -gap;
    r = lower ? -d : d;
  }
  ycoef /= scale;
  r /= scale;
  const int p = t->premise[e];
  int n = 0;
  if (p < t->columns) {
    c.ind[n] = p;
    c.val[n++] = ycoef;
    c.ind[n] = x;
    c.val[n++] = xcoef;
    *rhs = r;
    return n;
  }
  // The premise stands for the row's slack rhs_i - a_i x.
  const int i = p - t->columns;
  int xpos = -1;
  for (int q = c.w->beg[i]; q < c.w->end[i]; ++q) {
    if (c.w->ind[q] == x) xpos = n;
    c.ind[n] = c.w->ind[q];
    c.val[n++] = -ycoef * c.w->val[q];
  }
  if (xpos >= 0) {
    c.val[xpos] += xcoef;
  } else {
    c.ind[n] = x;
    c.val[n++] = xcoef;
  }
  *rhs = r - ycoef * c.rhs[i];
  return n;
}

// Slack at the LP point of every row named by a row-state premise.
void premise_row_slacks(const ImplCuts &c, int rows) {
  std::fill(c.slack, c.slack + rows, 0.0);
  const ImplicationTable *t = c.t;
  for (int e = 0; e < t->entries; ++e) {
    const int i = t->premise[e] - t->columns;
    if (i >= 0 && i < rows) c.slack[i] = -1.0;
  }
  for (int i = 0; i < rows; ++i) {
    if (c.slack[i] != -1.0) continue;
    // -1 marks the row; its slack replaces the mark.
    double activity = 0.0;
    for (int q = c.w->beg[i]; q < c.w->end[i]; ++q) activity += c.w->val[q] * c.a.x[c.w->ind[q]];
    c.slack[i] = c.rhs[i] - activity;
  }
}

bool skipped(const ImplCuts &c, int x) {
  const char *ctype = c.a.lp->data->ctype;
  return (ctype && (ctype[x] == 'B' || ctype[x] == 'b')) || c.ub[x] - c.lb[x] <= kFixedRange;
}

int separate(const ImplCuts &c, int *added) {
  const int n = std::min(c.t->columns, c.a.lp->data->ncols);
  for (int j = 0; j < n && *added < c.a.max_cuts; ++j) {
    if (skipped(c, j)) continue;
    for (char sense : {'L', 'U'}) {
      double violation = 0.0;
      const int e = most_violated(c, j, sense, &violation);
      const double range = column_range(c.lb[j], c.ub[j]);
      if (e < 0 || range < 0 || violation <= 0 || violation <= kRelativeViolation * range)
        continue;
      double rhs = 0.0;
      const int nnz = build_cut(c, e, j, &rhs);
      int duplicate = 0, position = -1;
      const int st = cutpool_add_cut(c.a.state->pool, c.a.thread,
                                     CutRow{CUT_IMPLIED_BOUND, 'L', rhs, nnz, c.ind, c.val},
                                     &duplicate, &position);
      if (st) return st;
      if (!duplicate) ++*added;
    }
  }
  return 0;
}

}  // namespace

int implbd_cuts(const SeparatorArgs &a, int *added) {
  *added = 0;
  SearchState *state = a.state;
  const ImplicationTable *t = state->implications;
  if (!t || t->entries == 0 || a.max_cuts <= 0 || !state->pool) return 0;
  const ProblemData *d = a.lp->data;
  const size_t rows = static_cast<size_t>(d->nrows), cols = static_cast<size_t>(d->ncols);
  double *slack = mem_alloc_n<double>(rows);
  int *ind = mem_alloc_n<int>(cols + 1);
  double *val = mem_alloc_n<double>(cols + 1);
  int st = ZLV_ERR_NO_MEMORY;
  if (slack && ind && val) {
    const ImplCuts c{a, t, state->rowwise, state->global_lb, state->global_ub, d->rhs,
                     slack, ind, val};
    premise_row_slacks(c, d->nrows);
    st = separate(c, added);
  }
  mem_free(slack);
  mem_free(ind);
  mem_free(val);
  return st;
}
