// The barrier's own scaling of rows and columns (see problem_scaling.h).
//
// A problem whose rows and columns carry factors spread over 1e-3 to 1e3
// has entries over eleven orders of magnitude or more.  Its iterates follow
// its units: the starting point is sized from the norms of the data, the
// free columns' regularised scaling from the size of x, and the normal
// matrix spreads over the square of the entries, so that its factor's pivot
// ratio passes 1e20 long before the end.  The solves then miss the rows by
// more than the refinement can take back, and the run stalls with its rows
// (or its duals) unmet, while the same problem without the factors solves
// in fifteen iterations.  The factors here undo such a spread: a few passes
// of geometric-mean scaling (each row, then each column, divided by the
// geometric mean of its smallest and largest entry), centred so that the
// column factors keep x and the objective their size on the whole, and
// rounded to powers of two so that scaling and unscaling are exact.
//
// Only a problem whose entries spread beyond what a double carries through
// the normal matrix is scaled.  In a QP the square root of a column's Q
// entry counts as one of its entries (it sits beside them in the system of
// each step, as q·c² beside a·r·c), and Q's diagonal is scaled by the
// square of its column's factor.  A QP is scaled only where the factors
// bring its entries within kQpSpreadScaled of each other, that is where it
// is a scaled form of a well-scaled problem: on random QPs whose entries
// spread on their own (1e-6 to 1e6), which no factors of rows and columns
// narrow much, the scaled problem stalled more often than the one as it
// stands (98 against 86 of 400 runs ended not optimal), while on those built
// with factors of rows and columns scaling took the runs that ended not
// optimal from 32 to 5 of 400.  LPs with entries spread on their own fare
// better scaled (143 against 227 of 1334 runs).  A QP the first run left
// undecided is scaled whatever the spread in its second run (see
// ipm/feasibility.h).
#include "ipm/problem_scaling.h"

#include <algorithm>
#include <cmath>

#include "barrier/barrier_records.h"
#include "env/error.h"
#include "env/mem.h"
#include "ipm/pairs.h"

namespace {

// Passes of the geometric-mean iteration; the passes stop early once one
// narrows the spread of the entries (largest over smallest) by less than
// kPassGain.
constexpr int kPasses = 8;
constexpr double kPassGain = 0.9;
// Only a matrix whose entries spread over more than this is scaled: its
// normal matrix spreads over the square, beyond the sixteen digits of a
// double.  The spreads modellers leave in their problems stay below it
// (netlib's reach 1e7 but for a few models near the edge), and the
// iteration is at home with them: scaling them gains nothing and changes
// the road (greenbea, whose entries spread over 1e7, ended 41 scaled).
constexpr double kSpreadScaled = 1e8;
// The factors are used when they narrow the spread at least this much.
constexpr double kWorthScaling = 16.0;
// A QP is scaled only when its factors bring the spread within this.
constexpr double kQpSpreadScaled = 1e6;
// Bounds of this magnitude stand for infinity and are copied as they are.
constexpr double kInfinity = 1e20;

double pow2_near(double f) {
  if (!(f > 0.0) || !std::isfinite(f)) return 1.0;
  return std::ldexp(1.0, static_cast<int>(std::lround(std::log2(f))));
}

int column_end(const BarrierProblem *bp, int j) { return bp->matbeg[j] + bp->matcnt[j]; }

// The square root of column j's Q diagonal entry (0 for none or an LP):
// the size of its entry in the system of a step, beside its column's matrix
// entries.
double quad_entry(const BarrierProblem *bp, int j) {
  return bp->qdiag ? std::sqrt(std::fabs(bp->qdiag[j])) : 0.0;
}

// The spread (largest over smallest nonzero |entry|) of the matrix and the
// Q entries scaled by r and c; 0 for a matrix without entries.
double entry_spread(const BarrierProblem *bp, const double *r, const double *c) {
  double lo = HUGE_VAL, hi = 0.0;
  for (int j = 0; j < bp->cols; ++j) {
    for (int k = bp->matbeg[j]; k < column_end(bp, j); ++k) {
      const double v = std::fabs(bp->matval[k]) * r[bp->matind[k]] * c[j];
      if (v == 0.0) continue;
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    const double q = quad_entry(bp, j) * c[j];
    if (q > 0.0) {
      lo = std::min(lo, q);
      hi = std::max(hi, q);
    }
  }
  return hi > 0.0 ? hi / lo : 0.0;
}

// One pass: every row divided by the geometric mean of its extreme
// entries, then every column.  lo and hi are work space of m entries.
void geometric_pass(const BarrierProblem *bp, double *r, double *c, double *lo, double *hi) {
  const int m = bp->rows, n = bp->cols;
  std::fill(lo, lo + m, HUGE_VAL);
  std::fill(hi, hi + m, 0.0);
  for (int j = 0; j < n; ++j) {
    for (int k = bp->matbeg[j]; k < column_end(bp, j); ++k) {
      const double v = std::fabs(bp->matval[k]) * c[j];
      if (v == 0.0) continue;
      const int i = bp->matind[k];
      lo[i] = std::min(lo[i], v);
      hi[i] = std::max(hi[i], v);
    }
  }
  for (int i = 0; i < m; ++i) r[i] = hi[i] > 0.0 ? 1.0 / std::sqrt(lo[i] * hi[i]) : 1.0;
  for (int j = 0; j < n; ++j) {
    double a = HUGE_VAL, b = 0.0;
    for (int k = bp->matbeg[j]; k < column_end(bp, j); ++k) {
      const double v = std::fabs(bp->matval[k]) * r[bp->matind[k]];
      if (v == 0.0) continue;
      a = std::min(a, v);
      b = std::max(b, v);
    }
    const double q = quad_entry(bp, j);
    if (q > 0.0) {
      a = std::min(a, q);
      b = std::max(b, q);
    }
    c[j] = b > 0.0 ? 1.0 / std::sqrt(a * b) : 1.0;
  }
}

// The entries stay as they are under r·t, c/t for any t: t is chosen so
// that the column factors of the columns with entries have a geometric mean
// of 1.
void center(const BarrierProblem *bp, double *r, double *c) {
  double sum = 0.0;
  int count = 0;
  for (int j = 0; j < bp->cols; ++j) {
    if (bp->matcnt[j] == 0) continue;
    sum += std::log(c[j]);
    ++count;
  }
  if (count == 0) return;
  const double t = std::exp(sum / count);
  for (int i = 0; i < bp->rows; ++i) r[i] *= t;
  for (int j = 0; j < bp->cols; ++j) c[j] /= t;
}

// The factors, rounded; false when the problem is left as it stands.  lo
// and hi are work space of m entries.
bool find_factors(const BarrierProblem *bp, bool any_qp, double *r, double *c, double *lo,
                  double *hi) {
  std::fill(r, r + bp->rows, 1.0);
  std::fill(c, c + bp->cols, 1.0);
  const double before = entry_spread(bp, r, c);
  if (!(before > kSpreadScaled)) return false;
  double spread = before;
  for (int pass = 0; pass < kPasses; ++pass) {
    geometric_pass(bp, r, c, lo, hi);
    const double now = entry_spread(bp, r, c);
    if (!(now < kPassGain * spread)) break;
    spread = now;
  }
  center(bp, r, c);
  for (int i = 0; i < bp->rows; ++i) r[i] = pow2_near(r[i]);
  for (int j = 0; j < bp->cols; ++j) c[j] = pow2_near(c[j]);
  const double after = entry_spread(bp, r, c);
  if (bp->qdiag && !any_qp && after > kQpSpreadScaled) return false;
  return after * kWorthScaling <= before;
}

double scaled_bound(double v, double c) { return std::fabs(v) >= kInfinity ? v : v / c; }

// The problem's data (the object's own copies) scaled in place: objective,
// lower and upper bounds, right-hand sides, matrix values, Q's diagonal.
void apply_factors(BarrierProblem *bp) {
  const int m = bp->rows, n = bp->cols;
  const double *r = bp->row_scale, *c = bp->col_scale;
  for (int j = 0; j < n; ++j) {
    bp->obj[j] *= c[j];
    bp->lb[j] = scaled_bound(bp->lb[j], c[j]);
    bp->ub[j] = scaled_bound(bp->ub[j], c[j]);
    for (int k = bp->matbeg[j]; k < column_end(bp, j); ++k) bp->matval[k] *= r[bp->matind[k]] * c[j];
  }
  for (int i = 0; i < m; ++i) bp->rhs[i] *= r[i];
  if (bp->qdiag) {
    for (int j = 0; j < n; ++j) bp->qdiag[j] *= c[j] * c[j];
  }
}

}  // namespace

int barrier_problem_scale(BarrierProblem *bp, bool any_qp) {
  const int m = bp->rows, n = bp->cols;
  if (n == 0 || m == 0) return 0;
  double *r = mem_alloc_n<double>(static_cast<size_t>(m));
  double *c = mem_alloc_n<double>(static_cast<size_t>(n));
  double *work = mem_alloc_n<double>(2 * static_cast<size_t>(m));
  const bool worth = r && c && work && find_factors(bp, any_qp, r, c, work, work + m);
  const bool short_of_memory = !r || !c || !work;
  mem_free(work);
  if (!worth) {
    mem_free(r);
    mem_free(c);
    return short_of_memory ? ZLV_ERR_NO_MEMORY : 0;
  }
  bp->row_scale = r;
  bp->col_scale = c;
  apply_factors(bp);
  return 0;
}

void barrier_problem_scale_free(BarrierProblem *bp) {
  mem_free(bp->row_scale);
  mem_free(bp->col_scale);
}

void barrier_problem_unscale_point(const BarrierProblem *bp, double *x, double *slack, double *dj,
                                   double *pi) {
  if (!bp->col_scale) return;
  for (int j = 0; j < bp->cols; ++j) {
    x[j] *= bp->col_scale[j];
    dj[j] /= bp->col_scale[j];
  }
  for (int i = 0; i < bp->rows; ++i) {
    slack[i] /= bp->row_scale[i];
    pi[i] *= bp->row_scale[i];
  }
}
