// Variable-bound implications read off the rows: in a row holding binaries
// and other columns, a binary whose costly value uses up most of the row's
// slack leaves the other columns little room from their bounds.
#include <cmath>

#include "cuts/bndprop.h"
#include "cuts/impl_table.h"
#include "cuts/rowwise.h"
#include "problem/problem.h"
#include "search/core/search.h"

namespace {

constexpr double kInfinite = 1e20;      // an unbounded activity or bound
constexpr double kFiniteBound = 1e10;   // implied bounds only on columns bounded below this
constexpr double kFixedRange = 1e-10;   // a binary with less room is fixed
constexpr double kSlackShare = 0.9;     // share of a column's range the binary must beat
constexpr double kIntegerStep = 1e-6;   // an implied bound this close to an integer is that one

// One side of a row: its slack H over the global bounds and sign s
// (+1 for the <= side, -1 for the >= side).
struct RowSide {
  int beg, end;
  double slack;
  double sign;
};

// Binaries and columns marked as binaries for the moment are never implied.
bool is_binary(const char *ctype, int j) { return ctype[j] == 'B' || ctype[j] == 'b'; }

// Integer-valued columns take their implied bounds rounded inwards: the
// bounds reach the global box through probing, and the search takes an
// integer column at a bound for integral.
bool integer_valued(const char *ctype, int j) { return ctype[j] == 'I' || ctype[j] == 'N'; }
double implied_bound(const char *ctype, int x, bool upper, double bound) {
  if (!integer_valued(ctype, x)) return bound;
  return upper ? std::floor(bound + kIntegerStep) : std::ceil(bound - kIntegerStep);
}

// The least (negate 0) or minus the largest (negate 1) activity, -1e20 when unbounded.
double least_activity(const SearchRowwise *w, const SearchState *s, int row, int negate) {
  int infinite = 0;
  const int b = w->beg[row];
  const double v = row_activity_bounds(w->end[row] - b, w->ind + b, w->val + b, s->global_lb,
                                       s->global_ub, negate, &infinite);
  return infinite ? -kInfinite : v;
}

// The implications of one side; 0 or the first failing status.
int side_implications(const SearchState *s, const char *ctype, const RowSide &r) {
  const SearchRowwise *w = s->rowwise;
  const double *lb = s->global_lb, *ub = s->global_ub;
  for (int p = r.beg; p < r.end; ++p) {
    const int x = w->ind[p];
    if (is_binary(ctype, x)) continue;
    const double ax = std::fabs(w->val[p]);
    const bool upper = r.sign * w->val[p] > 0;
    if (upper ? ub[x] >= kFiniteBound : lb[x] <= -kFiniteBound) continue;
    // The binaries lead the row in the row-wise copy.
    for (int q = r.beg; q < r.end && ctype[w->ind[q]] == 'B'; ++q) {
      const int y = w->ind[q];
      const double ay = std::fabs(w->val[q]);
      if (ub[y] - lb[y] <= kFixedRange) continue;
      if (ay <= r.slack - kSlackShare * ax * (ub[x] - lb[x])) continue;
      const double t = (r.slack - ay) / ax;
      const int value = r.sign * w->val[q] > 0 ? 1 : 0;
      const double bound = implied_bound(ctype, x, upper, upper ? lb[x] + t : ub[x] - t);
      const int st = impltable_add(s->implications, lb, ub, y, x, upper ? 'U' : 'L', bound, value);
      if (st) return st;
    }
  }
  return 0;
}

// Whether the row holds at least one binary and one other column.
bool mixed_row(const SearchRowwise *w, const char *ctype, int row) {
  const int b = w->beg[row], e = w->end[row];
  if (e == b || ctype[w->ind[b]] != 'B') return false;
  for (int p = b + 1; p < e; ++p)
    if (!is_binary(ctype, w->ind[p])) return true;
  return false;
}

}  // namespace

int impltable_from_rows(Environment *, Problem *lp, SearchState *state) {
  const SearchRowwise *w = state->rowwise;
  const ProblemData *d = lp->data;
  if (!state->implications || !w || !w->beg || !d->ctype) return 0;
  for (int i = 0; i < d->nrows && i < w->rows; ++i) {
    if (!mixed_row(w, d->ctype, i)) continue;
    const char sense = d->sense[i];
    int st = 0;
    const double lo = least_activity(w, state, i, 0);
    if ((sense == 'L' || sense == 'E') && lo > -kInfinite)
      st = side_implications(state, d->ctype, {w->beg[i], w->end[i], d->rhs[i] - lo, 1.0});
    const double hi = -least_activity(w, state, i, 1);
    if (!st && (sense == 'G' || sense == 'E') && hi < kInfinite)
      st = side_implications(state, d->ctype, {w->beg[i], w->end[i], hi - d->rhs[i], -1.0});
    if (st) return st;
  }
  return 0;
}
