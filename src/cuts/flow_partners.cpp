// Controlling binaries of the columns, read from the implication table.
#include "cuts/flow_partners.h"

#include <cmath>

#include "search/search.h"

namespace {

constexpr double kZeroBound = 1e-10;

}  // namespace

void flow_partners(const SearchState *state, int n, const double *lb, int *partner) {
  for (int j = 0; j < n; ++j) partner[j] = -1;
  if (!state->implications) return;
  (void)lb;
  (void)kZeroBound;
}
