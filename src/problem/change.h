// Helpers shared by the in-place changes of a loaded model (values of
// coefficients, right-hand sides, ranges and senses, and column bounds).
#pragma once

#include "env/env.h"
#include "problem/invalidate.h"
#include "problem/problem.h"

// Two bounds closer than this make a fixed column.
constexpr double kFixedBoundGap = 1e-10;

// The distance from column j's lower to its upper bound in the caller's
// units, which is what kFixedBoundGap measures.  While the data are scaled
// the stored bounds are multiplied by the column's factor, and a tiny factor
// (a column whose entries are tiny beside the rest of their rows) brings a
// wide range below kFixedBoundGap.
inline double lp_bound_gap(const ProblemData *d, int j) {
  const double gap = d->ub[j] - d->lb[j];
  return d->colscale && j < d->ncols_rng ? gap / d->colscale[j] : gap;
}

// The common entry tests: ZLV_ERR_NO_ENVIRONMENT, ZLV_ERR_NO_PROBLEM, ZLV_ERR_NOT_SINGLE_PROBLEM
// for a derived problem, else 0.
int lp_change_enter(Environment *env, Problem *lp);

// The start of a row whose sense changes: a nonbasic row goes to status 0
// (a ranged row keeps its status), the slack follows the stored sign and the
// dual turns over between the 'L'/'E' and 'G'/'R' groups.
void lp_start_follow_sense(Problem *lp, int i, char old_sense, char new_sense);

// Columns and rows including the pending ones.
int lp_total_cols(const ProblemData *d);
int lp_total_rows(const ProblemData *d);

// Walks a list of changes: an index at or beyond stored (a pending item)
// goes to on_pending(index, k); the first stored one raises change kind
// `kind`, and each stored one goes to on_stored(index, k).  True when
// anything stored changed.
template <class Pending, class Stored>
bool lp_apply_listed(Environment *env, Problem *lp, int count, const int *indices, int stored,
                     int kind, Pending on_pending, Stored on_stored) {
  bool raised = false;
  for (int k = 0; k < count; ++k) {
    const int index = indices[k];
    if (index >= stored) {
      on_pending(index, k);
      continue;
    }
    if (!raised) lp_invalidate(env, lp, kind);
    raised = true;
    on_stored(index, k);
  }
  return raised;
}

// Status of a nonbasic column whose bounds changed: free (3) when both bound
// kinds are infinite, moved off an infinite bound otherwise.  With
// settle_free a column between its bounds (3) goes to a finite bound.
int lp_status_after_bounds(int status, int lbkind, int ubkind, bool settle_free);
