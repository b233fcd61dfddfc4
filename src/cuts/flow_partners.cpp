// Controlling binaries of the columns, read from the implication table.
#include "cuts/flow_partners.h"

#include <cmath>

#include "cuts/impl_table.h"
#include "search/core/search.h"

namespace {

constexpr double kZeroBound = 1e-10;  // a partner needs a lower bound of 0

}  // namespace

void flow_partners(const SearchState *state, int n, const double *lb, int *partner) {
  const int *controlling = impltable_controlling_binaries(state);
  const int known = state->implications && controlling ? state->implications->columns : 0;
  for (int j = 0; j < n; ++j)
    partner[j] = j < known && std::fabs(lb[j]) < kZeroBound ? controlling[j] : -1;
}
