// The scaling D of the normal matrix A·D·Aᵀ: for a column, the inverse of
// the diagonal that its pairs (and its Q entry) put on the dual equation,
// z/x' + w/s + sense*q; for a row slack x/z; nothing for an 'E' row.
//
// A free column has no pair.  Its D would be infinite in theory; it gets a
// large finite value instead (regularisation), sized from the bounded
// entries so that the free columns dominate the normal matrix without
// swamping it: B is the largest bounded D, but no more than the geometric
// mean of B and 1e6 times the harmonic mean of the D at least 1, and every
// free column gets B scaled by its own magnitude relative to the largest.
//
// In a QP the bounded columns with a Q entry have D at most 1/q however
// close the run is to the end (an LP's basic columns grow without end), so
// B taken from them can stay near 1: a free column without Q then moves as
// if it were held, its dual equation is never met, and the run stalls on a
// dual infeasibility.  Where the step of the free columns is not made exact
// after the refinement (see refine.cpp), B is therefore at least the value
// used when nothing is bounded.  Where it is, B follows the bounded columns:
// the exact step meets the dual equations whatever D, and a D of 1e8 beside
// bounded columns near 1 swamps the rows that the free columns share with
// them in the normal matrix, whose pivots then vanish to rounding (on random
// QPs with entries spread over 1e-6..1e6 a row lost its pivot by the third
// iteration, its residual was never corrected and the run ended "not
// optimal").  And B is at most kFreeScaleQpMost: a bounded column without Q that
// leaves along an unbounded optimal face (or keeps away from its bound while
// its dual vanishes) has a D that grows without limit, to 1e15 and beyond;
// free columns that followed it drowned the rows' other columns in the
// normal matrix, the rows' residual grew from step to step and the run
// stalled short of the optimum.  The step of up to 32 free columns is made
// exact after the refinement anyway (see refine.cpp); their D need not
// follow.
#include <algorithm>
#include <cmath>

#include "ipm/directions.h"
#include "ipm/pairs.h"
#include "ipm/refine.h"
#include "ipm/scaling.h"

namespace {

// Regularising D when nothing is bounded with D of at least 1.
constexpr double kFreeScaleDefault = 1e8;
// Cap on B relative to the harmonic mean of the large bounded D.
constexpr double kFreeScaleSpread = 1e6;
// Largest B in a QP.
constexpr double kFreeScaleQpMost = 1e12;
// Smallest relative magnitude a free column's D is scaled with.
constexpr double kFreeScaleFloor = 1e-6;

double column_scaling(const BarrierProblem *bp, const BarrierPoint *pt, int j, bool with_q) {
  const double q = with_q ? bp->objsense * ipm_qdiag(bp, j) : 0.0;
  const bool lower = ipm_has_lower(bp, j), upper = ipm_has_upper(bp, j);
  if (lower && upper) {
    const double xl = ipm_lower_gap(bp, pt, j), s = pt->s[j];
    return s * xl / (s * pt->z[j] + pt->w[j] * xl + s * q * xl);
  }
  if (lower) {
    const double xl = ipm_lower_gap(bp, pt, j);
    return xl / (pt->z[j] + q * xl);
  }
  if (upper) return pt->s[j] / (pt->s[j] * q + pt->w[j]);
  return q != 0.0 ? 1.0 / q : 0.0;
}

// A free column whose D the regularisation sets: every free column of an
// LP, those without a Q entry in a QP.
bool regularised(const BarrierProblem *bp, int j) {
  return !ipm_has_lower(bp, j) && !ipm_has_upper(bp, j) && ipm_qdiag(bp, j) == 0.0;
}

void regularise_free_columns(BarrierObject *o) {
  const BarrierProblem *bp = o->problem;
  const BarrierPoint *pt = o->point;
  double *d = o->state->scaling;
  const int n = bp->cols, m = bp->rows;
  int count = 0;
  double inverse_sum = 0.0, largest = 0.0;
  auto take = [&](double v) {
    if (v < 1.0) return;
    ++count;
    inverse_sum += 1.0 / v;
    largest = std::max(largest, v);
  };
  for (int j = 0; j < n; ++j) {
    if (ipm_has_lower(bp, j) || ipm_has_upper(bp, j)) take(d[j]);
  }
  for (int i = 0; i < m; ++i) {
    if (ipm_row_pair(bp, i)) take(d[n + i]);
  }
  double scale = kFreeScaleDefault;
  if (count > 0) {
    scale = largest;
    const double cap = kFreeScaleSpread / (inverse_sum / count);
    if (scale >= cap) scale = std::sqrt(scale * cap);
  }
  if (bp->qdiag) {
    if (!ipm_free_steps_exact(o)) scale = std::max(scale, kFreeScaleDefault);
    scale = std::min(scale, kFreeScaleQpMost);
  }
  double v = 0.0;
  for (int j = 0; j < n; ++j) {
    if (regularised(bp, j)) v = std::max(v, std::fabs(pt->x[j]));
  }
  if (v == 0.0) v = 1.0;
  for (int j = 0; j < n; ++j) {
    if (regularised(bp, j)) d[j] = scale * std::max(std::fabs(pt->x[j]), kFreeScaleFloor * v) / v;
  }
}

void scaling(BarrierObject *o, bool with_q) {
  const BarrierProblem *bp = o->problem;
  const BarrierPoint *pt = o->point;
  double *d = o->state->scaling;
  const int n = bp->cols;
  for (int j = 0; j < n; ++j) d[j] = column_scaling(bp, pt, j, with_q);
  for (int i = 0; i < bp->rows; ++i) {
    d[n + i] = ipm_row_pair(bp, i) ? pt->x[n + i] / pt->z[n + i] : 0.0;
  }
  if (bp->free_count > 0) regularise_free_columns(o);
}

}  // namespace

void scaling_lp(BarrierObject *o) { scaling(o, false); }
void scaling_qp(BarrierObject *o) { scaling(o, o->problem->qdiag != nullptr); }
