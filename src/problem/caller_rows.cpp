// The internal columns of a problem over the caller's arrays brought in line
// with the senses and range values those arrays hold (caller_rows.h).
//
// The test costs one pass over the rows, the range columns and the slacks;
// the rebuild, needed only after the caller changed a sense or a range value
// in its own arrays, is the one a change of senses makes.
#include "problem/caller_rows.h"

#include <algorithm>
#include <cstdint>

#include "env/mem.h"
#include "env/sparsebuf.h"
#include "problem/change.h"
#include "problem/invalidate.h"
#include "problem/problem.h"
#include "problem/simplex_hooks.h"
#include "problem/solution.h"
#include "problem/valid.h"
#include "zolva.h"

namespace {

// The sense each row has in the internal columns ('R', 'L', 'G' or 'E', as
// caller_rows.h lists them) into senses[nrows]; false when a range column
// holds no single entry in a row of the problem (its place in the arrays
// written over), which stands for no row at all, or when a row has two
// internal columns (a range column and a slack left by a sense the caller
// wrote over), which stand for no sense.
bool internal_senses(const ProblemData *d, char *senses) {
  std::fill(senses, senses + d->nrows, 'E');
  bool whole = true;
  for (int k = d->ncols; k < d->ncols_rng; ++k) {
    const int p = d->matcnt[k] == 1 ? d->matbeg[k] : -1;
    const int i = p >= 0 && p < d->nzspace ? d->matind[p] : -1;
    if (i >= 0 && i < d->nrows && senses[i] == 'E')
      senses[i] = 'R';
    else
      whole = false;
  }
  for (int s = 0; s < d->ncols_slk - d->ncols_rng; ++s) {
    const int i = d->slackrow[s];
    if (i >= 0 && i < d->nrows && senses[i] == 'E')
      senses[i] = d->slackcoef[s] > 0.0 ? 'L' : 'G';
    else
      whole = false;
  }
  return whole;
}

// Whether range column k holds the bounds of the range value of its row.
bool range_bounds_hold(const Problem *lp, int k) {
  const ProblemData *d = lp->data;
  const int i = d->matind[d->matbeg[k]];
  double lb = 0.0, ub = 0.0;
  lp_range_column_bounds(d->rngval[i], lp_is_scaled(lp) ? d->colscale[k] : 0.0, &lb, &ub);
  return d->lb[k] == lb && d->ub[k] == ub;
}

// Whether the range columns and slacks stand for the senses and range values
// of the arrays; senses[] receives those they stand for.
bool rows_agree(const Problem *lp, char *senses) {
  const ProblemData *d = lp->data;
  const bool whole = internal_senses(d, senses);
  if (!whole || !std::equal(senses, senses + d->nrows, d->sense)) return false;
  for (int k = d->ncols; k < d->ncols_rng; ++k)
    if (!range_bounds_hold(lp, k)) return false;
  return true;
}

// Room for a range column per 'R' row: the columns after the structural
// ones, their entries after the last position a structural column uses
// (where lp_add_range_columns puts them).
bool room_for_range_columns(const ProblemData *d) {
  const int64_t ranged = std::count(d->sense, d->sense + d->nrows, 'R');
  int64_t end = 0;
  for (int j = 0; j < d->ncols; ++j)
    end = std::max<int64_t>(end, int64_t{d->matbeg[j]} + std::max(d->matcnt[j], 0));
  return d->ncols + ranged <= d->colspace && end + ranged <= d->nzspace;
}

// Whether every bound has the kind its value says: the caller may have
// written a bound since the kinds were set.
bool kinds_agree(const ProblemData *d) {
  for (int j = 0; j < d->ncols_rng; ++j) {
    double lb = d->lb[j], ub = d->ub[j];
    if (lp_lower_bound_kind(&lb) != d->lbkind[j] || lp_upper_bound_kind(&ub) != d->ubkind[j])
      return false;
  }
  return true;
}

// The kinds of the bounds the caller wrote since they were set, column by
// column as a bound change through the calls takes them: a nonbasic status
// at a bound now infinite moves to one the column can sit at (a lower bound
// written as -1e20 after a solve left the column "at" it, and the next run
// reported an optimum of -1e20 where the LP is unbounded).
void follow_caller_bounds(Problem *lp) {
  ProblemData *d = lp->data;
  Solution *sol = lp->solution;
  const bool start = start_has_basis(lp);
  for (int j = 0; j < d->ncols_rng; ++j) {
    double lb = d->lb[j], ub = d->ub[j];
    const int lk = lp_lower_bound_kind(&lb), uk = lp_upper_bound_kind(&ub);
    if (lk == d->lbkind[j] && uk == d->ubkind[j]) continue;
    lp_simplex_hooks().bounds_leave(lp, j);
    d->lbkind[j] = lk;
    d->ubkind[j] = uk;
    lp_simplex_hooks().bounds_enter(lp, j);
    if (sol && sol->cstat && sol->cstat[j] != COL_BASIC) {
      sol->cstat[j] = lp_status_after_bounds(sol->cstat[j], lk, uk, true);
      if (sol->cstat[j] != COL_FREE && sol->psb.map) sbuf_delete_index(&sol->psb, j);
    }
    if (start && lp->start->colstat[j] != COL_BASIC)
      lp->start->colstat[j] = lp_status_after_bounds(lp->start->colstat[j], lk, uk, true);
  }
}

}  // namespace

int lp_follow_caller_rows(Environment *env, Problem *lp) {
  if (!lp_is_caller_memory(lp)) return 0;
  ProblemData *d = lp->data;
  char *before = mem_alloc_n<char>(static_cast<size_t>(std::max(d->nrows, 1)));
  if (!before) return ZLV_ERR_NO_MEMORY;
  int st = 0;
  if (!rows_agree(lp, before)) {
    st = room_for_range_columns(d) ? 0 : ZLV_ERR_NO_SPACE;
    for (int i = 0; st == 0 && i < d->nrows; ++i)
      if (before[i] != d->sense[i]) lp_start_follow_sense(lp, i, before[i], d->sense[i]);
    if (st == 0) {
      lp_invalidate(env, lp, CHG_SENSE);
      st = lp_lay_range_columns(lp);
    }
    if (st == 0) st = lp_add_slack_columns(lp);
    if (st == 0) lp_update_simple_flag(lp);
  }
  if (st == 0 && d->lbkind && d->ubkind && d->colend && !kinds_agree(d)) {
    lp_invalidate(env, lp, CHG_BOUNDS);
    follow_caller_bounds(lp);
    lp_classify_bounds(d, false);
    lp_update_simple_flag(lp);
  }
  mem_free(before);
  return st;
}

int lp_take_caller_arrays(Environment *env, Problem *lp) {
  int st = lp_check_caller_model(env, lp);
  if (st == 0) st = lp_follow_caller_rows(env, lp);
  if (st == 0 && lp_is_caller_memory(lp)) {
    // The columns end where the caller's counts say now.
    ProblemData *d = lp->data;
    for (int j = 0; d->colend && j < d->ncols_rng; ++j) d->colend[j] = d->matbeg[j] + d->matcnt[j];
  }
  return st;
}
