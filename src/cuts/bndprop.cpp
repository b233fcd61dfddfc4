// The bound propagation engine: activity bounds of a row, one row side's
// tightenings, and the queue loop over the row sides and the objective
// cutoff row.
//
// A side's slack b - m carries the rounding of the minimum m, which is
// relative to the row's largest terms: a column with a bound of 1e8 and an
// entry of 239 leaves a slack of 3e10 whose rounding, a few 1e-6, moves the
// bound it gives a column of entry 239 by 1e-8, and one of entry 1e-6 by
// units.  The slack a side tightens by is therefore widened by that
// rounding, so that a derived bound never cuts off a point the exact row
// allows; a side is infeasible only beyond it as well.
#include "cuts/bndprop.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "cuts/rowwise.h"
#include "presolve/bound_step.h"
#include "problem/change.h"
#include "search/core/incumbent.h"
#include "search/core/index_queue.h"
#include "search/core/search.h"

namespace {

constexpr double kTightSlack = 1e-10;      // a side this tight fixes its columns
constexpr double kInfeasFactor = 1000.0;   // times the feasibility tolerance
constexpr double kBinaryFactor = 1.00001;  // a binary beyond slack times this is fixed
constexpr double kIntStep = 1e-5;          // integer bounds: least move, rounding slack
// Derived bounds beyond these magnitudes, on either side, are dropped: a
// lower bound of 1e31 from a row of tiny and huge terms is no bound a node
// LP can hold (it read as an infinite lower bound, and the dual simplex
// went round for ever between its phases).
constexpr double kIntLimit = 2.1e9;        // rounded integer bounds
constexpr double kContLimit = 1e10;        // continuous bounds
constexpr double kObjRangeLimit = 1e17;
constexpr double kNoCutoff = 1e75;
constexpr int kNodeWork = 20, kFullWork = 80;
// Rounding of one product and sum relative to the magnitudes combined.
constexpr double kRoundUnit = DBL_EPSILON;
// A bound's error of at most this share of its size (and of 1) is left
// alone, so that exact data give exact bounds (as presolve holds it).
constexpr double kNegligibleShare = 1e-12;

// What a side's slack is known to: its rounding, and the smallest entry of
// the row, which takes up what a bound's error moves in the row.
struct SlackError {
  double rounding;
  double smallest;
};

// The bound v derived by dividing the slack by v_coef, moved outward (up
// when upper) by the slack's rounding over the coefficient unless that is
// negligible.  The later steps take the bound as exact, and on the row it
// came from an error e moves the column of the smallest entry by e times
// |v_coef| / smallest: negligible, that too must be.  x4 >= 1.3632978061123
// from a slack of 9.7e6 over an entry of 8697, off by 6e-14 and left alone
// at 1e-12 of its size, raised x3 of entry 1.4e-6 in the same equality
// from 1 to 2, and cut off the optimum.
double widened(double v, const SlackError &e, double v_coef, bool upper) {
  const double err = e.rounding / std::fabs(v_coef);
  const double spread = std::max(1.0, std::fabs(v_coef) / e.smallest);
  if (err * spread <= kNegligibleShare * std::max(1.0, std::fabs(v))) return v;
  return upper ? v + err : v - err;
}

// One inequality s * a'x <= s * b to propagate: rhs is s * b; negate is 1
// for the >= side; qindex the side's queue index (-1 for the cutoff row).
struct Side {
  int count;
  const int *ind;
  const double *val;
  double rhs, range;
  int negate, qindex;
};

struct Step {
  const PropagationContext *c;
  IndexQueue *q;
  int *lower_marks, *upper_marks;
  double *changes;
  void lower(int j, double v) {
    c->lower[j] = v;
    if (c->log) column_log_add(c->log, j);
    *changes += 1;
    bndprop_queue_column_rows(c->rows, j, 'L', c, q);
  }
  void upper(int j, double v) {
    c->upper[j] = v;
    if (c->log) column_log_add(c->log, j);
    *changes += 1;
    bndprop_queue_column_rows(c->rows, j, 'U', c, q);
  }
};

// Every column at the bound that gives the minimum activity.
void fix_tight(Step &t, const Side &r, double s) {
  double *l = t.c->lower, *u = t.c->upper;
  for (int k = 0; k < r.count; ++k) {
    const int j = r.ind[k];
    const double v = s * r.val[k];
    if (v > 0 && u[j] > l[j]) t.upper(j, l[j]);
    if (v < 0 && l[j] < u[j]) t.lower(j, u[j]);
  }
}

// Whether a tight side decides its open columns.  Fixed at the bounds that
// give the minimum, they leave the row off its side by up to room (the
// slack and its rounding), which some column of the row must take up: the
// one of the smallest entry, fixed or open, by room / smallest.  A small
// entry makes that large.  A slack of 2.3e-12 left a column of entry 3.4e-6
// its whole range of 6.7e-7; fixing it, and its row partner of entry 1 with
// it, cut off the optimum.  A slack of 3.8e-11 in an equality over a range
// column of entry 1, fixed at its end, moved the other column (entry
// 3.6e-6, an integer fixed at -1) by 1.05e-5: the node LP could not place
// it, and the root, whose optimum has the range column at 3.0e-11, was
// called infeasible.  Such a side goes by the general rule instead.
bool side_decides(const Step &t, const Side &r, double room, double smallest) {
  for (int k = 0; k < r.count; ++k) {
    const int j = r.ind[k];
    if (t.c->upper[j] > t.c->lower[j]) return room <= kTightSlack * smallest;
  }
  return true;
}

// Whether a continuous column's bound moved to v would leave it a range
// other to v that is not empty yet narrower than kFixedBoundGap.  The
// simplex takes such a column for fixed at one of its bounds, which takes
// away the room its range leaves in its rows: on a wide MIP a lower bound
// raised to 4.6e-11 below the upper one, on a column with an entry of
// 8.0e5 in an equality row, held that row's other columns at the ends of
// their ranges and the root LP's optimum 0.08 below the MIP's optimum.
// Such a step is not made; the column keeps the bound it had.
bool leaves_range_too_narrow(double other, double v) {
  const double width = std::fabs(v - other);
  return width > 0.0 && width < kFixedBoundGap;
}

// The one continuous column with an infinite term of the minimum, whose
// slack is known to e.
void tighten_unbounded(Step &t, const Side &r, double s, double minimum, const SlackError &e) {
  double *l = t.c->lower, *u = t.c->upper;
  for (int k = 0; k < r.count; ++k) {
    const int j = r.ind[k];
    const double v = s * r.val[k];
    if (t.c->ctype[j] != 'C') continue;
    if (!((v > 0 && l[j] <= -kPropInfinite) || (v < 0 && u[j] >= kPropInfinite))) continue;
    const double q = widened((r.rhs - minimum) / v, e, v, v > 0);
    if (!(std::fabs(q) <= kContLimit)) return;  // beyond the limit either way: dropped
    if (v > 0 && continuous_bound_step(u[j], q, true) && !leaves_range_too_narrow(l[j], q))
      t.upper(j, std::max(q, l[j]));
    if (v < 0 && continuous_bound_step(l[j], q, false) && !leaves_range_too_narrow(u[j], q))
      t.lower(j, std::min(q, u[j]));
    return;
  }
}

// Leading binaries whose coefficient alone exceeds the slack; returns the
// position after the leading binaries.
int fix_binaries(Step &t, const Side &r, double s, double slack) {
  const char *ct = t.c->ctype;
  double *l = t.c->lower, *u = t.c->upper;
  int k = 0;
  bool open = true;
  for (; k < r.count && ct[r.ind[k]] == 'B'; ++k) {
    if (!open) continue;
    const int j = r.ind[k];
    const double v = s * r.val[k];
    const bool unfixed = l[j] == 0.0 && u[j] == 1.0;
    if (v > kBinaryFactor * slack) {
      if (!unfixed) continue;
      t.upper(j, 0.0);
      if (t.upper_marks) t.upper_marks[j] = 1;
    } else if (v < -kBinaryFactor * slack) {
      if (!unfixed) continue;
      t.lower(j, 1.0);
      if (t.lower_marks) t.lower_marks[j] = 1;
    } else {
      open = false;
    }
  }
  return k;
}

// The general rule for one entry with v = s * a and the side's slack,
// known to e.
void tighten_entry(Step &t, int j, double v, double slack, const SlackError &e) {
  double *l = t.c->lower, *u = t.c->upper;
  if (v == 0.0) return;
  const double q = slack / v;
  const bool integer = t.c->ctype[j] != 'C';
  if (v > 0) {
    double nub = widened(l[j] + q, e, v, true);
    const double d = u[j] - nub;
    if (integer) {
      if (d <= kIntStep) return;
      const double rounded = std::floor(nub + kIntStep);
      if (nub - rounded > kIntStep && t.upper_marks) t.upper_marks[j] = 1;
      if (!(std::fabs(rounded) <= kIntLimit)) return;
      nub = rounded;
    } else if (!(std::fabs(nub) <= kContLimit) || !continuous_bound_step(u[j], nub, true) ||
               leaves_range_too_narrow(l[j], nub)) {
      return;
    }
    if (nub < u[j]) t.upper(j, std::max(nub, l[j]));
  } else {
    double nlb = widened(u[j] + q, e, v, false);
    const double d = nlb - l[j];
    if (integer) {
      if (d <= kIntStep) return;
      const double rounded = std::ceil(nlb - kIntStep);
      if (rounded - nlb > kIntStep && t.lower_marks) t.lower_marks[j] = 1;
      if (!(std::fabs(rounded) <= kIntLimit)) return;
      nlb = rounded;
    } else if (!(std::fabs(nlb) <= kContLimit) || !continuous_bound_step(l[j], nlb, false) ||
               leaves_range_too_narrow(u[j], nlb)) {
      return;
    }
    if (nlb > l[j]) t.lower(j, std::min(nlb, u[j]));
  }
}

// A bound on the rounding of the side's slack b - m (a unit of rounding of
// the magnitudes of b and the minimum's finite terms for each step of the
// sum) and the row's smallest entry.
SlackError slack_error(const PropagationContext *c, const Side &r) {
  const double a = r.negate ? -1.0 : 1.0;
  double size = std::fabs(r.rhs);
  double smallest = DBL_MAX;
  for (int k = 0; k < r.count; ++k) {
    const int j = r.ind[k];
    const double bound = a * r.val[k] > 0 ? c->lower[j] : c->upper[j];
    if (std::fabs(bound) < kPropInfinite) size += std::fabs(r.val[k] * bound);
    if (r.val[k] != 0.0) smallest = std::min(smallest, std::fabs(r.val[k]));
  }
  return {kRoundUnit * (r.count + 2) * size, smallest};
}

int side_body(Step &t, const Side &r, double *work) {
  const PropagationContext *c = t.c;
  *work += r.count;
  int inf = 0;
  const double minimum =
      row_activity_bounds(r.count, r.ind, r.val, c->lower, c->upper, r.negate, &inf);
  if (inf > 1) return 0;
  const SlackError e = slack_error(c, r);
  const double rounding = e.rounding;
  const double slack = inf > 0 ? kPropInfinite : r.rhs - minimum;
  if (slack < -kInfeasFactor * c->feas_tol - rounding) return 1;
  const double s = r.negate ? -1.0 : 1.0;
  const double room = std::max(slack, 0.0) + rounding;
  if (slack + rounding < kTightSlack && side_decides(t, r, room, e.smallest)) {
    fix_tight(t, r, s);
    return 0;
  }
  if (inf == 1) {
    tighten_unbounded(t, r, s, minimum, e);
    return 0;
  }
  if (slack >= r.range) return 0;
  for (int k = fix_binaries(t, r, s, slack + rounding); k < r.count; ++k)
    tighten_entry(t, r.ind[k], s * r.val[k], slack, e);
  return 0;
}

int propagate_side(Step &t, const Side &r, double *work) {
  if (r.qindex >= 0) queue_mark(t.q, r.qindex);
  const int result = side_body(t, r, work);
  if (r.qindex >= 0) queue_unmark(t.q, r.qindex);
  return result;
}

bool has_le(char sense) { return sense == 'L' || sense == 'E'; }
bool has_ge(char sense) { return sense == 'G' || sense == 'E'; }

// The objective as a <= row at the cutoff; 1 when it proves infeasibility.
int propagate_cutoff(Step &t, const SearchRowwise *w, double cutoff, double *work) {
  const Side r{w->obj_count, w->obj_ind, w->obj_val, cutoff - w->obj_const, w->obj_range, 0, -1};
  return propagate_side(t, r, work);
}

double work_limit(int mode, int rows, int cols) {
  if (mode == 2) return kPropInfinite;
  const double size = std::min(5.0 * rows, static_cast<double>(cols));
  return (mode == 0 ? kNodeWork : kFullWork) * size;
}

int run_queue(Step &t, SearchState *state, double limit, double *work) {
  const PropagationContext *c = t.c;
  const SearchRowwise *w = state ? state->rowwise : nullptr;
  const double cutoff =
      state && state->incumbent && w ? incumbent_cutoff(state->incumbent) : kNoCutoff;
  if (t.q->count == 0) return 0;
  while (*work < limit) {
    if (t.q->count > 0) {
      const int i = queue_pop(t.q);
      const int side = i >= c->rows, row = side ? i - c->rows : i;
      if (bndprop_propagate_row(c, row, side, t.q, t.lower_marks, t.upper_marks, work,
                                t.changes))
        return 1;
      continue;
    }
    if (cutoff >= kNoCutoff) return 0;
    if (propagate_cutoff(t, w, cutoff, work)) return 1;
    if (t.q->count == 0) return 0;
  }
  return 0;
}

}  // namespace

double row_activity_bounds(int count, const int *ind, const double *val, const double *lower,
                           const double *upper, int negate, int *infinite) {
  const double a = negate ? -1.0 : 1.0;
  double sum = 0.0;
  *infinite = 0;
  for (int k = 0; k < count && *infinite < 2; ++k) {
    const int j = ind[k];
    const double v = a * val[k];
    if (v > 0) {
      if (lower[j] <= -kPropInfinite) ++*infinite;
      else sum += v * lower[j];
    } else {
      if (upper[j] >= kPropInfinite) ++*infinite;
      else sum += v * upper[j];
    }
  }
  return sum;
}

void bndprop_queue_column_rows(int rows, int col, char kind, const PropagationContext *c,
                               IndexQueue *q) {
  const double sign = kind == 'L' ? 1.0 : -1.0;
  for (int p = c->col_beg[col]; p < c->col_end[col]; ++p) {
    const int r = c->col_ind[p];
    if (r >= rows) continue;
    if (sign * c->col_val[p] > 0) {
      if (has_le(c->sense[r])) queue_push(q, r);
    } else if (has_ge(c->sense[r])) {
      queue_push(q, rows + r);
    }
  }
}

int bndprop_propagate_row(const PropagationContext *c, int row, int side, IndexQueue *q,
                          int *lower_marks, int *upper_marks, double *work, double *changes) {
  const char sense = c->sense[row];
  if ((side == 0 && !has_le(sense)) || (side == 1 && !has_ge(sense))) return 0;
  const int b = c->row_beg[row];
  const Side r{c->row_end[row] - b,
               c->row_ind + b,
               c->row_val + b,
               (side ? -1.0 : 1.0) * c->rhs[row],
               c->row_range ? c->row_range[row] : kPropInfinite,
               side,
               side * c->rows + row};
  Step t{c, q, lower_marks, upper_marks, changes};
  return propagate_side(t, r, work);
}

int bound_propagate(SearchState *state, const PropagationContext *c, int mode,
                    const BoundChanges &start, const PropagationArrays &arrays,
                    PropagationTally *tally, double *objective_bound) {
  IndexQueue q;
  queue_init(&q, 2 * c->rows, arrays.queue_items, arrays.queue_flags);
  double *changes = &tally->changes, *work = &tally->work;
  int *lower_marks = arrays.lower_marks, *upper_marks = arrays.upper_marks;
  *changes = 0.0;
  *work = 0.0;
  if (lower_marks) std::fill(lower_marks, lower_marks + c->cols, 0);
  if (upper_marks) std::fill(upper_marks, upper_marks + c->cols, 0);
  for (int k = 0; k < start.count; ++k)
    bndprop_queue_column_rows(c->rows, start.cols[k], start.kinds[k] == 'U' ? 'L' : 'U', c, &q);
  for (int r = 0; mode != 0 && r < c->rows; ++r) {
    if (has_le(c->sense[r])) queue_push(&q, r);
    if (has_ge(c->sense[r])) queue_push(&q, c->rows + r);
  }
  Step t{c, &q, lower_marks, upper_marks, changes};
  const int result = run_queue(t, state, work_limit(mode, c->rows, c->cols), work);
  const SearchRowwise *w = state ? state->rowwise : nullptr;
  if (objective_bound && w) {
    int inf = 0;
    const double m =
        row_activity_bounds(w->obj_count, w->obj_ind, w->obj_val, c->lower, c->upper, 0, &inf);
    *objective_bound = (inf > 0 ? -kPropInfinite : m) + w->obj_const;
  }
  queue_clear(&q);
  return result;
}

void bndprop_row_ranges(SearchState *state, const double *lower, const double *upper) {
  SearchRowwise *w = state->rowwise;
  w->unit_coefs = 1;
  for (int r = 0; r < w->rows; ++r) {
    double range = 0.0;
    for (int p = w->beg[r]; p < w->end[r]; ++p) {
      const int j = w->ind[p];
      const double a = w->val[p];
      if (a != 1.0 && a != -1.0) w->unit_coefs = 0;
      if (lower[j] <= -kPropInfinite || upper[j] >= kPropInfinite) range = kPropInfinite;
      if (range < kPropInfinite) range = std::max(range, std::fabs(a * (upper[j] - lower[j])));
    }
    w->row_range[r] = std::min(range, kPropInfinite);
  }
  double range = 0.0;
  for (int k = 0; k < w->obj_count && range < kPropInfinite; ++k) {
    const int j = w->obj_ind[k];
    if (lower[j] <= -kPropInfinite || upper[j] >= kPropInfinite) range = kPropInfinite;
    else range = std::max(range, std::fabs(w->obj_val[k] * (upper[j] - lower[j])));
  }
  w->obj_range = range > kObjRangeLimit ? kPropInfinite : range;
}
