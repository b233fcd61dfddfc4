// Small helpers on the cut rows of the flow cover and MIR separators.
#include "cuts/flow_row.h"

#include <cmath>

void flowcut_add(FlowCut &cut, std::vector<int> &pos, int j, double v) {
  if (pos[j] < 0) {
    // Taken before the push, so it is the new entry's index.
    pos[j] = static_cast<int>(cut.ind.size());
    cut.ind.push_back(j);
    cut.val.push_back(0.0);
  }
  cut.val[pos[j]] += v;
}

namespace {

// Bounds of this magnitude or more are infinite.
constexpr double kInfiniteBound = 1e20;

}  // namespace

bool flowcut_relax_term(double v, double lb, double ub, double *rhs) {
  if (v == 0.0) return true;
  // With v = -2 and ub = 3 the least value is -6, so rhs grows by 6.
  const double bound = v > 0.0 ? lb : ub;
  // Negated so that a NaN bound is refused too, with rhs untouched.
  if (!(std::fabs(bound) < kInfiniteBound)) return false;
  *rhs -= v * bound;
  return true;
}

void flowcut_compact(FlowCut &cut, std::vector<int> &pos, double tol, const double *lb,
                     const double *ub) {
  size_t kept = 0;
  for (size_t k = 0; k < cut.ind.size(); ++k) {
    const int j = cut.ind[k];
    pos[j] = -1;
    // The size test must come first: a successful relaxation has already changed rhs, which is
    // wrong for an entry that stays.
    if (std::fabs(cut.val[k]) <= tol && flowcut_relax_term(cut.val[k], lb[j], ub[j], &cut.rhs))
      continue;
    // kept never passes k, so no unread entry is overwritten.
    cut.ind[kept] = cut.ind[k];
    cut.val[kept++] = cut.val[k];
  }
  cut.ind.resize(kept);
  cut.val.resize(kept);
}

double flowcut_violation(const FlowCut &cut, const double *x) {
  // Positive when x breaks the cut.
  double v = -cut.rhs;
  for (size_t k = 0; k < cut.ind.size(); ++k) v += cut.val[k] * x[cut.ind[k]];
  return v;
}
