// Building the binary knapsack of one row side in one pass over the row,
// with a dense accumulator per column that is handed back all zero.
#include "cuts/knapsack.h"

#include <cmath>

#include "cuts/bndprop.h"
#include "cuts/impl_table.h"
#include "cuts/rowwise.h"
#include "problem/problem.h"
#include "search/core/search.h"

namespace {

constexpr double kInfinite = 1e20;   // an unbounded activity
constexpr double kZeroWeight = 1e-10;  // weights and coefficients below are dropped

bool side_applies(char sense, int side) {
  return side == 0 ? sense == 'L' || sense == 'E' : sense == 'G' || sense == 'E';
}

bool free_binary(const SearchState *s, int j) {
  return s->global_lb[j] == 0.0 && s->global_ub[j] == 1.0;
}

// Adds c to the accumulator at binary y, listing y when it was untouched.
void accumulate(double *acc, int y, double c, int *listed, int *count) {
  if (acc[y] == 0.0) listed[(*count)++] = y;
  acc[y] += c;
}

// Turns the accumulated weights into items (in listing order) and clears
// the accumulator; returns the number of items and their weight sum.
int collect_items(double *acc, int listed, int *ind, double *weight, int *complement,
                  double *total) {
  int n = 0;
  *total = 0.0;
  for (int k = 0; k < listed; ++k) {
    const int j = ind[k];
    const double v = acc[j];
    acc[j] = 0.0;
    if (std::fabs(v) <= kZeroWeight) continue;
    ind[n] = j;
    weight[n] = std::fabs(v);
    complement[n] = v < 0 ? 1 : 0;
    *total += weight[n++];
  }
  return n;
}

bool all_unit(int n, const double *weight) {
  for (int k = 0; k < n; ++k)
    if (weight[k] != 1.0) return false;
  return true;
}

}  // namespace

int knapsack_from_row(Problem *lp, const SearchState *state, int row, int side, int reject_unit,
                      double *accumulator, Knapsack *k) {
  const ProblemData *d = lp->data;
  const SearchRowwise *w = state->rowwise;
  int *ind = k->ind;
  k->count = -1;
  k->capacity = 0.0;
  if (!w || !w->beg || row < 0 || row >= w->rows) return 0;
  const int *controlling = impltable_controlling_binaries(state);
  const double sigma = side == 0 ? 1.0 : -1.0;
  const int b = w->beg[row], len = w->end[row] - b;
  int infinite = 0;
  const double least = row_activity_bounds(len, w->ind + b, w->val + b, state->global_lb,
                                           state->global_ub, side, &infinite);
  const double bound = infinite ? -kInfinite : least;  // lo, or minus hi
  int listed = 0;
  if (side_applies(d->sense[row], side)) {
    for (int p = b; p < b + len; ++p) {
      const int j = w->ind[p];
      const double c = sigma * w->val[p];
      const char type = d->ctype ? d->ctype[j] : 'C';
      if (type == 'B' || type == 'b') {
        if (type == 'B' && free_binary(state, j) && std::fabs(c) > kZeroWeight)
          accumulate(accumulator, j, c, ind, &listed);
      } else if (c < 0 && controlling && controlling[j] >= 0 && free_binary(state, controlling[j])) {
        accumulate(accumulator, controlling[j], c * state->global_ub[j], ind, &listed);
      }
    }
    // rhs - lo on the <= side, hi - rhs on the >= side.
    k->capacity = sigma * d->rhs[row] - bound;
  }
  double total = 0.0;
  const int n = collect_items(accumulator, listed, ind, k->weight, k->complement, &total);
  const bool loose = k->capacity + kZeroWeight > total;
  k->count = loose || (reject_unit && all_unit(n, k->weight)) ? -1 : n;
  return 0;
}
