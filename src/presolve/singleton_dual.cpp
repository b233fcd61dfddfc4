// The singleton dual-bound pass of a MIP presolve.  The column singletons of
// a row decide its dual value as a step function of the room the rest of the
// row leaves them; from these functions the pass bounds how far moving a
// column pays (a parametric reduced-cost walk) and tightens its bounds.  It
// also turns continuous unit singletons of integral rows into integers.
//
// Row dual convention: a column's reduced cost is (objective sense x cost)
// minus the sum of a_ij y_i over its rows; an 'L' row has y <= 0 and a 'G'
// row y >= 0.
#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "env/env.h"
#include "presolve/mip_reduce.h"
#include "presolve/reduce.h"
#include "problem/problem.h"
#include "zolva.h"

namespace {

constexpr double kUnitTol = 1e-10;
constexpr double kDualInf = 1e75;
constexpr double kDualInfTest = 5e74;
constexpr double kNegligibleRc = 1e-13;
constexpr int kMinSingletons = 5;
constexpr int kMinCandidates = 5;

// Row states: not a candidate; the rest of the row bounded below only,
// above only, or both (or no rest at all).
constexpr int kNotCandidate = -1;
constexpr int kBelowOnly = 1;
constexpr int kAboveOnly = 2;
constexpr int kBothSides = 3;
// Entry kinds of the row phase.
constexpr int kRest = 0;
constexpr int kIntegerUnit = 1;
constexpr int kDualSingleton = 2;

bool finite_value(double v) { return std::fabs(v) < kPreInf; }
bool infinite_dual(double y) { return std::fabs(y) > kDualInfTest; }

// One breakpoint of a row's singletons: the dual value where the singleton
// switches bounds, and the activity it adds when it does.
struct Breakpoint {
  double ratio;
  double width;
};

// A candidate row's step function: with the rest of the row at activity
// rem[t] the dual value is dual[t]; rem descends, dual ascends.
struct RowDuals {
  std::vector<double> rem;
  std::vector<double> dual;
};

struct PassData {
  std::vector<int> state;
  std::vector<RowDuals> duals;
};

// Entry kinds of row i, the row's integrality and whether it has continuous
// singletons; false when a free column makes it no candidate.
bool classify_row(const PresolveRecord *rec, int i, std::vector<int> &pos, std::vector<int> &kind,
                  bool *integral, bool *continuous) {
  pos.clear();
  kind.clear();
  *integral = pre_integral(rec->rhs[i]);
  *continuous = false;
  for (int p = rec->rowbeg[i]; p < rec->rowend[i]; ++p) {
    const int j = rec->rowind[p];
    if (rec->colcnt[j] <= 0) continue;
    const double a = rec->rowval[p];
    const double l = rec->lb[j], u = rec->ub[j];
    if (!finite_value(l) && !finite_value(u)) return false;
    const bool unit = std::fabs(std::fabs(a) - 1.0) <= kUnitTol;
    const bool integer = pre_column_integer(rec, j);
    int k = kRest;
    if (rec->colcnt[j] == 1 && !integer) {
      k = kDualSingleton;
      *continuous = true;
      if (!unit || (finite_value(l) && !pre_integral(l)) || (finite_value(u) && !pre_integral(u))) {
        *integral = false;
      }
    } else if (rec->colcnt[j] == 1 && unit && *integral) {
      k = kIntegerUnit;
    } else if (!integer || !pre_integral(std::fabs(a))) {
      *integral = false;
    }
    pos.push_back(p);
    kind.push_back(k);
  }
  return true;
}

// Continuous singletons of an integral row take integer values at an optimum.
void make_singletons_integer(PresolveRecord *rec, const std::vector<int> &pos,
                             std::vector<int> &kind) {
  for (size_t t = 0; t < pos.size(); ++t) {
    const int j = rec->rowind[pos[t]];
    if (kind[t] == kDualSingleton) {
      const bool binary = std::fabs(rec->lb[j]) <= kUnitTol && std::fabs(rec->ub[j] - 1.0) <= kUnitTol;
      const bool lower = rec->ctype[j] == 'c';
      rec->ctype[j] = binary ? (lower ? 'b' : 'B') : (lower ? 'i' : 'I');
    } else if (kind[t] == kIntegerUnit) {
      kind[t] = kDualSingleton;
    }
  }
}

// Stores the activity bounds of the row's rest (kinds 0 and 1) and answers
// the row state.
int store_rest_activity(PresolveRecord *rec, int i, const std::vector<int> &pos,
                        const std::vector<int> &kind) {
  double &maxact = rec->maxact[i], &minact = rec->minact[i];
  int &maxinf = rec->maxinf[i], &mininf = rec->mininf[i];
  maxact = minact = 0.0;
  maxinf = mininf = 0;
  for (size_t t = 0; t < pos.size(); ++t) {
    if (kind[t] == kDualSingleton) continue;
    const int j = rec->rowind[pos[t]];
    pre_activity_term(rec->rowval[pos[t]], rec->lb[j], rec->ub[j], 1, maxact, maxinf, minact, mininf);
  }
  if (mininf == 0 && maxinf == 0) return kBothSides;
  if (mininf == 0) return kBelowOnly;
  if (maxinf == 0) return kAboveOnly;
  return kNotCandidate;
}

// The dual interval and breakpoints of row i's dual singletons; false when
// the interval is empty.
bool row_duals(const PresolveRecord *rec, int i, const std::vector<int> &pos,
               const std::vector<int> &kind, RowDuals *out) {
  double lo = rec->sense[i] == 'G' ? 0.0 : -kDualInf;
  double hi = rec->sense[i] == 'L' ? 0.0 : kDualInf;
  double r = rec->rhs[i];
  std::vector<Breakpoint> bps;
  for (size_t t = 0; t < pos.size(); ++t) {
    if (kind[t] != kDualSingleton) continue;
    const int k = rec->rowind[pos[t]];
    const double a = rec->rowval[pos[t]];
    const double q = rec->objsen * rec->obj[k] / a;
    const double l = rec->lb[k], u = rec->ub[k];
    if (finite_value(l) && finite_value(u)) {
      bps.push_back({q, std::fabs(a) * (u - l)});
      r -= a > 0.0 ? a * l : a * u;
    } else if (finite_value(l)) {
      r -= a * l;
      if (a > 0.0) hi = std::min(hi, q); else lo = std::max(lo, q);
    } else {
      r -= a * u;
      if (a > 0.0) lo = std::max(lo, q); else hi = std::min(hi, q);
    }
  }
  if (hi < lo - kUnitTol) return false;
  std::vector<double> keys;
  std::vector<double> widths;
  for (const Breakpoint &b : bps) {
    if (b.width <= kUnitTol) continue;
    if (b.ratio <= lo) {
      r -= b.width;
    } else if (b.ratio < hi) {
      keys.push_back(b.ratio);
      widths.push_back(b.width);
    }
  }
  sort_pairs_by_key(static_cast<int>(keys.size()), keys.data(), widths.data());
  out->rem.assign(1, r);
  out->dual.assign(1, lo);
  for (size_t t = 0; t < keys.size(); ++t) {
    r -= widths[t];
    out->rem.push_back(r);
    out->dual.push_back(keys[t]);
  }
  out->rem.push_back(r);
  out->dual.push_back(hi);
  return true;
}

// The row phase: candidate rows with their step functions; false when a
// dual interval is empty (the pass then changes no bound).
bool row_phase(PresolveRecord *rec, PassData &d) {
  std::vector<int> pos, kind;
  for (int i = 0; i < rec->nrows; ++i) {
    if (rec->rowcnt[i] <= 0) continue;
    bool integral = false, continuous = false;
    if (!classify_row(rec, i, pos, kind, &integral, &continuous)) continue;
    const bool has_unit = std::find(kind.begin(), kind.end(), kIntegerUnit) != kind.end();
    if (!continuous && (!integral || !has_unit)) continue;
    if (integral) make_singletons_integer(rec, pos, kind);
    d.state[i] = store_rest_activity(rec, i, pos, kind);
    if (d.state[i] == kNotCandidate) continue;
    if (!row_duals(rec, i, pos, kind, &d.duals[i])) return false;
  }
  return true;
}

// ---- Column phase ------------------------------------------------------------------------

// A candidate row of the worked column: its coefficient there, the activity
// of the row's rest with the column at its lower bound, and the current
// entry of the row's step function.
struct RowAt {
  int row;
  double a;
  double rest;
  int position;
};

struct Point {
  double x;
  int slot;  // index into the column's rows
};

// The reduced cost of the worked column: the finite part and the count of
// terms at minus infinity; plus_inf once a term is at plus infinity.
struct ReducedCost {
  double finite = 0.0;
  int minus_inf = 0;
  bool plus_inf = false;
};

// Adds (sign 1) or takes out (-1) the term -a y of a row's dual value.
void dual_term(ReducedCost &rc, double a, double y, int sign) {
  if (!infinite_dual(y)) {
    rc.finite -= sign * a * y;
  } else if (-a * y < 0.0) {
    rc.minus_inf += sign;
  } else if (sign > 0) {
    rc.plus_inf = true;
  }
}

// Moves a row to the next entry of its step function.
void advance(const PassData &d, RowAt &r, ReducedCost &rc) {
  const RowDuals &f = d.duals[r.row];
  dual_term(rc, r.a, f.dual[r.position], -1);
  r.position += r.a > 0.0 ? -1 : 1;
  dual_term(rc, r.a, f.dual[r.position], 1);
}

bool walk_on(const ReducedCost &rc) {
  if (rc.plus_inf) return false;
  return rc.minus_inf > 0 ? rc.finite < kDualInfTest : rc.finite <= -kNegligibleRc;
}

// The points where the worked column (lower bound lb) moves a row to the
// next entry of its step function, ascending.
std::vector<Point> walk_points(const PassData &d, const std::vector<RowAt> &rows, double lb) {
  std::vector<double> keys;
  std::vector<int> slots;
  for (size_t s = 0; s < rows.size(); ++s) {
    const RowAt &r = rows[s];
    const RowDuals &f = d.duals[r.row];
    const int last = static_cast<int>(f.rem.size()) - 1;
    // With the rest at activity N the row's dual is dual[t] for N between
    // rem[t] and rem[t - 1].  Upward in x the rest's activity rises for a > 0
    // (the row starts at the last entry and crossing rem[t] moves it to t)
    // and falls otherwise (it starts at entry 0 and crossing rem[t] moves it
    // to t + 1); the last entry gives no point.
    for (int t = 0; t < last; ++t) {
      const int entry = r.a > 0.0 ? last - 1 - t : t;
      keys.push_back((f.rem[entry] - r.rest) / r.a + lb);
      slots.push_back(static_cast<int>(s));
    }
  }
  sort_tagged_by_key(static_cast<int>(keys.size()), keys.data(), slots.data());
  std::vector<Point> points(keys.size());
  for (size_t k = 0; k < keys.size(); ++k) points[k] = {keys[k], slots[k]};
  return points;
}

// The walk of the reduced cost upward from the lower bound.
struct Walk {
  std::vector<Point> points;
  size_t next = 0;                                 // first point not passed
  double x = 0.0;                                  // where the walk stopped
  std::vector<std::pair<double, double>> history;  // (point passed, reduced cost after it)
  ReducedCost rc;
};

// Accumulated objective change of an integer column between the two
// integers around the stop x.  The walk is the derivative of the objective
// along the column: on each interval between passed points the reduced cost
// recorded after the interval's first point (the history).  The change from
// t0 = ceil(x) - 1 to t1 = ceil(x) is
//   sum over history intervals clipped to [t0, x] of rc x length
//   + the intervals from x to t1, found by walking on from the stop through
//     the points below t1 (rows advanced in a copy; the walk is not kept).
// A dual value beyond 5e74 met on the way forward makes the change infinite:
// +1e75 when moving up becomes impossible, -1e75 when it pays without limit.
double integer_step_change(const PassData &d, std::vector<RowAt> rows, const Walk &w, double t0,
                           double t1) {
  double change = 0.0;
  for (size_t k = 0; k < w.history.size(); ++k) {
    const double from = std::max(w.history[k].first, t0);
    const double to = std::min(k + 1 < w.history.size() ? w.history[k + 1].first : w.x, w.x);
    if (to > from) change += w.history[k].second * (to - from);
  }
  ReducedCost rc = w.rc;
  double at = std::max(w.x, t0);
  for (size_t k = w.next; k < w.points.size() && w.points[k].x < t1; ++k) {
    if (w.points[k].x > at) change += rc.finite * (w.points[k].x - at);
    at = std::max(at, w.points[k].x);
    advance(d, rows[w.points[k].slot], rc);
    if (rc.plus_inf) return kDualInf;
    if (rc.minus_inf > 0) return -kDualInf;
  }
  return change + rc.finite * (t1 - at);
}

// The new upper bound of the worked column (bounds lb, ub) from the rows'
// step functions, or ub when the walk shows none.
double walk_bound(const PassData &d, std::vector<RowAt> &rows, double cost, double lb, double ub,
                  bool integer) {
  Walk w;
  w.points = walk_points(d, rows, lb);
  for (RowAt &r : rows) r.position = r.a > 0.0 ? static_cast<int>(d.duals[r.row].rem.size()) - 1 : 0;
  ReducedCost scratch;
  for (; w.next < w.points.size() && w.points[w.next].x <= lb; ++w.next) {
    advance(d, rows[w.points[w.next].slot], scratch);  // positions only
  }
  w.rc.finite = cost;
  for (const RowAt &r : rows) dual_term(w.rc, r.a, d.duals[r.row].dual[r.position], 1);
  w.x = lb;
  w.history.push_back({lb, w.rc.finite});
  while (walk_on(w.rc) && w.next < w.points.size() && w.points[w.next].x < ub) {
    const Point &p = w.points[w.next++];
    advance(d, rows[p.slot], w.rc);
    w.x = p.x;
    w.history.push_back({p.x, w.rc.finite});
  }
  if (walk_on(w.rc) || w.rc.minus_inf > 0 || w.x >= ub - kNegligibleRc) return ub;
  const double x = w.x;
  if (!integer || w.history.size() == 1) return x;
  const double up = std::ceil(x);
  if (up - x < kNegligibleRc) return x;
  if (w.rc.plus_inf || w.rc.finite > kDualInfTest) return up - 1.0;
  return integer_step_change(d, rows, w, up - 1.0, up) > -kNegligibleRc ? up - 1.0 : up;
}

// The candidate rows of column j in one direction (sign 1: x, -1: -x);
// false when a row forbids the direction.
bool direction_rows(const PresolveRecord *rec, const PassData &d, int j, double sign,
                    std::vector<RowAt> &rows) {
  rows.clear();
  for (int p = rec->colbeg[j]; p < rec->colend[j]; ++p) {
    const int i = rec->colind[p];
    if (rec->rowcnt[i] <= 0) continue;
    const double a = sign * rec->colval[p];
    if (d.state[i] == kNotCandidate) {
      const bool harmless = (rec->sense[i] == 'L' && a > 0.0) || (rec->sense[i] == 'G' && a < 0.0);
      if (!harmless) return false;
      continue;
    }
    const bool bounded = a > 0.0 ? rec->mininf[i] == 0 : rec->maxinf[i] == 0;
    if (!bounded) return false;
    rows.push_back({i, a, a > 0.0 ? rec->minact[i] : rec->maxact[i], 0});
  }
  return !rows.empty();
}

bool blocked_by_equality(const PresolveRecord *rec, const PassData &d, int j) {
  for (int p = rec->colbeg[j]; p < rec->colend[j]; ++p) {
    const int i = rec->colind[p];
    if (rec->rowcnt[i] > 0 && d.state[i] == kNotCandidate && rec->sense[i] == 'E') return true;
  }
  return false;
}

void column_phase(PresolveRecord *rec, const PassData &d) {
  std::vector<RowAt> rows;
  for (int j = 0; j < rec->ncols; ++j) {
    if (rec->colcnt[j] <= 1 || blocked_by_equality(rec, d, j)) continue;
    for (const double sign : {1.0, -1.0}) {
      const double lb = sign > 0.0 ? rec->lb[j] : -rec->ub[j];
      const double ub = sign > 0.0 ? rec->ub[j] : -rec->lb[j];
      if (!finite_value(lb) || !direction_rows(rec, d, j, sign, rows)) continue;
      const double cost = sign * rec->objsen * rec->obj[j];
      const double bound = walk_bound(d, rows, cost, lb, ub, pre_column_integer(rec, j));
      if (!(bound < ub - kUnitTol && bound > lb - kUnitTol)) continue;
      ++rec->bound_improvements;
      if (sign > 0.0) {
        presolve_apply_bound_change(rec, j, rec->lb[j], bound);
      } else {
        presolve_apply_bound_change(rec, j, -bound, rec->ub[j]);
      }
    }
  }
}

int count_singletons(const PresolveRecord *rec) {
  int count = 0;
  for (int j = 0; j < rec->ncols; ++j) count += rec->colcnt[j] == 1;
  return count;
}

}  // namespace

namespace {

// Shell sort of keys with their paired values, gap halved from count / 2.
template <typename T>
void shell_sort_by_key(int count, double *keys, T *paired) {
  for (int gap = count / 2; gap > 0; gap /= 2) {
    for (int i = gap; i < count; ++i) {
      for (int k = i - gap; k >= 0 && keys[k] > keys[k + gap]; k -= gap) {
        std::swap(keys[k], keys[k + gap]);
        std::swap(paired[k], paired[k + gap]);
      }
    }
  }
}

}  // namespace

void sort_pairs_by_key(int count, double *keys, double *paired) {
  shell_sort_by_key(count, keys, paired);
}

void sort_tagged_by_key(int count, double *keys, int *paired) {
  shell_sort_by_key(count, keys, paired);
}

int pre_singleton_dual_bounds(Environment *, PresolveRecord *rec) try {
  if (count_singletons(rec) < kMinSingletons) return 0;
  PassData d;
  d.state.assign(static_cast<size_t>(rec->nrows), kNotCandidate);
  d.duals.resize(static_cast<size_t>(rec->nrows));
  if (!row_phase(rec, d)) return 0;
  const int candidates = static_cast<int>(
      std::count_if(d.state.begin(), d.state.end(), [](int s) { return s != kNotCandidate; }));
  if (candidates >= kMinCandidates || 10 * candidates >= rec->nrows) column_phase(rec, d);
  return 0;
} catch (const std::bad_alloc &) {
  return ZLV_ERR_NO_MEMORY;
}
