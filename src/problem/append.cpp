// Appending rows and columns to the model: the workers that extend the
// ProblemData (shared by the exported adders and the merge of pending
// additions), the tests that tell whether an addition fits in place, and the
// upkeep of the start and of a factored solution.
//
// Layout kept by the workers: structural columns first, then the range
// columns, each run at or after the end of the one before; free rows at the
// top of the nonzero space.  New columns start empty at the end of the
// structural entries; entries of new rows go into the spare positions after
// each column's end, the matrix being spread out again when they do not fit.
#include "problem/append.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "env/error.h"
#include "env/mem.h"
#include "problem/cache.h"
#include "problem/column_hooks.h"
#include "problem/scaled_values.h"
#include "problem/solution.h"
#include "problem/start.h"
#include "problem/storage.h"
#include "problem/valid.h"

namespace {

constexpr double kNewColumnReducedCost = 1e37;  // reduced cost of a column appended to a solution
constexpr double kNewRowNorm = 2.0;             // primal norm of a new row in the start
constexpr double kTinyEntry = 1e-13;            // triplet values at or below this are dropped

// Characters that count names take in a store, terminating zeros included.
int64_t names_chars(int count, char *const *names) {
  int64_t total = 0;
  for (int i = 0; names && i < count; ++i) total += static_cast<int64_t>(std::strlen(names[i])) + 1;
  return total;
}

// The highest end position among the structural columns (0 without any).
int64_t structural_end(const ProblemData *d) {
  int64_t end = 0;
  for (int j = 0; j < d->ncols; ++j) {
    end = std::max(end, static_cast<int64_t>(d->matbeg[j]) + d->matcnt[j]);
  }
  return end;
}

// Nonzeros held by the free rows at the top of the nonzero space.
int64_t free_row_entries(const ProblemData *d) {
  int64_t total = 0;
  for (int k = 0; d->rimcnt && k < d->nfreerows; ++k) total += d->rimcnt[k];
  return total;
}

// Entries of vector k of a block of `count` vectors given by begins up to end.
int vector_stop(const int *beg, int count, int end, int k) {
  return k + 1 < count ? beg[k + 1] : end;
}

// The begins lie in [0, end] and do not decrease.
bool begins_ok(int count, int end, const int *beg) {
  if (count <= 0) return true;
  if (beg[0] < 0 || beg[count - 1] > end) return false;
  for (int k = 1; k < count; ++k) {
    if (beg[k] < beg[k - 1]) return false;
  }
  return true;
}

// Every index of the block's entries lies in [0, limit).
bool indices_ok(int from, int end, const int *ind, int limit) {
  for (int p = from; p < end; ++p) {
    if (ind[p] < 0 || ind[p] >= limit) return false;
  }
  return true;
}

// ---- Names ----------------------------------------------------------------------

// The name arrays of one side of the problem.
struct NameSide {
  char ***names;
  char **store;
  int *store_size;
  int *counter;
  int count;
  char letter;
  bool rows;
};

NameSide row_names(ProblemData *d) {
  return {&d->rowname, &d->rownamestore, &d->rownamespace, &d->rowname_next, d->nrows, 'c', true};
}
NameSide col_names(ProblemData *d) {
  return {&d->colname, &d->colnamestore, &d->colnamespace, &d->colname_next, d->ncols, 'x', false};
}

bool side_has_names(const NameSide &s) { return *s.names && *s.store; }

// Default names made for the new items of a named side, freed on leaving.
struct DefaultNames {
  char **names = nullptr;
  char *store = nullptr;
  ~DefaultNames() {
    mem_free(names);
    mem_free(store);
  }
};

// The names the new items get: the given ones (the side's default-name
// counter then moves past them), else default names when the side has names,
// else none.  With `measure_only` the counter stays as it is.
int names_for_new(const NameSide &s, int count, char ***names_p, DefaultNames *defaults,
                  bool measure_only) {
  if (!side_has_names(s)) return 0;
  if (*names_p) {
    if (!measure_only && *s.counter >= 0) *s.counter += count;
    return 0;
  }
  int counter = *s.counter;
  int size = 0;
  const int st = lp_make_default_names(s.count, s.count + count, &defaults->names, count,
                                       &defaults->store, &size, s.letter, *s.names,
                                       measure_only ? &counter : s.counter);
  if (st != 0) return st;
  *names_p = defaults->names;
  return 0;
}

// Writes `count` names after the stored names of a side, packing the store
// or growing it (library-owned problems) when they do not fit.
int write_names(Environment *env, Problem *lp, const NameSide &s, int count, char **names) {
  const int64_t added = names_chars(count, names);
  int64_t end = lp_names_end(s.count, *s.names, *s.store, *s.store_size);
  if (end < 0 || end + added > *s.store_size) {
    char *p = lp_pack_names(*s.store, *s.store_size, *s.names, s.count);
    if (!p) return ZLV_ERR_NO_MEMORY;
    end = p - *s.store;
  }
  if (end + added > *s.store_size) {
    if (end + added > INT_MAX) return ZLV_ERR_NO_MEMORY;
    const int need = static_cast<int>(end + added);
    const int st = lp_reserve_space(env, lp, 0, 0, 0, s.rows ? 0 : need, s.rows ? need : 0);
    if (st != 0) return st;
  }
  char *p = *s.store + end;
  for (int k = 0; k < count; ++k) {
    const size_t len = std::strlen(names[k]) + 1;
    std::memcpy(p, names[k], len);
    (*s.names)[s.count + k] = p;
    p += len;
  }
  return 0;
}

// ---- Matrix layout --------------------------------------------------------------------

// Moves every column (structural and range) to its new begin, the columns
// from the last to the first and each column's entries from the back.  The
// caller guarantees new_beg[j] >= matbeg[j] on a packed layout, so that no
// entry is overwritten before it moved.
void move_columns(ProblemData *d, const int64_t *new_beg) {
  for (int j = d->ncols_rng - 1; j >= 0; --j) {
    const int from = d->matbeg[j];
    const int to = static_cast<int>(new_beg[j]);
    if (to != from) {
      for (int p = d->matcnt[j] - 1; p >= 0; --p) {
        d->matind[to + p] = d->matind[from + p];
        d->matval[to + p] = d->matval[from + p];
      }
    }
    d->matbeg[j] = to;
    d->colend[j] = to + d->matcnt[j];
  }
}

// Packs the matrix and lays the columns out again so that column j has
// room for add[j] more entries plus `spare` positions (structural columns
// only); range columns get exactly their entries.  new_beg has ncols_rng
// slots.  The nonzero space must already hold the result.
int respread_columns(ProblemData *d, const int *add, int spare, int64_t *new_beg) {
  const int st = lp_compact_columns(d);
  if (st != 0) return st;
  int64_t p = 0;
  for (int j = 0; j < d->ncols_rng; ++j) {
    new_beg[j] = p;
    p += d->matcnt[j];
    if (j < d->ncols) p += add[j] + spare;
  }
  move_columns(d, new_beg);
  return 0;
}

// Adds one entry at the end of column j (whose spare positions were made).
void push_entry(ProblemData *d, int j, int row, double value) {
  const int p = d->matbeg[j] + d->matcnt[j];
  d->matind[p] = row;
  d->matval[p] = value;
  d->colend[j] = p + 1;
  ++d->matcnt[j];
}

// ---- Start upkeep of new items ---------------------------------------------------------

void start_new_rows(Problem *lp, int first, int count) {
  StartRecord *s = lp->start;
  if (!s) return;
  const ProblemData *d = lp->data;
  for (int i = first; i < first + count; ++i) {
    if (s->rowstat) s->rowstat[i] = COL_BASIC;
    if (s->slack) s->slack[i] = start_slack_sign(d->sense[i]) * d->rhs[i];
    if (s->pnorm_row) s->pnorm_row[i] = kNewRowNorm;
    if (s->pi) s->pi[i] = 0.0;
  }
}

// Status of a new column from its bounds: at its lower bound when that is
// finite, free when both are infinite, else at its upper bound.
int new_column_status(double lb, double ub) {
  if (lb > -kBoundThreshold) return COL_AT_LOWER;
  if (ub >= kBoundThreshold) return COL_FREE;
  return COL_AT_UPPER;
}

void start_new_columns(Problem *lp, int first, int count) {
  StartRecord *s = lp->start;
  if (!s) return;
  const ProblemData *d = lp->data;
  for (int j = first; j < first + count; ++j) {
    if (s->colstat) s->colstat[j] = new_column_status(d->lb[j], d->ub[j]);
    if (s->x) s->x[j] = 0.0;
    if (s->dj) s->dj[j] = d->objsen * d->obj[j];
  }
}

// ---- Column data of new columns ---------------------------------------------------------

// Column types of new columns: the given ones, or 'C' when the problem
// already has types; both make the problem a MIP (a QP keeps its type).
void set_new_column_types(Problem *lp, int first, int count, const char *ctype) {
  ProblemData *d = lp->data;
  if (!d->ctype) return;
  for (int k = 0; k < count; ++k) {
    const char t = ctype ? ctype[k] : 'C';
    d->ctype[first + k] = t;
    if (t != 'C') ++d->nint;
  }
  if (lp->probtype == ZLV_PROB_LP) lp->probtype = ZLV_PROB_MIP;
}

// Bound kinds and ends of new columns of a problem without range values.
void set_new_column_kinds(ProblemData *d, int first, int count) {
  for (int j = first; j < first + count; ++j) {
    d->lbkind[j] = lp_lower_bound_kind(&d->lb[j]);
    d->ubkind[j] = lp_upper_bound_kind(&d->ub[j]);
    d->colend[j] = d->matbeg[j] + d->matcnt[j];
    if (d->ubkind[j] != kBoundInfinite || d->lbkind[j] != kBoundZero) d->general = 1;
  }
  d->ncols_rng += count;
}

// Appends slack-list entries for the new 'L' and 'G' rows, dropping the
// slacks that an earlier run added.
void extend_slack_list(Problem *lp, int first) {
  ProblemData *d = lp->data;
  int k = d->ncols_slk - d->ncols_rng;
  for (int i = first; i < d->nrows; ++i) {
    if (d->sense[i] == 'L' || d->sense[i] == 'G') {
      d->slackrow[k] = i;
      d->slackcoef[k++] = d->sense[i] == 'L' ? 1.0 : -1.0;
    }
  }
  d->ncols_slk = d->ncols_rng + k;
  slack_count_reset(lp);
}

// ---- Triplets ------------------------------------------------------------------------------

// A dropped triplet t is kept in the order as -1 - t.
int dropped(int t) { return -1 - t; }
int triplet_of(int entry) { return entry < 0 ? -1 - entry : entry; }

// Triplets sorted by column, with the earlier of two triplets on the same
// (row, column) dropped.
struct TripletBuckets {
  int *start = nullptr;  // [ncols + 1] first position of each column's bucket
  int *order = nullptr;  // [count] triplet numbers by column
  int *kept = nullptr;   // [ncols] triplets kept per column (new entries, once counted)
  int *mark = nullptr;   // [nrows] position of the row in the current bucket or column, -1
  int64_t *new_beg = nullptr;
  ~TripletBuckets() {
    mem_free(start);
    mem_free(order);
    mem_free(kept);
    mem_free(mark);
    mem_free(new_beg);
  }
};

int bucket_triplets(const ProblemData *d, int count, const int *rowind, const int *colind,
                    TripletBuckets *b) {
  const int n = d->ncols;
  b->start = mem_calloc_n<int>(static_cast<size_t>(n) + 1);
  b->order = mem_alloc_n<int>(static_cast<size_t>(count));
  b->kept = mem_calloc_n<int>(static_cast<size_t>(n));
  b->mark = mem_alloc_n<int>(static_cast<size_t>(d->nrows));
  b->new_beg = mem_alloc_n<int64_t>(static_cast<size_t>(d->ncols_rng));
  if (!b->start || !b->order || !b->kept || !b->mark || !b->new_beg) return ZLV_ERR_NO_MEMORY;
  for (int t = 0; t < count; ++t) ++b->start[colind[t] + 1];
  for (int j = 0; j < n; ++j) b->start[j + 1] += b->start[j];
  for (int j = 0; j < n; ++j) b->kept[j] = b->start[j];  // fill cursor for now
  for (int t = 0; t < count; ++t) b->order[b->kept[colind[t]]++] = t;
  for (int i = 0; i < d->nrows; ++i) b->mark[i] = -1;
  for (int j = 0; j < n; ++j) {
    int kept = 0;
    for (int q = b->start[j]; q < b->start[j + 1]; ++q) {
      const int row = rowind[b->order[q]];
      if (b->mark[row] >= 0) {
        b->order[b->mark[row]] = dropped(b->order[b->mark[row]]);
        --kept;
      }
      b->mark[row] = q;
      ++kept;
    }
    for (int q = b->start[j]; q < b->start[j + 1]; ++q) b->mark[rowind[triplet_of(b->order[q])]] = -1;
    b->kept[j] = kept;
  }
  return 0;
}

// Marks the rows of column j's stored entries with their positions (with
// on: else back to -1).
void mark_column(const ProblemData *d, int j, int *mark, bool on) {
  for (int p = d->matbeg[j]; p < d->matbeg[j] + d->matcnt[j]; ++p) mark[d->matind[p]] = on ? p : -1;
}

// Leaves in each column's kept count only the triplets that make a new
// entry: a triplet on a stored entry changes it in place.
void count_new_entries(const ProblemData *d, const int *rowind, TripletBuckets *b) {
  for (int j = 0; j < d->ncols; ++j) {
    if (b->start[j] == b->start[j + 1]) continue;
    mark_column(d, j, b->mark, true);
    for (int q = b->start[j]; q < b->start[j + 1]; ++q) {
      if (b->order[q] >= 0 && b->mark[rowind[b->order[q]]] >= 0) --b->kept[j];
    }
    mark_column(d, j, b->mark, false);
  }
}

// Drops the entries of column j whose row index was cleared to -1.
void drop_cleared_entries(ProblemData *d, int j) {
  const int b = d->matbeg[j];
  int out = b;
  for (int p = b; p < b + d->matcnt[j]; ++p) {
    if (d->matind[p] < 0) continue;
    d->matind[out] = d->matind[p];
    d->matval[out++] = d->matval[p];
  }
  d->matcnt[j] = out - b;
  d->colend[j] = out;
}

// True when every column lies after the one before and has room for its
// added entries before the next column (the last one before the first free
// row: the free rows need not be packed against the end of the space).
bool columns_have_room(const ProblemData *d, const int *add) {
  const int64_t top = lp_free_rows_start(d);
  int64_t prev_end = 0;
  for (int j = 0; j < d->ncols_rng; ++j) {
    const int64_t b = d->matbeg[j];
    const int64_t e = b + d->matcnt[j];
    const int64_t next = j + 1 < d->ncols_rng ? d->matbeg[j + 1] : top;
    const int a = add && j < d->ncols ? add[j] : 0;
    if (b < prev_end || e + a > next) return false;
    prev_end = e;
  }
  return prev_end <= top;
}

}  // namespace

// ---- Name helpers ----------------------------------------------------------------------------

int lp_names_fit(int count, char **names, const char *store, int store_size, int new_count,
                 char **new_names) {
  if (!names || !store) return !new_names;
  if (!new_names) return 0;
  const int64_t end = lp_names_end(count, names, store, store_size);
  return end >= 0 && end + names_chars(new_count, new_names) <= store_size;
}

// ---- In-place tests -----------------------------------------------------------------------------

int lp_rows_fit(const Problem *lp, int count, int nz_end, const char *sense, const int *beg,
                const int *ind, char **names) {
  const ProblemData *d = lp->data;
  if (d->cache && !d->cache->empty) return 0;
  const bool has_nz = count > 0 && beg && ind && nz_end > beg[0];
  const int ranged = lp_count_ranged(count, sense);
  if (ranged > 0 && (has_nz || (!d->rngval && lp_is_caller_memory(lp)))) return 0;
  if (static_cast<int64_t>(d->nrows) + count > d->rowspace) return 0;
  if (d->nfreerows > 0) return 0;
  if (static_cast<int64_t>(d->ncols_rng) + ranged > d->colspace) return 0;
  if (static_cast<int64_t>(lp_columns_end(d)) + ranged > d->nzspace) return 0;
  if (!lp_names_fit(d->nrows, d->rowname, d->rownamestore, d->rownamespace, count, names)) {
    return 0;
  }
  if (!has_nz) return 1;
  if (d->ncols_rng == 0) return 0;
  int *add = mem_calloc_n<int>(static_cast<size_t>(d->ncols_rng));
  if (!add) return 0;
  for (int p = beg[0]; p < nz_end; ++p) {
    if (ind[p] < 0 || ind[p] >= d->ncols) {
      mem_free(add);
      return 0;
    }
    ++add[ind[p]];
  }
  const bool fits = columns_have_room(d, add);
  mem_free(add);
  return fits;
}

int lp_cols_fit(Environment *, const Problem *lp, int count, int nz, char **names) {
  const ProblemData *d = lp->data;
  if (d->cache && !d->cache->empty) return 0;
  if (d->ncols_rng != d->ncols) return 0;
  if (static_cast<int64_t>(d->ncols) + count > d->colspace) return 0;
  if (d->nfreerows > 0) return 0;
  if (static_cast<int64_t>(lp_columns_end(d)) + nz > d->nzspace) return 0;
  return lp_names_fit(d->ncols, d->colname, d->colnamestore, d->colnamespace, count, names);
}

// ---- Solution upkeep ----------------------------------------------------------------------------

void lp_solution_insert_columns(Problem *lp, int first, int old_next, int count, const double *lb,
                                const double *ub) {
  // Any kept basis names internal columns, with or without a factorization
  // (a freed factor may leave the solution's basis in place).
  if (count <= 0 || !lp->solution) return;
  Solution *s = lp->solution;
  const ProblemData *d = lp->data;
  if (!s->cstat || !s->dj || !s->head) return;
  const int64_t slots = static_cast<int64_t>(d->colspace) + 3 * static_cast<int64_t>(d->nrows);
  if (first < 0 || old_next < first || old_next + static_cast<int64_t>(count) > slots) return;
  const size_t moved = static_cast<size_t>(old_next - first);
  std::memmove(s->cstat + first + count, s->cstat + first, moved * sizeof(int));
  std::memmove(s->dj + first + count, s->dj + first, moved * sizeof(double));
  for (int k = 0; k < count; ++k) {
    s->dj[first + k] = kNewColumnReducedCost;
    s->cstat[first + k] =
        new_column_status(lb ? lb[k] : 0.0, ub ? ub[k] : kInfBound);
  }
  for (int i = 0; i < d->nrows; ++i) {
    if (s->head[i] >= first) s->head[i] += count;
  }
  // Primal superbasics are named by internal index too.
  const int64_t map_size = static_cast<int64_t>(d->colspace) + 2 * static_cast<int64_t>(d->nrows);
  for (int p = 0; p < s->psb.length; ++p) {
    if (s->psb.indices[p] < first) continue;
    s->psb.indices[p] += count;
    if (s->psb.map && s->psb.indices[p] < map_size) s->psb.map[s->psb.indices[p]] = p;
  }
  if (s->rayvar >= first) s->rayvar += count;
}

// ---- Append workers ------------------------------------------------------------------------------

int append_rows(Environment *env, Problem *lp, int count, const double *rhs, const char *sense,
                const double *rngval, char **names, int in_place) {
  if (count <= 0) return count < 0 ? ZLV_ERR_BAD_ARGUMENT : 0;
  ProblemData *d = lp->data;
  const int m0 = d->nrows;
  DefaultNames defaults;
  int st = names_for_new(row_names(d), count, &names, &defaults, false);
  if (st != 0) return st;
  const int ranged = lp_count_ranged(count, sense);
  st = lp_ensure_space(env, lp, 0, count, ranged, 0, nullptr, names, nullptr);
  if (st != 0) return st;
  if (names) {
    st = write_names(env, lp, row_names(d), count, names);
    if (st != 0) return st;
  }
  for (int k = 0; k < count; ++k) {
    const int i = m0 + k;
    d->rhs[i] = rhs ? rhs[k] : 0.0;
    d->sense[i] = sense ? sense[k] : 'E';
    // A given range value is kept for every row, as ZLVchgrngval keeps it
    // for a stored one: a later change to 'R' finds it whatever the other
    // rows of the batch are.
    if (d->rngval) d->rngval[i] = rngval ? rngval[k] : 0.0;
    if (d->rowscale_fac) d->rowscale_fac[i] = 1.0;
  }
  start_new_rows(lp, m0, count);
  d->nrows = m0 + count;
  if (ranged > 0 || (!in_place && d->ncols_rng > d->ncols)) {
    st = lp_add_range_columns(lp);
    return st != 0 ? st : lp_add_slack_columns(lp);
  }
  extend_slack_list(lp, m0);
  return 0;
}

int append_columns(Environment *env, Problem *lp, int count, const double *obj, const double *lb,
                   const double *ub, const char *ctype, char **names) {
  if (count <= 0) return count < 0 ? ZLV_ERR_BAD_ARGUMENT : 0;
  ProblemData *d = lp->data;
  const int n0 = d->ncols;
  DefaultNames defaults;
  int st = names_for_new(col_names(d), count, &names, &defaults, false);
  if (st != 0) return st;
  st = lp_ensure_space(env, lp, count, 0, 0, 0, names, nullptr, ctype);
  if (st != 0) return st;
  if (names) {
    st = write_names(env, lp, col_names(d), count, names);
    if (st != 0) return st;
  }
  // New columns start empty where the structural entries end (the range
  // columns, rebuilt below, follow them).
  const int begin = static_cast<int>(structural_end(d));
  for (int k = 0; k < count; ++k) {
    const int j = n0 + k;
    d->matbeg[j] = begin;
    d->matcnt[j] = 0;
    d->obj[j] = obj ? obj[k] : 0.0;
    d->lb[j] = lb ? lb[k] : 0.0;
    d->ub[j] = ub ? ub[k] : kInfBound;
    if (d->colscale_fac) d->colscale_fac[j] = 1.0;
  }
  set_new_column_types(lp, n0, count, ctype);
  if (lp->qp) lp_qp_column_hooks().append(lp, n0 + count);
  start_new_columns(lp, n0, count);
  d->ncols += count;
  d->ncols_slk += count;
  d->ncols_next += count;
  if (d->rngval) {
    st = lp_add_range_columns(lp);
    if (st != 0) return st;
    if (d->general == 0) lp_update_simple_flag(lp);
    return 0;
  }
  set_new_column_kinds(d, n0, count);
  return 0;
}

int lp_add_row_nonzeros(Environment *env, Problem *lp, int first, int count, int nnz,
                        const int *beg, const int *ind, const double *val, int in_place) {
  if (count <= 0 || !beg || nnz <= beg[0]) return 0;
  if (!ind || !val) return ZLV_ERR_NULL_POINTER;
  ProblemData *d = lp->data;
  // The entries are checked before anything moves: out-of-range indices
  // would write outside the matrix.
  if (first < 0 || static_cast<int64_t>(first) + count > d->nrows) return ZLV_ERR_ROW_INDEX_RANGE;
  if (!begins_ok(count, nnz, beg)) return ZLV_ERR_INDEX_RANGE;
  if (!indices_ok(beg[0], nnz, ind, d->ncols)) return ZLV_ERR_COL_INDEX_RANGE;
  // The new rows' factors are 1: an entry is stored divided by its column's.
  for (int p = beg[0]; p < nnz; ++p) {
    if (lp_takes_value(lp, val[p], -1, ind[p])) continue;
    lp_unscale_for_values(env, lp);
    break;
  }
  if (!in_place) {
    const int e = nnz - beg[0];
    int *add = mem_calloc_n<int>(static_cast<size_t>(d->ncols_rng));
    int64_t *new_beg = mem_alloc_n<int64_t>(static_cast<size_t>(d->ncols_rng));
    int st = add && new_beg ? 0 : ZLV_ERR_NO_MEMORY;
    if (st == 0) st = lp_ensure_space(env, lp, 0, 0, 0, e, nullptr, nullptr, nullptr);
    if (st == 0) {
      for (int p = beg[0]; p < nnz; ++p) ++add[ind[p]];
      // Every structural column gets the same share of the free space, so
      // that later rows can again go in without moving anything.
      const int64_t used = static_cast<int64_t>(e) + free_row_entries(d);
      int64_t total = 0;
      for (int j = 0; j < d->ncols_rng; ++j) total += d->matcnt[j];
      const int64_t spare_space = d->nzspace - used - total;
      const int64_t share = d->ncols > 0 ? (spare_space - 1) / d->ncols : 0;
      st = respread_columns(d, add, static_cast<int>(std::max<int64_t>(0, share)), new_beg);
    }
    mem_free(add);
    mem_free(new_beg);
    if (st != 0) return st;
  }
  const bool scaled = lp_is_scaled(lp);
  for (int k = 0; k < count; ++k) {
    const int row = first + k;
    for (int p = beg[k]; p < vector_stop(beg, count, nnz, k); ++p) {
      const int j = ind[p];
      push_entry(d, j, row, scaled ? val[p] / d->colscale[j] : val[p]);
    }
  }
  return 0;
}

int lp_add_column_nonzeros(Environment *env, Problem *lp, int first, int count, int nnz,
                           const int *beg, const int *ind, const double *val) {
  if (count <= 0 || !beg || nnz <= beg[0]) return 0;
  if (!ind || !val) return ZLV_ERR_NULL_POINTER;
  ProblemData *d = lp->data;
  if (first < 0 || static_cast<int64_t>(first) + count > d->ncols) return ZLV_ERR_COL_INDEX_RANGE;
  if (!begins_ok(count, nnz, beg)) return ZLV_ERR_INDEX_RANGE;
  if (!indices_ok(beg[0], nnz, ind, d->nrows)) return ZLV_ERR_ROW_INDEX_RANGE;
  // The new columns' factors are 1: an entry is stored divided by its row's.
  for (int q = beg[0]; q < nnz; ++q) {
    if (lp_takes_value(lp, val[q], ind[q], -1)) continue;
    lp_unscale_for_values(env, lp);
    break;
  }
  const int e = nnz - beg[0];
  const int st = lp_ensure_space(env, lp, 0, 0, 0, e, nullptr, nullptr, nullptr);
  if (st != 0) return st;
  // The range entries lie after the structural ones: they move up to make
  // room for the new columns' entries.
  for (int k = d->ncols_rng - 1; k >= d->ncols; --k) {
    for (int p = d->matcnt[k] - 1; p >= 0; --p) {
      d->matind[d->matbeg[k] + p + e] = d->matind[d->matbeg[k] + p];
      d->matval[d->matbeg[k] + p + e] = d->matval[d->matbeg[k] + p];
    }
    d->matbeg[k] += e;
    d->colend[k] = d->matbeg[k] + d->matcnt[k];
  }
  const bool scaled = lp_is_scaled(lp);
  int p = static_cast<int>(structural_end(d));
  for (int k = 0; k < count; ++k) {
    const int j = first + k;
    d->matbeg[j] = p;
    for (int q = beg[k]; q < vector_stop(beg, count, nnz, k); ++q, ++p) {
      d->matind[p] = ind[q];
      d->matval[p] = scaled ? val[q] / d->rowscale[ind[q]] : val[q];
    }
    d->matcnt[j] = p - d->matbeg[j];
    d->colend[j] = p;
  }
  return 0;
}

int lp_add_triplet_nonzeros(Environment *env, Problem *lp, int count, const int *rowind,
                            const int *colind, const double *val) {
  if (count <= 0) return 0;
  if (!rowind || !colind || !val) return ZLV_ERR_NULL_POINTER;
  ProblemData *d = lp->data;
  for (int t = 0; t < count; ++t) {
    if (rowind[t] < 0 || rowind[t] >= d->nrows) return ZLV_ERR_ROW_INDEX_RANGE;
    if (colind[t] < 0 || colind[t] >= d->ncols) return ZLV_ERR_COL_INDEX_RANGE;
  }
  // The columns of a loaded problem may be spread anew over the caller's
  // arrays: each as those arrays hold it now.
  const int checked = lp_check_caller_columns(lp, 0, d->ncols - 1);
  if (checked != 0) return checked;
  for (int t = 0; t < count; ++t) {
    if (lp_takes_value(lp, val[t], rowind[t], colind[t])) continue;
    lp_unscale_for_values(env, lp);
    break;
  }
  TripletBuckets b;
  int st = bucket_triplets(d, count, rowind, colind, &b);
  if (st != 0) return st;
  count_new_entries(d, rowind, &b);
  if (!columns_have_room(d, b.kept)) {
    int64_t added = 0;
    for (int j = 0; j < d->ncols; ++j) added += b.kept[j];
    st = lp_ensure_space(env, lp, 0, 0, 0, static_cast<int>(added), nullptr, nullptr, nullptr);
    if (st == 0) st = respread_columns(d, b.kept, 0, b.new_beg);
    if (st != 0) return st;
  }
  // A triplet on a stored entry replaces its value, as a change of that
  // coefficient would (a tiny value removes the entry); any other triplet
  // makes a new entry unless it is tiny.
  const bool scaled = lp_is_scaled(lp);
  for (int j = 0; j < d->ncols; ++j) {
    if (b.start[j] == b.start[j + 1]) continue;
    mark_column(d, j, b.mark, true);
    bool cleared = false;
    for (int q = b.start[j]; q < b.start[j + 1]; ++q) {
      const int t = b.order[q];
      if (t < 0) continue;
      const int row = rowind[t];
      const double v = scaled ? val[t] / (d->rowscale[row] * d->colscale[j]) : val[t];
      const int p = b.mark[row];
      // Tiny in the caller's units, whatever the scaling.
      if (p >= 0 && std::fabs(val[t]) <= kTinyEntry) {
        d->matind[p] = -1;
        b.mark[row] = -1;
        cleared = true;
      } else if (p >= 0) {
        d->matval[p] = v;
      } else if (std::fabs(val[t]) > kTinyEntry) {
        push_entry(d, j, row, v);
      }
    }
    for (int p = d->matbeg[j]; p < d->matbeg[j] + d->matcnt[j]; ++p) {
      if (d->matind[p] >= 0) b.mark[d->matind[p]] = -1;
    }
    if (cleared) drop_cleared_entries(d, j);
  }
  return 0;
}

// ---- Start upkeep once the nonzeros are in ----------------------------------------------------

void lp_start_price_new_columns(Environment *, Problem *lp, int first) {
  StartRecord *s = lp->start;
  if (!s || !s->dj || !s->pi || first < 0) return;
  const ProblemData *d = lp->data;
  for (int j = first; j < d->ncols; ++j) {
    double sum = 0.0;
    for (int p = d->matbeg[j]; p < d->matbeg[j] + d->matcnt[j]; ++p) {
      sum += s->pi[d->matind[p]] * d->matval[p];
    }
    s->dj[j] -= sum;
  }
}

void lp_start_slacks_new_rows(Environment *, Problem *lp, int first) {
  StartRecord *s = lp->start;
  if (!s || !s->x || !s->slack || first < 0) return;
  const ProblemData *d = lp->data;
  for (int j = 0; j < d->ncols; ++j) {
    const double x = s->x[j];
    if (x == 0.0) continue;
    for (int p = d->matbeg[j]; p < d->matbeg[j] + d->matcnt[j]; ++p) {
      const int i = d->matind[p];
      if (i < first) continue;
      const double delta = x * d->matval[p];
      s->slack[i] -= start_slack_sign(d->sense[i]) * delta;
    }
  }
}

int lp_count_ranged(int count, const char *sense) {
  int ranged = 0;
  for (int k = 0; sense && k < count; ++k) ranged += sense[k] == 'R';
  return ranged;
}
