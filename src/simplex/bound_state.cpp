// The bound-state accessor: the simplex's fixed marks, classification
// counts, cached results and dual valid flag as the search's node-LP bound
// setters change them.
#include "simplex/bound_state.h"

#include "problem/problem.h"
#include "problem/solution.h"
#include "problem/valid.h"
#include "simplex/dual/dual_state.h"
#include "simplex/splx_const.h"

// Edits the simplex's bookkeeping in place, moving the fixed count and the nonzero total together
// with the column marks so that they stay in agreement without a new classification.
int splx_bounds_classified(const Problem *lp) { return lp_has_simplex_state(lp); }

int splx_column_fixed(const Problem *lp, int j) {
  return lp_has_simplex_state(lp) && lp->splx->colmark[j] == kMarkFixed;
}

// The early return for a marked column keeps a repeated call from subtracting twice: with 3
// entries in column j, bound_count_a goes from 10 to 7 once and stays there.
void splx_mark_fixed(Problem *lp, int j) {
  if (!lp_has_simplex_state(lp) || lp->splx->colmark[j] == kMarkFixed) return;
  SimplexState *s = lp->splx;
  s->colmark[j] = kMarkFixed;
  ++s->nfixed;
  s->bound_count_a -= lp->data->matcnt[j];
}

// The mark held before fixing is not remembered; the column comes back as kMarkNormal.
void splx_unmark_fixed(Problem *lp, int j) {
  if (!splx_column_fixed(lp, j)) return;
  SimplexState *s = lp->splx;
  s->colmark[j] = kMarkNormal;
  --s->nfixed;
  s->bound_count_a += lp->data->matcnt[j];
}

// A 0 can also mean that no simplex state is held; splx_bounds_classified tells the two apart.
int splx_free_count(const Problem *lp) {
  return lp_has_simplex_state(lp) ? lp->splx->bound_count_b : 0;
}

void splx_free_count_add(Problem *lp, int delta) {
  if (lp_has_simplex_state(lp)) lp->splx->bound_count_b += delta;
}

void splx_drop_classification(Problem *lp) { lp_simplex_state_clear1(lp); }

void splx_drop_fixed_store(Problem *lp) { lp_simplex_state_clear2(lp); }

int splx_dual_valid(const Problem *lp) { return lp && lp->dual ? lp->dual->costs_current : 0; }

void splx_set_dual_valid(Problem *lp, int valid) {
  if (lp && lp->dual) lp->dual->costs_current = valid;
}
