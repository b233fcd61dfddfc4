// The one rule by which bound strengthening (the MIP presolve's and the
// search's propagation) moves a bound of a continuous column: only by more
// than a thousandth of the bound's magnitude (at least of 1).  Two rows that
// bound each other's columns may converge on the point they pin only in the
// limit, through ever smaller steps; such a chain stops while its bounds are
// still clear of that point.  Left to run, it ends with bounds within the
// feasibility tolerance of the point, where the LP may take a vertex of
// those bounds that breaks the rows by a tolerated amount and reach an
// objective better than the true one.
#pragma once

#include <algorithm>
#include <cmath>

// The least move, relative to the magnitude of the new bound (at least 1).
constexpr double kContinuousLeastMove = 1e-3;

// Whether moving a continuous column's bound (upper when upper, else lower)
// from current to derived is worth making.
inline bool continuous_bound_step(double current, double derived, bool upper) {
  const double move = upper ? current - derived : derived - current;
  return move > kContinuousLeastMove * std::max(1.0, std::fabs(derived));
}
