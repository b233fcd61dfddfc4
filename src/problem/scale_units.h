// The caller's units of a scaled problem's internal columns.
//
// While a problem is scaled its data hold the caller's divided by positive
// row factors R(i) and column factors S(j) (simplex/common/scaling.h): a
// structural or range column's value in the data is the caller's times
// S(j), and a slack, whose one entry in row i is +1 or -1, takes up R(i)
// times less of its row than the caller's slack does.
#pragma once

#include "problem/problem.h"

// The caller's value of internal column j is its value in the data times
// this: 1 / S(j) of a structural or range column, R(i) of its row i for a
// slack (of an 'L' or 'G' row, or added for the run), 1 while unscaled.
inline double scale_caller_unit(const ProblemData *d, bool scaled, int j) {
  if (!scaled) return 1.0;
  if (j < d->ncols_rng) return 1.0 / d->colscale[j];
  return d->rowscale[d->slackrow[j - d->ncols_rng]];
}
