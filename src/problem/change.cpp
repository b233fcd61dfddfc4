// Changing single values of a loaded model in place: matrix coefficients,
// objective coefficients, right-hand sides, range values, row senses and the
// objective sense.
//
// Each change raises the narrowest change kind that covers it, so that a
// factorization, basis or solution survives whenever the change allows it,
// and keeps the stored start in step: the start holds slacks (rhs minus
// activity, negated for 'G' rows) and reduced costs (objective sense times
// cost minus the dual activity) that a changed value would otherwise leave
// stale.  Items still waiting in the pending-additions cache are changed
// there.  Values are stored in the scaled form while the problem is scaled.
#include "problem/change.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdint>

#include "env/channel.h"
#include "env/error.h"
#include "env/mem.h"
#include "env/param.h"
#include "problem/cache.h"
#include "problem/caller_rows.h"
#include "problem/checks.h"
#include "problem/invalidate.h"
#include "problem/presolved.h"
#include "problem/scaled_values.h"
#include "problem/simplex_hooks.h"
#include "problem/solution.h"
#include "problem/services.h"
#include "problem/start.h"
#include "problem/storage.h"
#include "problem/valid.h"
#include "zolva.h"

namespace {

constexpr double kTinyCoef = 1e-13;  // list values at or below this are zeros



bool in_group_ge(char sense) { return sense == 'G' || sense == 'R'; }

bool has_pending_nonzeros(const ProblemData *d) { return d->cache && d->cache->nnz > 0; }

// ---- Stored form ------------------------------------------------------------------

double stored_obj(const Problem *lp, int j, double v) {
  return lp_is_scaled(lp) ? v / lp->data->colscale[j] : v;
}

double stored_rhs(const Problem *lp, int i, double v) {
  return lp_is_scaled(lp) ? v / lp->data->rowscale[i] : v;
}

double stored_coef(const Problem *lp, int i, int j, double v) {
  const ProblemData *d = lp->data;
  return lp_is_scaled(lp) ? v / (d->rowscale[i] * d->colscale[j]) : v;
}

// ---- Single stored items, with the start upkeep ------------------------------------

void set_stored_obj(Environment *env, Problem *lp, int j, double v) {
  if (!lp_takes_value(lp, v, -1, j)) lp_unscale_for_values(env, lp);
  ProblemData *d = lp->data;
  const double nv = stored_obj(lp, j, v);
  if (start_has_pi(lp)) lp->start->dj[j] += d->objsen * (nv - d->obj[j]);
  d->obj[j] = nv;
}

void set_stored_rhs(Environment *env, Problem *lp, int i, double v) {
  if (!lp_takes_value(lp, v, i, -1)) lp_unscale_for_values(env, lp);
  ProblemData *d = lp->data;
  const double nv = stored_rhs(lp, i, v);
  if (start_has_x(lp)) lp->start->slack[i] += start_slack_sign(d->sense[i]) * (nv - d->rhs[i]);
  d->rhs[i] = nv;
}

// Keeps the start's slack of row i and reduced cost of column j in step with
// a change of delta in the stored entry (i, j).
void start_follow_coef(Problem *lp, int i, int j, double delta) {
  if (delta == 0.0) return;
  const ProblemData *d = lp->data;
  StartRecord *s = lp->start;
  if (start_has_x(lp)) {
    const double ds = delta * s->x[j];
    if (ds != 0.0) s->slack[i] -= start_slack_sign(d->sense[i]) * ds;
  }
  // The stored duals already carry the objective sense.
  if (start_has_pi(lp)) {
    const double dd = delta * s->pi[i];
    if (dd != 0.0) s->dj[j] -= dd;
  }
}

// Removes the entry at position p of column j; later entries move down.
void remove_entry(ProblemData *d, int j, int p) {
  const int end = d->matbeg[j] + d->matcnt[j];
  for (int q = p + 1; q < end; ++q) {
    d->matind[q - 1] = d->matind[q];
    d->matval[q - 1] = d->matval[q];
  }
  --d->matcnt[j];
  if (d->colend) d->colend[j] = d->matbeg[j] + d->matcnt[j];
}

// A matrix without any structural entry cannot keep its scale factors.
void unscale_if_empty(Environment *env, Problem *lp) {
  const ProblemData *d = lp->data;
  for (int j = 0; j < d->ncols; ++j) {
    if (d->matcnt[j] > 0) return;
  }
  lp_simplex_hooks().unscale(env, lp);
  lp_drop_scale_factors(lp);
}

bool column_is_basic(const Problem *lp, int j) {
  return lp->solution && lp->solution->cstat && lp->solution->cstat[j] == COL_BASIC;
}

// ---- Range values ------------------------------------------------------------------

int ensure_range_array(Problem *lp) {
  ProblemData *d = lp->data;
  if (d->rngval) return 0;
  if (lp_is_caller_memory(lp)) return ZLV_ERR_NO_RANGE_VALUES;
  d->rngval = mem_alloc_n<double>(static_cast<size_t>(d->rowspace > 0 ? d->rowspace : 1));
  if (!d->rngval) return ZLV_ERR_NO_MEMORY;
  for (int i = 0; i < d->nrows; ++i) d->rngval[i] = 0.0;
  return 0;
}

// The range column of row i (its single entry lies in row i), -1 when none.
int range_column_of(const ProblemData *d, int i) {
  for (int k = d->ncols; k < d->ncols_rng; ++k) {
    if (d->matcnt[k] > 0 && d->matind[d->matbeg[k]] == i) return k;
  }
  return -1;
}

// Bounds of range column k from range value v: [0, v] for a positive value,
// [v, 0] otherwise.
void set_range_bounds(Problem *lp, int k, double v) {
  ProblemData *d = lp->data;
  const double scale = lp_is_scaled(lp) ? d->colscale[k] : 1.0;
  if (v > 0.0) {
    d->lb[k] = 0.0;
    d->lbkind[k] = kBoundZero;
    d->ubkind[k] = v >= kBoundThreshold ? kBoundInfinite : kBoundFinite;
    d->ub[k] = v >= kBoundThreshold ? kInfBound : v * scale;
  } else {
    d->ub[k] = 0.0;
    d->ubkind[k] = kBoundZero;
    d->lbkind[k] = v == 0.0 ? kBoundZero : v > -kBoundThreshold ? kBoundFinite : kBoundInfinite;
    d->lb[k] = v > -kBoundThreshold ? v * scale : -kInfBound;
  }
}

// A factored solution keeps its internal columns' statuses consistent with
// their bounds.
void repair_internal_status(Problem *lp, int k) {
  if (!lp_has_factor(lp) || !lp->solution || !lp->solution->cstat) return;
  int &st = lp->solution->cstat[k];
  if (st != COL_BASIC) st = lp_status_after_bounds(st, lp->data->lbkind[k], lp->data->ubkind[k], false);
}

int change_stored_range(Environment *env, Problem *lp, int i, double v) {
  ProblemData *d = lp->data;
  // A row without a range column refuses the value before anything is
  // stored (a later change to 'R' must not find it).
  const int k = range_column_of(d, i);
  if (k < 0) return ZLV_ERR_NO_RANGE_VALUES;
  int st = ensure_range_array(lp);
  if (st != 0) return st;
  d->rngval[i] = v;
  if (d->colscale_fac && d->rowscale_fac) d->colscale_fac[k] = 1.0 / d->rowscale_fac[i];
  set_range_bounds(lp, k, v);
  lp_invalidate(env, lp, CHG_RANGE_COEF);
  repair_internal_status(lp, k);
  lp_update_simple_flag(lp);
  return 0;
}

// ---- Matrix coefficients --------------------------------------------------------------

int cache_triplets(Environment *env, Problem *lp, int count, const int *rows, const int *cols,
                   const double *vals) {
  int st = lp_cache_ensure(lp);
  if (st == 0) st = lp_cache_add_nzs_triplets(env, lp, count, rows, cols, vals);
  return lp_cache_flush_if_full(env, lp, st);
}

// Room in a problem over the caller's arrays for the entries of a list that
// are not stored yet (distinct (row, column) pairs of stored rows and
// columns with a nonzero value), checked before anything changes: such a
// problem cannot defer an entry to the cache (ZLV_ERR_NO_SPACE when it lacks room), and a
// listed column outside its nonzero space or with a row index out of range
// is refused (lp_check_caller_columns).
int caller_room_for_entries(Environment *env, Problem *lp, int count, const int *rows,
                            const int *cols, const double *vals, bool distinct) {
  if (!lp_is_caller_memory(lp)) return 0;
  const ProblemData *d = lp->data;
  int missing = 0;
  for (int k = 0; k < count; ++k) {
    const int i = rows[k], j = cols[k];
    if (i < 0 || j < 0 || i >= d->nrows || j >= d->ncols) continue;
    // The column is searched as the caller's arrays hold it now.
    const int st = lp_check_caller_columns(lp, j, j);
    if (st != 0) return st;
    if (vals[k] == 0.0) continue;
    bool again = false;
    for (int q = 0; q < k && !distinct; ++q) again = again || (rows[q] == i && cols[q] == j);
    int found = 0, p = 0;
    lp_find_coef(d, i, j, &found, &p);
    if (!found && !again) ++missing;
  }
  return missing > 0 ? lp_ensure_space(env, lp, 0, 0, 0, missing, nullptr, nullptr, nullptr) : 0;
}

// Entries that are not stored: they wait in the cache, except in a problem
// over the caller's arrays, which takes them at once (its pending items
// were merged on entry) or fails with the model as it was.
int place_new_entries(Environment *env, Problem *lp, int count, const int *rows, const int *cols,
                      const double *vals) {
  if (!lp_is_caller_memory(lp)) return cache_triplets(env, lp, count, rows, cols, vals);
  const int st = lp_add_triplet_nonzeros(env, lp, count, rows, cols, vals);
  if (st != 0) return st;
  ProblemData *d = lp->data;
  for (int k = 0; k < count; ++k) {
    int found = 0, p = 0;
    lp_find_coef(d, rows[k], cols[k], &found, &p);
    if (found) start_follow_coef(lp, rows[k], cols[k], d->matval[p]);
  }
  lp_invalidate(env, lp, CHG_COEF_BASIC);
  return 0;
}

int change_coef(Environment *env, Problem *lp, int i, int j, double v) {
  ProblemData *d = lp->data;
  if (i >= d->nrows || j >= d->ncols) return cache_triplets(env, lp, 1, &i, &j, &v);
  // A loaded problem's column is searched as the caller's arrays hold it now.
  const int st = lp_check_caller_columns(lp, j, j);
  if (st != 0) return st;
  int found = 0, p = 0;
  lp_find_coef(d, i, j, &found, &p);
  // While nonzeros are pending, a change of a stored entry waits behind
  // them, so that the later value wins at the merge.
  if (found && has_pending_nonzeros(d)) return cache_triplets(env, lp, 1, &i, &j, &v);
  double delta = 0.0;
  if (found && v != 0.0) {
    if (!lp_takes_value(lp, v, i, j)) lp_unscale_for_values(env, lp);
    const double nv = stored_coef(lp, i, j, v);
    delta = nv - d->matval[p];
    d->matval[p] = nv;
  } else if (found) {
    delta = -d->matval[p];
    remove_entry(d, j, p);
    lp_simplex_hooks().entry_removed(lp, j);
  } else if (!lp_is_caller_memory(lp) && (v != 0.0 || has_pending_nonzeros(d))) {
    // A pending entry at the same place is replaced (or cancelled) at the merge.
    return cache_triplets(env, lp, 1, &i, &j, &v);
  } else if (v != 0.0) {
    // Over the caller's arrays (nothing pending) the entry goes in now.
    const int st = lp_add_triplet_nonzeros(env, lp, 1, &i, &j, &v);
    if (st != 0) return st;
    lp_find_coef(d, i, j, &found, &p);
    delta = found ? d->matval[p] : 0.0;
  }
  start_follow_coef(lp, i, j, delta);
  const bool keep_factor = lp_has_factor(lp) && !column_is_basic(lp, j);
  lp_invalidate(env, lp, keep_factor ? CHG_COEF_NONBASIC : CHG_COEF_BASIC);
  unscale_if_empty(env, lp);
  return 0;
}

// ---- Coefficient lists ------------------------------------------------------------------

// The entries of a list grouped by column in list order.
struct ListGroups {
  int *start = nullptr;   // [ncols + 1]
  int *cursor = nullptr;  // [ncols] fill position while grouping
  int *order = nullptr;   // [count]
  int *mark = nullptr;    // [nrows] column that last named the row, -1
  ~ListGroups() {
    mem_free(start);
    mem_free(cursor);
    mem_free(order);
    mem_free(mark);
  }
};

// Groups the entries; ZLV_ERR_DUPLICATE_ENTRY when a column names one row twice, ZLV_ERR_NO_MEMORY.
int group_by_column(int ncols, int nrows, int count, const int *rows, const int *cols,
                    ListGroups *g) {
  g->start = mem_calloc_n<int>(static_cast<size_t>(ncols) + 1);
  g->cursor = mem_alloc_n<int>(static_cast<size_t>(ncols));
  g->order = mem_alloc_n<int>(static_cast<size_t>(count));
  g->mark = mem_alloc_n<int>(static_cast<size_t>(nrows));
  if (!g->start || !g->cursor || !g->order || !g->mark) return ZLV_ERR_NO_MEMORY;
  for (int k = 0; k < count; ++k) ++g->start[cols[k] + 1];
  for (int j = 0; j < ncols; ++j) g->start[j + 1] += g->start[j];
  for (int j = 0; j < ncols; ++j) g->cursor[j] = g->start[j];
  for (int k = 0; k < count; ++k) g->order[g->cursor[cols[k]]++] = k;
  for (int i = 0; i < nrows; ++i) g->mark[i] = -1;
  for (int j = 0; j < ncols; ++j) {
    for (int q = g->start[j]; q < g->start[j + 1]; ++q) {
      int &m = g->mark[rows[g->order[q]]];
      if (m == j) return ZLV_ERR_DUPLICATE_ENTRY;
      m = j;
    }
  }
  return 0;
}

bool any_entry_stored(const ProblemData *d, int count, const int *rows, const int *cols) {
  for (int k = 0; k < count; ++k) {
    if (rows[k] >= d->nrows || cols[k] >= d->ncols) continue;
    int found = 0, p = 0;
    lp_find_coef(d, rows[k], cols[k], &found, &p);
    if (found) return true;
  }
  return false;
}

// Drops the entries of column j whose stored value is exactly 0.0.
void compact_column(ProblemData *d, int j) {
  const int b = d->matbeg[j];
  int out = b;
  for (int p = b; p < b + d->matcnt[j]; ++p) {
    if (d->matval[p] == 0.0) continue;
    d->matind[out] = d->matind[p];
    d->matval[out++] = d->matval[p];
  }
  d->matcnt[j] = out - b;
  if (d->colend) d->colend[j] = out;
}

// Triplets collected for the cache.
struct TripletList {
  int *rows = nullptr;
  int *cols = nullptr;
  double *vals = nullptr;
  int count = 0;
  ~TripletList() {
    mem_free(rows);
    mem_free(cols);
    mem_free(vals);
  }
  int reserve(int n) {
    rows = mem_alloc_n<int>(static_cast<size_t>(n));
    cols = mem_alloc_n<int>(static_cast<size_t>(n));
    vals = mem_alloc_n<double>(static_cast<size_t>(n));
    return rows && cols && vals ? 0 : ZLV_ERR_NO_MEMORY;
  }
  void push(int i, int j, double v) {
    rows[count] = i;
    cols[count] = j;
    vals[count++] = v;
  }
};

// Writes the list into the stored columns; entries that are not stored go
// to the triplet list.
void apply_list(Problem *lp, const ListGroups &g, const int *rows, const double *vals,
                int total_cols, TripletList *t) {
  ProblemData *d = lp->data;
  const bool pending_nz = has_pending_nonzeros(d);
  for (int j = 0; j < total_cols; ++j) {
    bool zeroed = false;
    for (int q = g.start[j]; q < g.start[j + 1]; ++q) {
      const int k = g.order[q];
      const int i = rows[k];
      const double v = vals[k];
      int found = 0, p = 0;
      if (j < d->ncols && i < d->nrows) lp_find_coef(d, i, j, &found, &p);
      if (found && !pending_nz) {
        // Tiny in the caller's units, whatever the scaling.
        const double nv = std::fabs(v) < kTinyCoef ? 0.0 : stored_coef(lp, i, j, v);
        start_follow_coef(lp, i, j, nv - d->matval[p]);
        d->matval[p] = nv;
        zeroed = zeroed || nv == 0.0;
      } else if (std::fabs(v) > kTinyCoef || pending_nz) {
        // A zero still goes to the cache when it may cancel a pending entry;
        // with nonzeros pending, stored entries wait behind them too.
        t->push(i, j, v);
      }
    }
    if (zeroed) compact_column(d, j);
  }
}

int change_coef_list(Environment *env, Problem *lp, int count, const int *rows, const int *cols,
                     const double *vals) {
  ProblemData *d = lp->data;
  const int m = lp_total_rows(d);
  const int n = lp_total_cols(d);
  for (int k = 0; k < count; ++k) {
    if (rows[k] < 0 || rows[k] >= m) return lp_report_index(env, ZLV_ERR_ROW_INDEX_RANGE, rows[k]);
  }
  for (int k = 0; k < count; ++k) {
    if (cols[k] < 0 || cols[k] >= n) return lp_report_index(env, ZLV_ERR_COL_INDEX_RANGE, cols[k]);
  }
  ListGroups g;
  int st = group_by_column(n, m, count, rows, cols, &g);
  if (st == 0) st = caller_room_for_entries(env, lp, count, rows, cols, vals, true);
  if (st != 0) return st;
  if (!any_entry_stored(d, count, rows, cols)) return place_new_entries(env, lp, count, rows, cols, vals);
  TripletList t;
  st = t.reserve(count);
  if (st != 0) return st;
  lp_invalidate(env, lp, CHG_COEF_BASIC);
  for (int k = 0; k < count; ++k) {
    if (lp_takes_value(lp, vals[k], rows[k] < d->nrows ? rows[k] : -1,
                       cols[k] < d->ncols ? cols[k] : -1)) {
      continue;
    }
    lp_unscale_for_values(env, lp);
    break;
  }
  apply_list(lp, g, rows, vals, n, &t);
  unscale_if_empty(env, lp);
  return t.count > 0 ? place_new_entries(env, lp, t.count, t.rows, t.cols, t.vals) : 0;
}

// ---- List checks ---------------------------------------------------------------------------

// Data checks of an index list with values, then the range test that always
// runs because a bad index would write outside the arrays.
int check_list(Environment *env, char letter, int limit, int count, const int *indices,
               const double *values) {
  if (lp_data_check_on(env)) {
    int st = lp_check_indices(env, letter, limit, count, indices);
    if (st == 0) st = lp_check_numbers(env, count, values);
    if (st != 0) return st;
  }
  const int code = letter == 'c' ? ZLV_ERR_COL_INDEX_RANGE : ZLV_ERR_ROW_INDEX_RANGE;
  for (int k = 0; k < count; ++k) {
    if (indices[k] < 0 || indices[k] >= limit) return lp_report_index(env, code, indices[k]);
  }
  return 0;
}

// Count and null tests of the list functions; *done is set for an empty list.
int check_list_args(int count, const void *a, const void *b, bool *done) {
  *done = false;
  if (count < 0) return ZLV_ERR_BAD_ARGUMENT;
  if (count == 0) {
    *done = true;
    return 0;
  }
  return a && b ? 0 : ZLV_ERR_NULL_POINTER;
}

// ---- Senses ----------------------------------------------------------------------------------

// Counts the stored rows listed and the rows whose final sense turns 'R' or
// stops being 'R'.  False when the work array cannot be had.
bool count_range_changes(const ProblemData *d, int count, const int *indices, const char *sense,
                         int *stored, int *to_ranged, int *from_ranged) {
  char *final_sense = mem_alloc_n<char>(d->nrows > 0 ? d->nrows : 1);
  if (!final_sense) return false;
  if (d->nrows > 0) std::memcpy(final_sense, d->sense, d->nrows);
  for (int k = 0; k < count; ++k) {
    if (indices[k] >= d->nrows) continue;
    final_sense[indices[k]] = sense[k];
    ++*stored;
  }
  for (int i = 0; i < d->nrows; ++i) {
    *to_ranged += final_sense[i] == 'R' && d->sense[i] != 'R';
    *from_ranged += final_sense[i] != 'R' && d->sense[i] == 'R';
  }
  mem_free(final_sense);
  return true;
}

// Range columns that the stored 'R' rows lack: rows loaded as 'R' without
// range values have none until the first range value arrives.
int missing_range_columns(const ProblemData *d) {
  int ranged = 0;
  for (int i = 0; i < d->nrows; ++i) ranged += d->sense[i] == 'R';
  return ranged - (d->ncols_rng - d->ncols);
}

// Over the caller's arrays the internal columns stand for the senses and
// range values the caller wrote last, whatever it wrote over, before a
// change of senses or range values works from them (caller_rows.h); the
// columns must lie apart for that.
int follow_caller_rows(Environment *env, Problem *lp) {
  if (!lp_is_caller_memory(lp)) return 0;
  const int st = lp_check_caller_layout(lp);
  return st != 0 ? st : lp_follow_caller_rows(env, lp);
}

int change_senses(Environment *env, Problem *lp, int count, const int *indices, const char *sense) {
  ProblemData *d = lp->data;
  int st = follow_caller_rows(env, lp);
  if (st != 0) return st;
  for (int k = 0; k < count && st == 0; ++k) {
    if (sense[k] == 'R') st = ensure_range_array(lp);
  }
  if (st != 0) return st;
  // Range columns needed afterwards, by each row's final sense (a row may
  // be listed more than once; the last entry wins).
  int stored = 0, to_ranged = 0, from_ranged = 0;
  if (!count_range_changes(d, count, indices, sense, &stored, &to_ranged, &from_ranged))
    return ZLV_ERR_NO_MEMORY;
  // Rows that are 'R' already but lack their column get it with the others.
  const int missing = d->rngval ? missing_range_columns(d) : 0;
  const bool rebuild = stored > 0 && to_ranged + from_ranged + missing > 0;
  if (rebuild) {
    // The range columns are laid out again: room for them is known before
    // any sense changes.
    st = lp_ensure_space(env, lp, 0, 0, std::max(to_ranged + missing - from_ranged, 0), 0,
                         nullptr, nullptr, nullptr);
    if (st != 0) return st;
  }
  if (stored > 0) lp_invalidate(env, lp, CHG_SENSE);
  for (int k = 0; k < count; ++k) {
    const int i = indices[k];
    if (i >= d->nrows) {
      lp_cache_set_sense(d->cache, i, sense[k]);
      continue;
    }
    lp_start_follow_sense(lp, i, d->sense[i], sense[k]);
    d->sense[i] = sense[k];
  }
  if (stored == 0) return 0;
  if (rebuild) st = lp_add_range_columns(lp);
  return st != 0 ? st : lp_add_slack_columns(lp);
}

// ---- Range lists -------------------------------------------------------------------------------

int change_ranges(Environment *env, Problem *lp, int count, const int *indices,
                  const double *values) {
  int st = ensure_range_array(lp);
  if (st == 0) st = follow_caller_rows(env, lp);
  if (st != 0) return st;
  ProblemData *d = lp->data;
  // The range columns are laid out again: room for them (and for the new
  // ones, which shift the slacks after them as a change of sense does) is
  // known before any value changes.
  const int missing = missing_range_columns(d);
  st = lp_ensure_space(env, lp, 0, 0, std::max(missing, 0), 0, nullptr, nullptr, nullptr);
  if (st != 0) return st;
  if (missing > 0) lp_invalidate(env, lp, CHG_SENSE);
  const bool changed = lp_apply_listed(
      env, lp, count, indices, d->nrows, CHG_RNGVAL,
      [&](int i, int k) { lp_cache_set_rngval(d->cache, i, values[k]); },
      [&](int i, int k) { d->rngval[i] = values[k]; });
  if (!changed && missing <= 0) return 0;
  st = lp_add_range_columns(lp);
  if (st == 0 && missing > 0) st = lp_add_slack_columns(lp);
  if (st != 0) return st;
  for (int k = d->ncols; k < d->ncols_rng; ++k) repair_internal_status(lp, k);
  lp_update_simple_flag(lp);
  return 0;
}

// ---- Single values ----------------------------------------------------------------------------

// The failures of ZLVchgcoef that its indices decide, tested before
// anything changes: out of range (ZLV_ERR_INDEX_RANGE), the objective's right-hand side
// (ZLV_ERR_RHS_NO_COEFFICIENT_OBJ), a range value for a stored row without a range column
// (ZLV_ERR_NO_RANGE_VALUES).
int check_one(const Problem *lp, int i, int j) {
  const ProblemData *d = lp->data;
  if (i < -1 || i >= lp_total_rows(d) || j < -2 || j >= lp_total_cols(d)) return ZLV_ERR_INDEX_RANGE;
  if (i == -1 && j < 0) return ZLV_ERR_RHS_NO_COEFFICIENT_OBJ;
  if (j == -2 && i < d->nrows && range_column_of(d, i) < 0) return ZLV_ERR_NO_RANGE_VALUES;
  return 0;
}

// A problem over the caller's arrays merges its pending items before a
// coefficient change, so that new entries go straight into its arrays.
int merge_if_caller_memory(Environment *env, Problem *lp) {
  return lp_is_caller_memory(lp) ? lp_flush_cache(env, lp) : 0;
}

// ZLVchgcoef once check_one has passed.
int change_one(Environment *env, Problem *lp, int i, int j, double v) {
  ProblemData *d = lp->data;
  if (i == -1) {
    if (j >= d->ncols) {
      lp_cache_set_obj(d->cache, j, v);
      return 0;
    }
    set_stored_obj(env, lp, j, v);
    lp_invalidate(env, lp, CHG_OBJ_COEF);
    return 0;
  }
  if (j == -1 || j == -2) {
    if (i >= d->nrows) {
      if (j == -1) lp_cache_set_rhs(d->cache, i, v);
      if (j == -2) lp_cache_set_rngval(d->cache, i, v);
      return 0;
    }
    if (j == -2) return change_stored_range(env, lp, i, v);
    set_stored_rhs(env, lp, i, v);
    lp_invalidate(env, lp, CHG_RHS_COEF);
    return 0;
  }
  return change_coef(env, lp, i, j, v);
}

}  // namespace

// ---- Shared helpers -----------------------------------------------------------------------------

int lp_change_enter(Environment *env, Problem *lp) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  if (!lp_is_valid_in(env, lp)) return ZLV_ERR_NO_PROBLEM;
  if (!lp_type_is_modifiable(lp)) return ZLV_ERR_NOT_SINGLE_PROBLEM;
  return 0;
}

void lp_start_follow_sense(Problem *lp, int i, char old_sense, char new_sense) {
  StartRecord *s = lp->start;
  if (!s) return;
  if (s->rowstat && s->rowstat[i] != COL_BASIC && old_sense != 'R') s->rowstat[i] = COL_AT_LOWER;
  if (start_has_x(lp) && start_slack_sign(old_sense) != start_slack_sign(new_sense))
    s->slack[i] = -s->slack[i];
  if (start_has_pi(lp) && in_group_ge(old_sense) != in_group_ge(new_sense)) s->pi[i] = -s->pi[i];
}

int lp_total_cols(const ProblemData *d) { return d->ncols + (d->cache ? d->cache->ncols : 0); }
int lp_total_rows(const ProblemData *d) { return d->nrows + (d->cache ? d->cache->nrows : 0); }

int lp_status_after_bounds(int status, int lbkind, int ubkind, bool settle_free) {
  if (lbkind == kBoundInfinite && ubkind == kBoundInfinite) return COL_FREE;
  if (status == COL_AT_LOWER && lbkind == kBoundInfinite) return COL_AT_UPPER;
  if (status == COL_AT_UPPER && ubkind == kBoundInfinite) return COL_AT_LOWER;
  if (settle_free && status == COL_FREE) {
    return lbkind != kBoundInfinite ? COL_AT_LOWER : COL_AT_UPPER;
  }
  return status;
}

int lp_chgobj_reduced_form(Environment *env, Problem *lp, int cnt, const int *indices,
                           const double *values, int reduced_cnt, const int *reduced_indices,
                           const double *reduced_values) {
  int st = lp_change_enter(env, lp);
  bool done = false;
  if (st == 0) st = check_list_args(cnt, indices, values, &done);
  if (st == 0 && !done) st = check_list(env, 'c', lp_total_cols(lp->data), cnt, indices, values);
  if (st != 0 || done) return st;
  st = lp_presolved_chgobj(env, lp, reduced_cnt, reduced_indices, reduced_values);
  ProblemData *d = lp->data;
  if (st == 0) {
    lp_apply_listed(
        env, lp, cnt, indices, d->ncols, CHG_OBJ,
        [&](int j, int k) { lp_cache_set_obj(d->cache, j, values[k]); },
        [&](int j, int k) { set_stored_obj(env, lp, j, values[k]); });
  }
  return lp_presolved_close(env, lp, st);
}

// ---- Entry points -----------------------------------------------------------------------------

extern "C" {

ZLV_EXPORT int ZLVchgcoef(ZLVenv env, ZLVlp lp, int i, int j, double newvalue) {
  int st = lp_change_enter(env, lp);
  // Row -1 names the objective and column -1 the right-hand sides, which
  // may be infinite; a matrix coefficient must be finite.
  if (st == 0 && lp_data_check_on(env)) st = lp_check_value_at(env, 0, newvalue, i >= 0 && j >= 0);
  if (st == 0) st = merge_if_caller_memory(env, lp);
  if (st == 0) st = check_one(lp, i, j);
  if (st == 0) st = change_one(env, lp, i, j, newvalue);
  return error_return(env, st);
}

ZLV_EXPORT int ZLVchgcoeflist(ZLVenv env, ZLVlp lp, int numcoefs, const int *rowlist,
                              const int *collist, const double *vallist) {
  int st = lp_change_enter(env, lp);
  bool done = false;
  if (st == 0) st = check_list_args(numcoefs, rowlist, collist, &done);
  if (st == 0 && !done && !vallist) st = ZLV_ERR_NULL_POINTER;
  if (st != 0 || done) return error_return(env, st);
  // Matrix coefficients must be finite; entries of the objective (row -1)
  // and the right-hand sides (column -1) may be infinite.
  for (int k = 0; lp_data_check_on(env) && k < numcoefs && st == 0; ++k)
    st = lp_check_value_at(env, k, vallist[k], rowlist[k] >= 0 && collist[k] >= 0);
  if (st == 0) st = merge_if_caller_memory(env, lp);
  if (st == 0 && numcoefs <= 2) {
    // Each entry goes through the single change (which reports its own
    // failure), the special indices included; what would make the second
    // fail is tested first, so that a failing list changes nothing.
    for (int k = 0; k < numcoefs && st == 0; ++k) st = check_one(lp, rowlist[k], collist[k]);
    if (st == 0) {
      st = caller_room_for_entries(env, lp, numcoefs, rowlist, collist, vallist, false);
    }
    for (int k = 0; k < numcoefs && st == 0; ++k) {
      st = -ZLVchgcoef(env, lp, rowlist[k], collist[k], vallist[k]);
    }
  } else if (st == 0) {
    st = change_coef_list(env, lp, numcoefs, rowlist, collist, vallist);
  }
  return error_return(env, st);
}

ZLV_EXPORT int ZLVchgobj(ZLVenv env, ZLVlp lp, int cnt, const int *indices, const double *values) {
  return error_return(env,
                      lp_chgobj_reduced_form(env, lp, cnt, indices, values, cnt, indices, values));
}

ZLV_EXPORT int ZLVchgrhs(ZLVenv env, ZLVlp lp, int cnt, const int *indices, const double *values) {
  int st = lp_change_enter(env, lp);
  bool done = false;
  if (st == 0) st = check_list_args(cnt, indices, values, &done);
  if (st == 0 && !done) st = check_list(env, 'r', lp_total_rows(lp->data), cnt, indices, values);
  if (st == 0 && !done) {
    st = lp_presolved_chgrhs(env, lp, cnt, indices, values);
    ProblemData *d = lp->data;
    if (st == 0) {
      lp_apply_listed(
          env, lp, cnt, indices, d->nrows, CHG_RHS,
          [&](int i, int k) { lp_cache_set_rhs(d->cache, i, values[k]); },
          [&](int i, int k) { set_stored_rhs(env, lp, i, values[k]); });
    }
    st = lp_presolved_close(env, lp, st);
  }
  return error_return(env, st);
}

ZLV_EXPORT int ZLVchgrngval(ZLVenv env, ZLVlp lp, int cnt, const int *indices,
                            const double *values) {
  int st = lp_change_enter(env, lp);
  bool done = false;
  if (st == 0) st = check_list_args(cnt, indices, values, &done);
  if (st == 0 && !done) st = check_list(env, 'r', lp_total_rows(lp->data), cnt, indices, values);
  if (st == 0 && !done) st = change_ranges(env, lp, cnt, indices, values);
  return error_return(env, st);
}

ZLV_EXPORT int ZLVchgsense(ZLVenv env, ZLVlp lp, int cnt, const int *indices, const char *sense) {
  int st = lp_change_enter(env, lp);
  bool done = false;
  if (st == 0) st = check_list_args(cnt, indices, sense, &done);
  // A sense the solver does not know is refused whatever the data check says.
  if (st == 0 && !done) st = lp_check_senses(env, cnt, sense);
  if (st == 0 && !done) st = check_list(env, 'r', lp_total_rows(lp->data), cnt, indices, nullptr);
  if (st == 0 && !done) st = change_senses(env, lp, cnt, indices, sense);
  return error_return(env, st);
}

ZLV_EXPORT int ZLVchgobjsen(ZLVenv env, ZLVlp lp, int maxormin) {
  int st = lp_change_enter(env, lp);
  if (st == 0 && lp_data_check_on(env)) st = lp_check_objsen(env, maxormin);
  if (st == 0) {
    st = lp_presolved_chgobjsen(env, lp, maxormin);
    const int sense = maxormin < 0 ? -1 : 1;
    if (st == 0 && sense != lp->data->objsen) {
      lp->data->objsen = sense;
      lp_invalidate(env, lp, CHG_OBJSEN);
    }
    st = lp_presolved_close(env, lp, st, false);
  }
  return error_return(env, st);
}

ZLV_EXPORT void ZLVkillpnorms(ZLVlp lp) {
  if (!lp_is_valid(lp) || !lp_type_is_modifiable(lp) || !start_has_pnorms(lp)) return;
  StartRecord *s = lp->start;
  mem_free(s->pnorm_col);
  mem_free(s->pnorm_row);
  s->pnorm_col = nullptr;
  s->pnorm_row = nullptr;
  s->npnorm = 0;
}

}  // extern "C"
