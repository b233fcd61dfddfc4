// The certificates of the barrier's verdicts (see certificate.h).
//
// The iteration's vectors lie near a ray, not on it: a dual point that runs
// off keeps its costs in Aᵀy, a primal one its right-hand sides in A x, and
// a direction the errors of its solve.  A candidate is therefore repaired
// before the test.  Its small entries are dropped first (the ray's support
// is where the candidate is large; elsewhere it holds what the point had
// before it ran off), several cuts in turn.  Then the entries that break
// their cone (an entry of g of the wrong sign on a side without a bound, a
// row of A d outside its cone) are brought to 0 by the least change of the
// candidate on its support, from the small dense system of those entries,
// for a few rounds.  The test reads the repaired vector alone, with sums in
// long double: the repair only finds a candidate, the test decides.  A
// model whose optimum lies far out has directions that are almost rays;
// repaired to meet the cones exactly they no longer lower the objective (or
// no longer separate the rows from the bounds), which the margin of the
// test asks for.
#include "ipm/certificate.h"

#include <algorithm>
#include <cmath>

#include "env/mem.h"
#include "ipm/kernels.h"
#include "ipm/pairs.h"
#include "zolva.h"

namespace {

using Real = long double;

// An entry of g, or a row of A d, below this share of the size of its terms
// is rounding and reads as 0.
constexpr double kNoise = 1e-12;
// The Farkas value and the objective's fall along a primal ray must exceed
// this share of the sizes of their terms.
constexpr double kMargin = 1e-9;
// Values at or beyond this are infinite: the library's infinity.
constexpr double kInfinite = 1e20;
// Entries the repair brings to 0 at once at most (a dense system of that
// order), and its rounds.
constexpr int kRepairMost = 64;
constexpr int kRepairRounds = 4;
// Added to the diagonal of a repair system, relative to its largest entry,
// so that dependent entries do not stop it.
constexpr double kRidge = 1e-13;
// The supports tried: entries below these shares of the candidate's
// largest are dropped before the repair.
constexpr double kSupportCuts[] = {0.0, 1e-9, 1e-6, 1e-3};

// An array of the library's allocator, freed with its owner.
template <typename T>
struct Scratch {
  T *p;
  explicit Scratch(size_t n) : p(mem_calloc_n<T>(n)) {}
  ~Scratch() { mem_free(p); }
  Scratch(const Scratch &) = delete;
  Scratch &operator=(const Scratch &) = delete;
};

// A bound of kind finite or zero (a bound at 0, of either side); one made
// finite for the run counts as infinite.
bool finite_kind(int kind) { return kind == BAR_BOUND_FINITE || kind == BAR_BOUND_ZERO; }
bool lower_finite(const BarrierProblem *bp, int j) { return finite_kind(bp->lower_kind[j]); }
bool upper_finite(const BarrierProblem *bp, int j) { return finite_kind(bp->upper_kind[j]); }
double slack_sign(const BarrierProblem *bp, int i) { return barrier_slack_sign(bp->sense[i]); }

// v := sign * from, with the entries below cut times the largest dropped;
// support[k] tells which entries the repair may change (all of them for a
// cut of 0).  False when from is 0.
bool take_candidate(const double *from, int count, double sign, double cut, double *v,
                    int *support) {
  const double top = norm_inf(from, count);
  for (int k = 0; k < count; ++k) {
    support[k] = cut == 0.0 || std::fabs(from[k]) > cut * top;
    v[k] = support[k] ? sign * from[k] : 0.0;
  }
  return top > 0.0;
}

// Solves the repair system (order k, row by row) with its ridge; false when
// it stays singular.  The system is solved scaled to a unit diagonal (scale:
// k entries of work), so that the ridge is small beside every entry's own
// diagonal: beside the largest one, on columns whose sizes spread over
// many orders, it outweighed the smallest ones, whose entries the repair
// then left broken.
bool repair_solve(int k, double *system, double *rhs, double *scale) {
  for (int p = 0; p < k; ++p) {
    const double d = system[p * k + p];
    scale[p] = d > 0.0 ? 1.0 / std::sqrt(d) : 1.0;
  }
  for (int p = 0; p < k; ++p) {
    for (int q = 0; q < k; ++q) system[p * k + q] *= scale[p] * scale[q];
    rhs[p] *= scale[p];
  }
  double top = 0.0;
  for (int p = 0; p < k; ++p) top = std::max(top, std::fabs(system[p * k + p]));
  if (!(top > 0.0)) return false;
  for (int p = 0; p < k; ++p) system[p * k + p] += kRidge * top;
  if (!dense_solve_small(k, system, rhs)) return false;
  for (int p = 0; p < k; ++p) rhs[p] *= scale[p];
  return true;
}

// The work arrays of one repair.
struct Repair {
  const BarrierProblem *bp;
  double *v;        // the candidate: y (m) or d (n), repaired in place
  int *support;     // its entries the repair may change
  double *product;  // g = Aᵀy (n + m) or r = A d (m)
  double *terms;    // the sizes of the product's terms
  double *column;   // m: one column of A on the support (Farkas)
  int *position;    // m: a broken row's place in the system, -1 for others (ray)
  int *broken;      // kRepairMost
  double *system;   // kRepairMost^2
  double *rhs;      // kRepairMost
  double *entries;  // kRepairMost: one column's entries in the broken rows (ray)
  int *places;      // kRepairMost
  double *scale;    // kRepairMost: the scaling of the repair system
};

// ---- Farkas rays ------------------------------------------------------------------
//
// Entries of g: the columns 0..n-1, then the slacks n + i of the 'L' and
// 'G' rows (coefficient the row's slack sign, from 0 to infinity).  The ray
// is read against the supremum of gᵀx; its negation, tried as well, against
// the infimum.

// Whether entry k of g breaks the cone: positive without an upper bound or
// negative without a lower one (a slack has only its lower bound 0).
bool farkas_breaks(const BarrierProblem *bp, int k, double g) {
  if (k >= bp->cols) return g > 0.0;
  return (g > 0.0 && !upper_finite(bp, k)) || (g < 0.0 && !lower_finite(bp, k));
}

// Adds factor times entry k's column of A, on the rows of the support, to out.
void add_column(const Repair &w, int k, double factor, double *out) {
  const BarrierProblem *bp = w.bp;
  if (k >= bp->cols) {
    const int i = k - bp->cols;
    if (w.support[i]) out[i] += factor * slack_sign(bp, i);
    return;
  }
  for (int e = bp->matbeg[k]; e < bp->matend[k]; ++e) {
    if (w.support[bp->matind[e]]) out[bp->matind[e]] += factor * bp->matval[e];
  }
}

// g = Aᵀy with the sizes of its terms.
void farkas_product(const BarrierProblem *bp, const double *y, double *g, double *terms) {
  const int n = bp->cols;
  for (int j = 0; j < n; ++j) {
    double sum = 0.0, size = 0.0;
    for (int e = bp->matbeg[j]; e < bp->matend[j]; ++e) {
      const double t = bp->matval[e] * y[bp->matind[e]];
      sum += t;
      size += std::fabs(t);
    }
    g[j] = sum;
    terms[j] = size;
  }
  for (int i = 0; i < bp->rows; ++i) {
    g[n + i] = slack_sign(bp, i) * y[i];
    terms[n + i] = std::fabs(y[i]);
  }
}

// One repair round: the entries of g that break the cone become 0 by the
// least change of y on its support.  False when none breaks it, too many
// do, or the system is singular.
bool farkas_repair_round(Repair &w) {
  const BarrierProblem *bp = w.bp;
  const int n = bp->cols, m = bp->rows;
  farkas_product(bp, w.v, w.product, w.terms);
  int k = 0;
  for (int e = 0; e < n + m; ++e) {
    const double g = w.product[e];
    if (!farkas_breaks(bp, e, g) || std::fabs(g) <= kNoise * w.terms[e]) continue;
    if (k == kRepairMost) return false;
    w.broken[k++] = e;
  }
  if (k == 0) return false;
  for (int p = 0; p < k; ++p) {
    std::fill(w.column, w.column + m, 0.0);
    add_column(w, w.broken[p], 1.0, w.column);
    for (int q = 0; q < k; ++q) {
      const int c = w.broken[q];
      double sum = 0.0;
      if (c >= n) {
        sum = slack_sign(bp, c - n) * w.column[c - n];
      } else {
        for (int e = bp->matbeg[c]; e < bp->matend[c]; ++e) sum += bp->matval[e] * w.column[bp->matind[e]];
      }
      w.system[p * k + q] = sum;
    }
    w.rhs[p] = -w.product[w.broken[p]];
  }
  if (!repair_solve(k, w.system, w.rhs, w.scale)) return false;
  for (int p = 0; p < k; ++p) add_column(w, w.broken[p], w.rhs[p], w.v);
  return true;
}

// The test of a Farkas ray y against the supremum of gᵀx over the bounds:
// yᵀb above it by more than the margin and by more than tolerance times
// Σ|y_i| (s_i + |b_i|), s_i the largest entry of row i (1 for a row
// without entries): every x within its bounds misses some row by more than
// the tolerance times that row's largest entry and right-hand side, a test
// that multiplying a row by a factor does not change.  A point on row i
// has terms of at least |b_i|, so a miss the test allows is one the final
// check of an optimum would allow too.  (Against |y|_1 alone, rows with
// entries of 1e6 were "missed" by 0.03 on models with a feasible point, a
// gap that their rounding can make; against the largest entries alone, a
// feasible LP with bounds near 1e9 was "missed" by 2.4e-5 times the
// entries of rows whose right-hand sides reached 2.8e5.)  row_scale: m
// entries of work.
bool farkas_test(const BarrierProblem *bp, const double *y, double tolerance, double *row_scale) {
  const int n = bp->cols, m = bp->rows;
  Real sup = 0.0, size = 0.0, value = 0.0, weight = 0.0;
  std::fill(row_scale, row_scale + m, 0.0);
  for (int j = 0; j < n; ++j) {
    for (int e = bp->matbeg[j]; e < bp->matend[j]; ++e) {
      row_scale[bp->matind[e]] = std::max(row_scale[bp->matind[e]], std::fabs(bp->matval[e]));
    }
  }
  for (int j = 0; j < n; ++j) {
    Real g = 0.0, terms = 0.0;
    for (int e = bp->matbeg[j]; e < bp->matend[j]; ++e) {
      const Real t = static_cast<Real>(bp->matval[e]) * y[bp->matind[e]];
      g += t;
      terms += std::fabs(t);
    }
    if (std::fabs(g) <= kNoise * terms) continue;
    // An entry of the wrong sign where the column has no bound reaches at
    // most the library's infinity: one too small to matter even there is
    // what is left of rounding on rows the ray barely uses.
    const Real at = farkas_breaks(bp, j, static_cast<double>(g)) ? std::fabs(g) * kInfinite
                    : g > 0.0                                      ? g * bp->ub[j]
                                                                   : g * bp->lb[j];
    sup += at;
    size += std::fabs(at);
  }
  for (int i = 0; i < m; ++i) {
    if (slack_sign(bp, i) * y[i] > 0.0) return false;
    const Real t = static_cast<Real>(bp->rhs[i]) * y[i];
    value += t;
    size += std::fabs(t);
    weight += std::fabs(y[i]) * ((row_scale[i] > 0.0 ? row_scale[i] : 1.0) + std::fabs(bp->rhs[i]));
  }
  const Real gap = value - sup;
  return weight > 0.0 && gap > kMargin * size && gap > tolerance * weight;
}

// A slack whose entry of g keeps the wrong sign after the repair leaves its
// row's entry of y at exactly 0.
void farkas_clamp_slacks(const BarrierProblem *bp, double *y) {
  for (int i = 0; i < bp->rows; ++i) {
    if (slack_sign(bp, i) * y[i] > 0.0) y[i] = 0.0;
  }
}

// ---- Primal rays ------------------------------------------------------------------

// A column that a primal ray leaves at 0: both bounds, or a quadratic term.
bool held(const BarrierProblem *bp, int j) {
  return (lower_finite(bp, j) && upper_finite(bp, j)) || ipm_qdiag(bp, j) != 0.0;
}

// d within the bounds' recession cone: an entry outside it becomes 0 and
// leaves the support.
void ray_clamp(const BarrierProblem *bp, double *d, int *support) {
  for (int j = 0; j < bp->cols; ++j) {
    const bool out = held(bp, j) || (lower_finite(bp, j) && d[j] < 0.0) ||
                     (upper_finite(bp, j) && d[j] > 0.0);
    if (!out) continue;
    d[j] = 0.0;
    support[j] = 0;
  }
}

// Whether row activity r breaks its row's cone (no slack, or a slack that
// would go negative).
bool ray_breaks(char sense, double r) {
  if (sense == 'L') return r > 0.0;
  if (sense == 'G') return r < 0.0;
  return r != 0.0;
}

// r = A d over the columns, and the sizes of its terms.
void ray_rows(const BarrierProblem *bp, const double *d, double *r, double *terms) {
  std::fill(r, r + bp->rows, 0.0);
  std::fill(terms, terms + bp->rows, 0.0);
  for (int j = 0; j < bp->cols; ++j) {
    if (d[j] == 0.0) continue;
    for (int e = bp->matbeg[j]; e < bp->matend[j]; ++e) {
      r[bp->matind[e]] += bp->matval[e] * d[j];
      terms[bp->matind[e]] += std::fabs(bp->matval[e] * d[j]);
    }
  }
}

// One repair round: the rows outside their cone are brought to 0 by the
// least change of d on its support.  False when no row is outside, too many
// are, or the system is singular.
bool ray_repair_round(Repair &w) {
  const BarrierProblem *bp = w.bp;
  const int n = bp->cols, m = bp->rows;
  ray_rows(bp, w.v, w.product, w.terms);
  int k = 0;
  std::fill(w.position, w.position + m, -1);
  for (int i = 0; i < m; ++i) {
    const double r = w.product[i];
    if (!ray_breaks(bp->sense[i], r) || std::fabs(r) <= kNoise * w.terms[i]) continue;
    if (k == kRepairMost) return false;
    w.position[i] = k;
    w.broken[k++] = i;
  }
  if (k == 0) return false;
  std::fill(w.system, w.system + k * k, 0.0);
  for (int j = 0; j < n; ++j) {
    if (!w.support[j]) continue;
    int count = 0;
    for (int e = bp->matbeg[j]; e < bp->matend[j]; ++e) {
      const int p = w.position[bp->matind[e]];
      if (p < 0) continue;
      w.places[count] = p;
      w.entries[count++] = bp->matval[e];
    }
    for (int a = 0; a < count; ++a) {
      for (int b = 0; b < count; ++b) w.system[w.places[a] * k + w.places[b]] += w.entries[a] * w.entries[b];
    }
  }
  for (int p = 0; p < k; ++p) w.rhs[p] = -w.product[w.broken[p]];
  if (!repair_solve(k, w.system, w.rhs, w.scale)) return false;
  for (int j = 0; j < n; ++j) {
    if (!w.support[j]) continue;
    for (int e = bp->matbeg[j]; e < bp->matend[j]; ++e) {
      const int p = w.position[bp->matind[e]];
      if (p >= 0) w.v[j] += bp->matval[e] * w.rhs[p];
    }
  }
  ray_clamp(bp, w.v, w.support);
  return true;
}

// The test of a primal ray d (within the bounds' cone already): every row
// within its cone up to rounding, and the objective falling by more than the
// margin.
bool ray_test(const BarrierProblem *bp, const double *d, Real *activity) {
  const int n = bp->cols, m = bp->rows;
  Real *terms = activity + m;
  std::fill(activity, activity + 2 * m, 0.0L);
  Real cost = 0.0, size = 0.0;
  for (int j = 0; j < n; ++j) {
    if (d[j] == 0.0) continue;
    const Real c = static_cast<Real>(bp->obj[j]) * d[j];
    cost += c;
    size += std::fabs(c);
    for (int e = bp->matbeg[j]; e < bp->matend[j]; ++e) {
      const Real t = static_cast<Real>(bp->matval[e]) * d[j];
      activity[bp->matind[e]] += t;
      terms[bp->matind[e]] += std::fabs(t);
    }
  }
  for (int i = 0; i < m; ++i) {
    const Real r = activity[i];
    if (std::fabs(r) > kNoise * terms[i] && ray_breaks(bp->sense[i], static_cast<double>(r))) {
      return false;
    }
  }
  return size > 0.0 && bp->objsense * cost < -kMargin * size;
}

// ---- Candidates ---------------------------------------------------------------------

// The arrays of the repairs of one candidate, for either kind.
struct CandidateArrays {
  Scratch<double> v, product, terms, column, system, rhs, entries, scale;
  Scratch<int> support, position, broken, places;
  Scratch<Real> activity;
  Repair w;
  explicit CandidateArrays(const BarrierProblem *bp)
      : v(full(bp)), product(full(bp)), terms(full(bp)), column(rows(bp)),
        system(kRepairMost * kRepairMost), rhs(kRepairMost), entries(kRepairMost),
        scale(kRepairMost),
        support(full(bp)), position(rows(bp)), broken(kRepairMost), places(kRepairMost),
        activity(2 * rows(bp)),
        w{bp, v.p, support.p, product.p, terms.p, column.p, position.p, broken.p, system.p, rhs.p,
          entries.p, places.p, scale.p} {}
  bool ok() const {
    return v.p && product.p && terms.p && column.p && system.p && rhs.p && entries.p && scale.p &&
           support.p && position.p && broken.p && places.p && activity.p;
  }
  static size_t full(const BarrierProblem *bp) { return static_cast<size_t>(bp->cols) + bp->rows; }
  static size_t rows(const BarrierProblem *bp) { return static_cast<size_t>(bp->rows); }
};

bool farkas_from(CandidateArrays &a, const double *y, double tolerance) {
  const BarrierProblem *bp = a.w.bp;
  for (double sign : {1.0, -1.0}) {
    for (double cut : kSupportCuts) {
      if (!take_candidate(y, bp->rows, sign, cut, a.w.v, a.w.support)) continue;
      for (int round = 0; round < kRepairRounds && farkas_repair_round(a.w); ++round) {
      }
      farkas_clamp_slacks(bp, a.w.v);
      if (farkas_test(bp, a.w.v, tolerance, a.w.column)) return true;
    }
  }
  return false;
}

bool ray_from(CandidateArrays &a, const double *d) {
  const BarrierProblem *bp = a.w.bp;
  for (double sign : {1.0, -1.0}) {
    for (double cut : kSupportCuts) {
      if (!take_candidate(d, bp->cols, sign, cut, a.w.v, a.w.support)) continue;
      ray_clamp(bp, a.w.v, a.w.support);
      for (int round = 0; round < kRepairRounds && ray_repair_round(a.w); ++round) {
      }
      if (ray_test(bp, a.w.v, a.activity.p)) return true;
    }
  }
  return false;
}

// The candidates of a verdict: the direction kept at the last point
// feasible on the side, the last point and its direction, the best point;
// for a Farkas ray also the rows' residual b - A x of the last point (where
// the rows contradict each other, the residual that a point cannot shrink
// is such a ray).
bool farkas_among(const BarrierObject *o, double tolerance) {
  CandidateArrays a(o->problem);
  if (!a.ok()) return false;
  const BarrierIterState *st = o->state;
  const double *best = st->best.point ? st->best.point->y : nullptr;
  const double *candidates[] = {st->ray_dy, o->point->y, st->dy, best, st->row_residual};
  for (const double *y : candidates) {
    if (y && farkas_from(a, y, tolerance)) return true;
  }
  return false;
}

bool ray_among(const BarrierObject *o) {
  CandidateArrays a(o->problem);
  if (!a.ok()) return false;
  const BarrierIterState *st = o->state;
  const double *best = st->best.point ? st->best.point->x : nullptr;
  const double *candidates[] = {st->ray_dx, o->point->x, st->dx, best};
  for (const double *d : candidates) {
    if (d && ray_from(a, d)) return true;
  }
  return false;
}

}  // namespace

bool farkas_ray_holds(const BarrierProblem *bp, const double *y, double tolerance) {
  CandidateArrays a(bp);
  return a.ok() && farkas_from(a, y, tolerance);
}

bool primal_ray_holds(const BarrierProblem *bp, const double *d) {
  CandidateArrays a(bp);
  return a.ok() && ray_from(a, d);
}

int certified_verdict(const BarrierObject *o, int status, double tolerance) {
  switch (status) {
    case ZLV_STAT_PRIMAL_INFEASIBLE:
      return farkas_among(o, tolerance) ? status : 0;
    case ZLV_STAT_DUAL_INFEASIBLE:
      return ray_among(o) ? status : 0;
    case ZLV_STAT_PRIMAL_DUAL_INFEASIBLE: {
      const bool primal = farkas_among(o, tolerance), dual = ray_among(o);
      if (primal && dual) return status;
      if (primal) return ZLV_STAT_PRIMAL_INFEASIBLE;
      return dual ? ZLV_STAT_DUAL_INFEASIBLE : 0;
    }
    default:
      return status;
  }
}
