// The one rule by which bound strengthening (the MIP presolve's and the
// search's propagation) moves a bound of a continuous column.  A bound a row
// implies is kept a margin away from the implied value, and only a move of
// more than that margin is made.  Chains of ever smaller steps (two rows
// that bound each other's columns converge on a point only in the limit)
// then stop, and no bound ends within the feasibility tolerance of the
// point the rows pin: such bounds would let the LP take a vertex of the
// bounds that breaks the rows by a tolerated amount, and with it an
// objective better than the true one.  A bound derived at the other bound
// (up to roundoff) fixes the column there exactly.
#pragma once

#include <algorithm>
#include <cmath>

// The margin in multiples of the feasibility tolerance (scaled by the
// bound's magnitude beyond 1).
constexpr double kContinuousMarginFactor = 10.0;
// A derived bound within this (relative) distance of the column's other
// bound fixes the column there: roundoff alone separates them.
constexpr double kContinuousSnap = 1e-9;

// A continuous column's bound (upper when upper, else lower) now current,
// its other bound other, and the bound derived from a row: true with *kept
// the bound to set when the move is worth making.
inline bool continuous_bound_step(double current, double other, double derived, bool upper,
                                  double feas_tol, double *kept) {
  const double scale = std::max(1.0, std::fabs(derived));
  const double beyond_other = upper ? other - derived : derived - other;
  if (beyond_other >= -kContinuousSnap * scale) {
    *kept = other;
    return current != other;
  }
  const double margin = kContinuousMarginFactor * feas_tol * scale;
  const double relaxed = upper ? derived + margin : derived - margin;
  const double move = upper ? current - relaxed : relaxed - current;
  if (!(move > margin)) return false;
  *kept = relaxed;
  return true;
}
