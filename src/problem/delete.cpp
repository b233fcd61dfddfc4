// Deleting rows and columns.
//
// Every deletion runs on a `Removal`: the items of one side that go (a range
// first..last, or a map of new indices with -1 for the deleted items) and
// the renumbering of the items that stay.  Indices at or beyond the side's
// count (free rows after the constraint rows, internal columns after the
// structural ones) move down by the number of deleted items.  Arrays are
// compacted in place from the front, keeping the order of what stays.
//
// Rows: the matrix columns drop their entries in deleted rows; the per-row
// arrays, the start and the rim vectors follow; range columns and the slack
// list are rebuilt.  Columns: the per-column arrays (range columns included)
// move down and the deleted columns' entries stay behind as dead space in the
// nonzero arrays; names move by pointer only, leaving the characters for the
// storage packer.
#include "problem/delete.h"

#include <algorithm>
#include <cstdint>

#include "env/error.h"
#include "env/mem.h"
#include "problem/cache.h"
#include "problem/caller_rows.h"
#include "problem/change.h"
#include "problem/column_hooks.h"
#include "problem/column_types.h"
#include "problem/invalidate.h"
#include "problem/solution.h"
#include "problem/start.h"
#include "problem/simplex_hooks.h"
#include "problem/services.h"
#include "problem/storage.h"
#include "problem/valid.h"
#include "zolva.h"

namespace {

struct Removal {
  int first = 0, last = -1;     // range form
  const int *map = nullptr;     // set form: new index or -1 per item
  const int *before = nullptr;  // set form, optional: deleted items before each item
  int old_count = 0;            // items of the side before the deletion
  int removed = 0;

  // The new index of item i, -1 when it goes; negative indices stay.
  int at(int i) const {
    if (i < 0) return i;
    if (i >= old_count) return i - removed;
    if (map) return map[i];
    return i < first ? i : (i <= last ? -1 : i - removed);
  }

  // Deleted items among 0 .. c-1 (c is clamped to the side's count).
  int removed_before(int c) const {
    c = std::clamp(c, 0, old_count);
    if (c == old_count) return removed;
    if (!map) return std::clamp(c - first, 0, removed);
    if (before) return before[c];
    int gone = 0;
    for (int i = 0; i < c; ++i) gone += map[i] < 0;
    return gone;
  }
};

Removal range_removal(int first, int last, int count) {
  Removal rm;
  rm.first = first;
  rm.last = last;
  rm.old_count = count;
  rm.removed = last - first + 1;
  return rm;
}

Removal set_removal(const int *map, int count) {
  Removal rm;
  rm.map = map;
  rm.old_count = count;
  for (int i = 0; i < count; ++i) rm.removed += map[i] < 0;
  return rm;
}

// Moves entry i of the array to its new place for i in 0 .. count-1.
template <class T>
void compact(T *a, const Removal &rm, int count) {
  if (!a) return;
  for (int i = 0; i < count; ++i) {
    const int t = rm.at(i);
    if (t >= 0 && t != i) a[t] = a[i];
  }
}

// ---- Norm lists ---------------------------------------------------------------------

// Keeps the dual-norm entries whose row (rows) or column (!rows) stays,
// renumbered; entries of the other side are kept as they are.
void dnorms_compact(int *head, double *norm, int *count, const Removal &rm, bool rows) {
  int k = 0;
  for (int p = 0; p < *count; ++p) {
    int h = head[p];
    if (rows && h < 0) {
      const int r = rm.at(-1 - h);
      if (r < 0) continue;
      h = -1 - r;
    } else if (!rows && h >= 0) {
      h = rm.at(h);
      if (h < 0) continue;
    }
    head[k] = h;
    norm[k++] = norm[p];
  }
  *count = k;
}

// Primal norms of the first *ncol columns: compacted, the count becoming the
// number kept among them.
void pnorms_compact_cols(double *colnorm, int *ncol, const Removal &rm) {
  const int c = *ncol;
  compact(colnorm, rm, std::min(c, rm.old_count));
  *ncol = c - rm.removed_before(c);
}

// ---- Start upkeep -------------------------------------------------------------------

// The start's norms, statuses and values of the rows.  Reduced costs first
// lose the share of the deleted rows' duals, so that d = c - A'pi holds for
// the rows that stay.
void start_drop_rows(Problem *lp, const Removal &rm) {
  StartRecord *s = lp->start;
  if (!s) return;
  const ProblemData *d = lp->data;
  if (start_has_dnorms(lp)) dnorms_compact(s->dnorm_head, s->dnorm, &s->ndnorm, rm, true);
  if (start_has_pnorms(lp)) compact(s->pnorm_row, rm, rm.old_count);
  if (s->dj && s->pi) {
    for (int j = 0; j < d->ncols; ++j) {
      for (int p = d->matbeg[j]; p < d->matbeg[j] + d->matcnt[j]; ++p) {
        const int i = d->matind[p];
        if (i >= 0 && i < rm.old_count && rm.at(i) < 0) s->dj[j] += s->pi[i] * d->matval[p];
      }
    }
  }
  compact(s->rowstat, rm, rm.old_count);
  compact(s->slack, rm, rm.old_count);
  compact(s->pi, rm, rm.old_count);
}

// The start's norms, statuses and values of the columns.  Row slacks first
// get back the activity of the deleted columns, so that s = b - Ax holds for
// the columns that stay ('G' slacks are kept negated).
void start_drop_cols(Problem *lp, const Removal &rm) {
  StartRecord *s = lp->start;
  if (!s) return;
  const ProblemData *d = lp->data;
  if (start_has_dnorms(lp)) dnorms_compact(s->dnorm_head, s->dnorm, &s->ndnorm, rm, false);
  if (start_has_pnorms(lp)) pnorms_compact_cols(s->pnorm_col, &s->npnorm, rm);
  if (s->x && s->slack) {
    for (int j = 0; j < rm.old_count; ++j) {
      if (rm.at(j) >= 0 || s->x[j] == 0.0) continue;
      for (int p = d->matbeg[j]; p < d->matbeg[j] + d->matcnt[j]; ++p) {
        const int i = d->matind[p];
        if (i < 0 || i >= d->nrows) continue;
        const double delta = s->x[j] * d->matval[p];
        s->slack[i] += start_slack_sign(d->sense[i]) * delta;
      }
    }
  }
  compact(s->colstat, rm, rm.old_count);
  compact(s->x, rm, rm.old_count);
  compact(s->dj, rm, rm.old_count);
}

// ---- Rim vectors ----------------------------------------------------------------------

bool rim_holds_rows(int type) { return type == 2 || type == 3; }
bool rim_holds_cols(int type) { return type == 1 || type == 4 || type == 5; }

// Keeps the entries of the chosen rims whose index stays, renumbered.  Free
// rows (type 1) keep their entries at the top of the matrix arrays, the
// other rims in the rim arrays.
void rims_compact(ProblemData *d, const Removal &rm, bool (*chosen)(int)) {
  if (!d->rimtype || !d->rimbeg || !d->rimcnt) return;
  for (int k = 0; k < d->nrims; ++k) {
    if (!chosen(d->rimtype[k])) continue;
    const bool free_row = d->rimtype[k] == 1;
    int *ind = free_row ? d->matind : d->rimmatind;
    double *val = free_row ? d->matval : d->rimmatval;
    if (!ind) continue;
    const int b = d->rimbeg[k];
    int q = b;
    for (int p = b; p < b + d->rimcnt[k]; ++p) {
      const int t = rm.at(ind[p]);
      if (t < 0) continue;
      ind[q] = t;
      if (val) val[q] = val[p];
      ++q;
    }
    d->rimcnt[k] = q - b;
  }
}

// A free row's recorded position counts the constraint rows before it: it
// drops by the deleted ones among them.  The free rows are stored in
// increasing position, so the t-th one has position - t constraint rows
// before it.
void free_row_positions(ProblemData *d, const Removal &rm) {
  if (!d->rimtype || !d->rimind) return;
  int t = 0;
  for (int k = 0; k < d->nrims; ++k) {
    if (d->rimtype[k] != 1) continue;
    d->rimind[k] -= rm.removed_before(d->rimind[k] - t);
    ++t;
  }
}

// ---- Common steps ------------------------------------------------------------------------

// A problem without rows, without columns or without entries is left
// unscaled with its factors dropped.
void unscale_if_empty(Environment *env, Problem *lp) {
  const ProblemData *d = lp->data;
  if (d->nrows > 0 && d->ncols > 0) {
    for (int j = 0; j < d->ncols_rng; ++j) {
      if (d->matcnt[j] != 0) return;
    }
  }
  lp_simplex_hooks().unscale(env, lp);
  lp_drop_scale_factors(lp);
}

// Every column drops its entries in deleted rows; later rows move down.
void matrix_drop_rows(ProblemData *d, const Removal &rm) {
  for (int j = 0; j < d->ncols_rng; ++j) {
    const int b = d->matbeg[j];
    int q = b;
    for (int p = b; p < b + d->matcnt[j]; ++p) {
      const int t = rm.at(d->matind[p]);
      if (t < 0) continue;
      d->matind[q] = t;
      d->matval[q++] = d->matval[p];
    }
    d->matcnt[j] = q - b;
    if (d->colend) d->colend[j] = q;
  }
}

int drop_rows(Environment *env, Problem *lp, const Removal &rm) {
  ProblemData *d = lp->data;
  const int m = rm.old_count;
  start_drop_rows(lp, rm);
  compact(d->sense, rm, m);
  compact(d->rhs, rm, m);
  compact(d->rowscale_fac, rm, m);
  compact(d->rngval, rm, m);
  compact(d->rowname, rm, m);
  matrix_drop_rows(d, rm);
  rims_compact(d, rm, rim_holds_rows);
  free_row_positions(d, rm);
  d->nrows = m - rm.removed;
  int st = 0;
  if (d->rngval) st = lp_add_range_columns(lp);
  if (st == 0) st = lp_add_slack_columns(lp);
  slack_count_reset(lp);
  unscale_if_empty(env, lp);
  return st;
}

// The per-column arrays of the structural and range columns move down; the
// factors freed at the top read 1.0 again.
void column_arrays_drop(ProblemData *d, const Removal &rm) {
  const int big_n = d->ncols_rng;
  compact(d->obj, rm, big_n);
  compact(d->lb, rm, big_n);
  compact(d->ub, rm, big_n);
  compact(d->pre_lb, rm, big_n);
  compact(d->pre_ub, rm, big_n);
  compact(d->lbkind, rm, big_n);
  compact(d->ubkind, rm, big_n);
  compact(d->matbeg, rm, big_n);
  compact(d->matcnt, rm, big_n);
  compact(d->colend, rm, big_n);
  compact(d->ctype, rm, big_n);
  compact(d->colscale_fac, rm, big_n);
  for (int j = big_n - rm.removed; d->colscale_fac && j < big_n; ++j) d->colscale_fac[j] = 1.0;
  compact(d->colname, rm, rm.old_count);
}

// Counts, the simple-form flag, the problem type and the scaling rule.
void finish_cols(Environment *env, Problem *lp, int removed) {
  ProblemData *d = lp->data;
  d->ncols -= removed;
  d->ncols_rng -= removed;
  d->ncols_slk -= removed;
  d->ncols_next -= removed;
  if (d->general == 1) lp_update_simple_flag(lp);
  if (lp->qp) {
    lp_qp_column_hooks().set_probtype(lp);
  } else {
    update_mip_column_count(lp);
  }
  unscale_if_empty(env, lp);
}

// Turns delete flags (1 deletes, anything else keeps) into new indices.
void flags_to_new_index(int *flags, int count) {
  int next = 0;
  for (int i = 0; i < count; ++i) flags[i] = flags[i] == 1 ? -1 : next++;
}

int check_range(int first, int last, int count) {
  return first > last || first < 0 || last >= count ? ZLV_ERR_INDEX_RANGE : 0;
}

// ---- Entry-point helpers ------------------------------------------------------------------

// Column deletion removes the user cuts and lazy constraints as a whole.
void free_cuts(Environment *env, Problem *lp) {
  if (cutset_row_count(lp->data->usercuts) > 0) {
    ZLVmsg(env->warning_channel, "Warning:  User cuts freed during column deletion.\n");
    inval_routine_run(INV_FREE_USERCUTS, env, lp);
  }
  if (cutset_row_count(lp->data->lazycons) > 0) {
    ZLVmsg(env->warning_channel, "Warning:  Lazy constraints freed during column deletion.\n");
    inval_routine_run(INV_FREE_LAZY, env, lp);
  }
}

// The common part of the two set entry points: merge, change kind, then the
// flags become new indices and the worker runs.  Row deletion keeps the
// number of deleted rows before each row in a work array, for the free-row
// positions.
int delete_set(Environment *env, Problem *lp, int *flags, bool rows) {
  int st = lp_change_enter(env, lp);
  if (st == 0 && !flags) st = ZLV_ERR_NULL_POINTER;
  if (st == 0) st = lp_flush_cache(env, lp);
  if (st == 0 && rows) st = lp_take_caller_arrays(env, lp);
  if (st != 0) return st;
  const int count = rows ? lp->data->nrows : lp->data->ncols;
  int *before = rows ? mem_alloc_n<int>(static_cast<size_t>(count)) : nullptr;
  if (rows && !before) return ZLV_ERR_NO_MEMORY;
  lp_invalidate(env, lp, rows ? CHG_ROW_SET_DELETED : CHG_COL_SET_DELETED);
  if (!rows) free_cuts(env, lp);
  flags_to_new_index(flags, count);
  if (rows) {
    for (int i = 0, gone = 0; i < count; gone += flags[i] < 0, ++i) before[i] = gone;
    Removal rm = set_removal(flags, count);
    rm.before = before;
    st = drop_rows(env, lp, rm);
  } else {
    st = lp_delete_col_set(env, lp, flags);
  }
  mem_free(before);
  return st;
}

}  // namespace

// ---- Norm routines ------------------------------------------------------------------------

void lp_dnorms_drop_rows(int *head, double *norm, int *count, int first, int last) {
  dnorms_compact(head, norm, count, range_removal(first, last, INT32_MAX), true);
}

void lp_dnorms_drop_cols(int *head, double *norm, int *count, int first, int last) {
  dnorms_compact(head, norm, count, range_removal(first, last, INT32_MAX), false);
}

void lp_pnorms_drop_rows(double *, double *rownorm, int *, int *nrow, int first, int last) {
  const Removal rm = range_removal(first, last, *nrow);
  compact(rownorm, rm, *nrow);
  *nrow -= rm.removed;
}

void lp_pnorms_drop_cols(double *colnorm, double *, int *ncol, int *, int first, int last) {
  const Removal rm = range_removal(first, last, std::max(*ncol, last + 1));
  pnorms_compact_cols(colnorm, ncol, rm);
}

// ---- Workers --------------------------------------------------------------------------------

// The workers test their range too (ZLV_ERR_INDEX_RANGE): a bad one would move data outside
// the arrays.
int lp_delete_row_range(Environment *env, Problem *lp, int first, int last) {
  if (check_range(first, last, lp->data->nrows) != 0) return ZLV_ERR_INDEX_RANGE;
  return drop_rows(env, lp, range_removal(first, last, lp->data->nrows));
}

int lp_delete_row_set(Environment *env, Problem *lp, const int *new_index) {
  return drop_rows(env, lp, set_removal(new_index, lp->data->nrows));
}

int lp_delete_col_range(Environment *env, Problem *lp, int first, int last) {
  ProblemData *d = lp->data;
  if (check_range(first, last, d->ncols) != 0) return ZLV_ERR_INDEX_RANGE;
  const Removal rm = range_removal(first, last, d->ncols);
  start_drop_cols(lp, rm);
  column_arrays_drop(d, rm);
  rims_compact(d, rm, rim_holds_cols);
  const int st = lp_mip_column_hooks().delete_range(env, lp, first, last);
  if (lp->qp) lp_qp_column_hooks().delete_range(lp, first, last);
  finish_cols(env, lp, rm.removed);
  return st;
}

int lp_delete_col_set(Environment *env, Problem *lp, const int *new_index) {
  ProblemData *d = lp->data;
  const Removal rm = set_removal(new_index, d->ncols);
  start_drop_cols(lp, rm);
  column_arrays_drop(d, rm);
  rims_compact(d, rm, rim_holds_cols);
  const int st = lp_mip_column_hooks().delete_marked(env, lp, new_index);
  if (lp->qp) lp_qp_column_hooks().delete_marked(lp, new_index, new_index);
  finish_cols(env, lp, rm.removed);
  return st;
}

// ---- Entry points -------------------------------------------------------------------------

extern "C" {

ZLV_EXPORT int ZLVdelrows(ZLVenv env, ZLVlp lp, int first, int last) {
  int st = lp_change_enter(env, lp);
  if (st == 0) st = lp_flush_cache(env, lp);
  // Every column of a loaded problem's arrays drops its entries in the rows.
  if (st == 0) st = lp_take_caller_arrays(env, lp);
  if (st == 0) st = check_range(first, last, lp->data->nrows);
  if (st == 0) {
    lp_invalidate(env, lp, CHG_ROWS_DELETED);
    st = lp_delete_row_range(env, lp, first, last);
  }
  return error_return(env, st);
}

ZLV_EXPORT int ZLVdelcols(ZLVenv env, ZLVlp lp, int first, int last) {
  int st = lp_change_enter(env, lp);
  if (st == 0) st = lp_flush_cache(env, lp);
  if (st == 0) st = check_range(first, last, lp->data->ncols);
  if (st == 0) {
    lp_invalidate(env, lp, CHG_COLS_DELETED);
    free_cuts(env, lp);
    st = lp_delete_col_range(env, lp, first, last);
  }
  return error_return(env, st);
}

ZLV_EXPORT int ZLVdelsetrows(ZLVenv env, ZLVlp lp, int *delstat) {
  return error_return(env, delete_set(env, lp, delstat, true));
}

ZLV_EXPORT int ZLVdelsetcols(ZLVenv env, ZLVlp lp, int *delstat) {
  return error_return(env, delete_set(env, lp, delstat, false));
}

}  // extern "C"
