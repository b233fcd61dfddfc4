// Values that go into a problem in scaled form (see scaled_values.h).
#include "problem/scaled_values.h"

#include "problem/problem.h"
#include "problem/simplex_hooks.h"
#include "problem/valid.h"

// An index of -1 stands for a factor of 1, so an objective coefficient is tested against its
// column factor alone and a right-hand side against its row factor alone.
bool lp_takes_value(const Problem *lp, double v, int i, int j) {
  if (!lp_is_scaled(lp)) return true;
  const ProblemData *d = lp->data;
  return scaled_value_is_exact(v, i >= 0 ? d->rowscale[i] : 1.0, j >= 0 ? d->colscale[j] : 1.0);
}

bool lp_takes_bound(const Problem *lp, double v, int j) {
  return !lp_is_scaled(lp) || scaled_bound_is_exact(v, lp->data->colscale[j]);
}

void lp_unscale_for_values(Environment *env, Problem *lp) { lp_simplex_hooks().unscale(env, lp); }
