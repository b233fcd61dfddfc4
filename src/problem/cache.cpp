// The pending-additions cache: adding, converting, merging and changing
// pending items, and the exported cache functions.
#include "problem/cache.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "env/nametab.h"
#include "env/param.h"
#include "env/run_options.h"
#include "problem/change.h"
#include "problem/checks.h"
#include "problem/invalidate.h"
#include "problem/presolve_hooks.h"
#include "problem/problem.h"
#include "problem/storage.h"
#include "problem/valid.h"

namespace {

// Resizes (or first allocates) an array to n elements; the old array stays
// when that fails.
template <typename T>
bool resize(T *&array, int64_t n) {
  // A null array means the section holds nothing yet and gets a fresh block; otherwise the
  // contents are carried over. The caller's pointer is replaced only after success, so a failed
  // call loses no pending data.
  T *grown = array ? mem_realloc_n(array, static_cast<size_t>(n))
                   : mem_alloc_n<T>(static_cast<size_t>(n));
  if (!grown) return false;
  array = grown;
  return true;
}

// The capacity of a section that must take `count` more items: the first
// allocation is sized by the growth parameter, later ones grow geometrically.
// -1 when the result does not fit an int.
int grown_capacity(int old_capacity, int64_t count, int growth, int minimum) {
  // The sum is formed in 64 bits so that a result beyond INT_MAX is seen at the return instead of
  // wrapping.
  int64_t capacity;
  if (old_capacity == 0) {
    // With count 10 and growth 100 the first capacity is max(20, 110) = 110, raised to minimum if
    // that is larger. A further 10 items that no longer fit then give 2*10 + 2*110 = 240. A
    // negative growth parameter counts as 0.
    capacity = std::max(2 * count, count + std::max(growth, 0));
    capacity = std::max<int64_t>(capacity, minimum);
  } else {
    capacity = 2 * count + 2 * static_cast<int64_t>(old_capacity);
  }
  return capacity > INT_MAX ? -1 : static_cast<int>(capacity);
}

// When nothing is pending, the base values follow the problem.
void refresh_base(PendingCache *c, const Problem *lp) {
  // The base is frozen while anything is pending, because the position of a pending item is its
  // model index minus the base. Moving the base under pending items would make later changes hit
  // the wrong ones.
  if (!c->empty) return;
  c->base_cols = lp->data->ncols;
  c->base_rows = lp->data->nrows;
  c->base_nzspace = lp->data->nzspace;
}

// The capacity goes back to 0 together with the arrays, so the next addition finds no room and
// sizes the section as a first allocation. The base and the empty flag are left to the caller.
void drop_columns(PendingCache *c) {
  mem_free(c->obj);
  mem_free(c->lb);
  mem_free(c->ub);
  mem_free(c->ctype);
  nametab_free(&c->colnames);
  c->ncols = 0;
  c->colcap = 0;
}

void drop_rows(PendingCache *c) {
  mem_free(c->rhs);
  mem_free(c->sense);
  mem_free(c->rngval);
  nametab_free(&c->rownames);
  c->nrows = 0;
  c->rowcap = 0;
}

// Both storage forms are released, the triplet indices and the vector block, since val is shared
// by them. Setting first_vec to -1 and vecs_added to 0 lets the next vector block start at any
// model index.
void drop_nonzeros(PendingCache *c) {
  mem_free(c->trip_row);
  mem_free(c->trip_col);
  mem_free(c->vecbeg);
  mem_free(c->vecind);
  mem_free(c->val);
  c->nzmode = kCacheNzNone;
  c->first_vec = -1;
  c->vecs_added = 0;
  c->nnz = 0;
  c->nzcap = 0;
  c->nvec = 0;
  c->veccap = 0;
}

// Without a ctype array all pending columns count as continuous, so the result is 0 for the
// integer, binary and semi-continuous letters the callers ask for.
int count_type(const PendingCache *c, char type) {
  if (!c || !c->ctype) return 0;
  return static_cast<int>(std::count(c->ctype, c->ctype + c->ncols, type));
}

// ---- Growth of the sections -----------------------------------------------------

int grow_columns(Environment *env, PendingCache *c, int count) {
  // The sum is widened before the comparison, so a huge count cannot wrap and appear to fit.
  if (static_cast<int64_t>(c->ncols) + count <= c->colcap) return 0;
  const int cap = grown_capacity(c->colcap, count, run_general(env)->col_growth, kCacheMinItems);
  if (cap < 0) return ZLV_ERR_NO_MEMORY;
  // Each array is resized even after an earlier one failed. The capacity is raised only when all
  // succeeded, so after a failure colcap still understates the arrays that did grow and the stored
  // columns stay valid; a later call simply resizes again.
  bool ok = resize(c->obj, cap);
  ok = resize(c->lb, cap) && ok;
  ok = resize(c->ub, cap) && ok;
  // The type array exists only once some column was given a type. It must then keep the same
  // capacity as obj, lb and ub, because the adders write to all of them under the one colcap.
  if (c->ctype) ok = resize(c->ctype, cap) && ok;
  if (!ok) return ZLV_ERR_NO_MEMORY;
  c->colcap = cap;
  return 0;
}

int grow_rows(Environment *env, PendingCache *c, int count) {
  if (static_cast<int64_t>(c->nrows) + count <= c->rowcap) return 0;
  const int cap = grown_capacity(c->rowcap, count, run_general(env)->row_growth, kCacheMinItems);
  if (cap < 0) return ZLV_ERR_NO_MEMORY;
  // The three row arrays share rowcap, which follows the same rule as the columns: it changes only
  // after every resize succeeded.
  bool ok = resize(c->rhs, cap);
  ok = resize(c->sense, cap) && ok;
  ok = resize(c->rngval, cap) && ok;
  if (!ok) return ZLV_ERR_NO_MEMORY;
  c->rowcap = cap;
  return 0;
}

// Room for nz more nonzeros and count more vectors of a vector block; the
// vector capacity follows the growth parameter of the vectors' kind.
int grow_vectors(Environment *env, PendingCache *c, int64_t nz, int count) {
  // Either limit can trigger growth, and then both capacities are recomputed. Zero-length vectors
  // need vector slots without nonzeros, while one long vector needs the opposite, so neither test
  // covers the other.
  if (c->nnz + nz <= c->nzcap && static_cast<int64_t>(c->nvec) + count <= c->veccap) return 0;
  const int vec_growth =
      c->nzmode == kCacheNzRows ? run_general(env)->row_growth : run_general(env)->col_growth;
  const int nzcap = grown_capacity(c->nzcap, nz, run_general(env)->nz_growth, kCacheMinNonzeros);
  const int veccap = grown_capacity(c->veccap, count, vec_growth, kCacheMinItems);
  if (nzcap < 0 || veccap < 0) return ZLV_ERR_NO_MEMORY;
  bool ok = resize(c->vecbeg, veccap);
  ok = resize(c->vecind, nzcap) && ok;
  ok = resize(c->val, nzcap) && ok;
  if (!ok) return ZLV_ERR_NO_MEMORY;
  c->nzcap = nzcap;
  c->veccap = veccap;
  return 0;
}

int grow_triplets(Environment *env, PendingCache *c, int64_t nz) {
  // The triplet indices and val share nzcap. This also holds right after a conversion from
  // vectors, which allocates its index arrays at the current nzcap and leaves val alone.
  if (c->nnz + nz <= c->nzcap) return 0;
  const int cap = grown_capacity(c->nzcap, nz, run_general(env)->nz_growth, kCacheMinNonzeros);
  if (cap < 0) return ZLV_ERR_NO_MEMORY;
  bool ok = resize(c->trip_row, cap);
  ok = resize(c->trip_col, cap) && ok;
  ok = resize(c->val, cap) && ok;
  if (!ok) return ZLV_ERR_NO_MEMORY;
  c->nzcap = cap;
  return 0;
}

// ---- Names ----------------------------------------------------------------------------

// Appends `count` names (null: default names) to the section's table,
// creating the table first when the problem has names on that side or names
// are given.  A failure leaves the table as it was.
int add_names(NameTable **table_p, int count, const char *const *names, bool problem_has_names,
              int problem_count, char **problem_names, char letter, int base, int pending,
              int capacity) {
  // A table is made as soon as either side has names. Items already pending receive default names
  // in it, so that table positions keep matching positions in the section.
  if (!*table_p && (problem_has_names || names)) {
    int status = lp_cache_names_create(table_p, problem_count,
                                       problem_has_names ? problem_names : nullptr, letter,
                                       base, pending, capacity);
    if (status) return status;
  }
  // No names anywhere: the side stays without a table, and the merge passes null names for it.
  if (!*table_p) return 0;
  // Adding default names can advance the counter before a failure. Cutting the table back to the
  // pending count is therefore not enough; the counter is restored too, or the next default names
  // would skip numbers.
  const int32_t saved_default = (*table_p)->next_default;
  int status = nametab_add(*table_p, count, names);
  if (status) {
    nametab_truncate(*table_p, pending);
    nametab_set_next_default(*table_p, saved_default);
  }
  return status;
}

// Renames pending items of one side: indices are model indices.
int set_names(NameTable **table_p, int base, int pending, int capacity, char letter,
              int problem_count, char **problem_names, int count, const int *indices,
              const char *const *names) {
  // An empty request, or one without indices or names, succeeds without creating a table.
  if (count <= 0 || !indices || !names) return 0;
  if (!*table_p) {
    int status = lp_cache_names_create(table_p, problem_count, problem_names, letter, base,
                                       pending, capacity);
    if (status) return status;
  }
  int *mapped = mem_alloc_n<int>(static_cast<size_t>(count));
  const char **kept = mem_alloc_n<const char *>(static_cast<size_t>(count));
  if (!mapped || !kept) {
    mem_free(mapped);
    mem_free(kept);
    return ZLV_ERR_NO_MEMORY;
  }
  int n = 0;
  for (int k = 0; k < count; ++k) {
    // Items outside the pending range and null names are skipped rather than refused, so a caller
    // may pass a list that mixes stored and pending items. With base 100 and 5 pending, index 102
    // becomes position 2, while 99 and 105 are passed over.
    const int64_t i = static_cast<int64_t>(indices[k]) - base;
    if (i < 0 || i >= pending || !names[k]) continue;
    mapped[n] = static_cast<int>(i);
    kept[n++] = names[k];
  }
  // The table is changed in one call with only the kept pairs; the two scratch arrays are released
  // whatever it returns.
  int status = n ? nametab_change(*table_p, n, mapped, kept) : 0;
  mem_free(mapped);
  mem_free(kept);
  return status;
}

// ---- Nonzeros -------------------------------------------------------------------------

// The shared body of the row- and column-vector adders (mode 1 or 2).
int add_vectors(Environment *env, Problem *lp, int mode, int first, int count, int end,
                const int *beg, const int *ind, const double *val) {
  PendingCache *c = lp->data->cache;
  refresh_base(c, lp);
  // A zero count or a missing array counts as nothing to add and leaves the cache unchanged apart
  // from the refreshed base.
  if (count == 0 || !beg || !ind || !val) return 0;
  if (count < 0 || end < beg[0]) return ZLV_ERR_BAD_ARGUMENT;
  if (c->nzmode == kCacheNzNone) c->nzmode = mode;
  // A block continues only with the vector right after its last one.
  const bool continues =
      c->vecs_added == 0 || (first == c->vecs_added && first == c->first_vec + c->vecs_added);
  // A block stays in vector form only for the same mode and a fitting start. With first_vec 0 and
  // 3 vectors held, first = 3 continues it; first = 4, or a block that itself began above 0, turns
  // everything into triplets. In triplet mode the conversion returns at once.
  if (c->nzmode != mode || !continues) {
    int status = lp_cache_to_triplets(c);
    if (status) return status;
  }
  const int64_t nz = static_cast<int64_t>(end) - beg[0];
  // The mode is tested again because the conversion above may have changed it; the new vectors
  // must be written in whichever form the cache now has.
  if (c->nzmode == mode) {
    int status = grow_vectors(env, c, nz, count);
    if (status) return status;
    // Starts are rebased from the caller's arrays to the end of the stored entries. With nnz 10
    // and beg {4, 6}, the new starts are 10 and 12. Only the entries from beg[0] on are copied, so
    // beg need not start at 0.
    for (int k = 0; k < count; ++k) c->vecbeg[c->nvec + k] = c->nnz + (beg[k] - beg[0]);
    std::memcpy(c->vecind + c->nnz, ind + beg[0], static_cast<size_t>(nz) * sizeof(int));
    std::memcpy(c->val + c->nnz, val + beg[0], static_cast<size_t>(nz) * sizeof(double));
    c->nvec += count;
    // The first model index is recorded once, when the block starts; the index of every later
    // vector follows from its position in the block.
    if (c->first_vec == -1) c->first_vec = first;
    c->vecs_added += count;
  } else {
    int status = grow_triplets(env, c, nz);
    if (status) return status;
    // Each vector is expanded to one (row, column, value) entry per nonzero. The vector's own
    // index is first + k on the mode's side and ind supplies the other. The last vector has no
    // following start, so it stops at end.
    int64_t q = c->nnz;
    for (int k = 0; k < count; ++k) {
      const int stop = k + 1 < count ? beg[k + 1] : end;
      for (int p = beg[k]; p < stop; ++p, ++q) {
        c->trip_row[q] = mode == kCacheNzRows ? first + k : ind[p];
        c->trip_col[q] = mode == kCacheNzRows ? ind[p] : first + k;
        c->val[q] = val[p];
      }
    }
  }
  // The narrowing cannot overflow: the growth step before has already refused a total that does
  // not fit an int capacity.
  c->nnz += static_cast<int>(nz);
  c->empty = 0;
  return 0;
}

// ---- Default hooks --------------------------------------------------------------------

Problem *default_presolve_reduced(Problem *lp) { return lp_presolve_hooks().reduced(lp); }
int default_presolve_keep_mark(Problem *lp) { return lp_presolve_hooks().keep_mark(lp); }
void default_presolve_set_keep_mark(Problem *lp, int mark) {
  lp_presolve_hooks().set_keep_mark(lp, mark);
}

}  // namespace

// The initializer is positional, so the entries must stay in the member order of CacheMergeHooks.
// The last three go through small wrappers that call lp_presolve_hooks() on each use, so the table
// holds no copy of those hooks.
const CacheMergeHooks kCacheMergeHooks = {
    append_columns,
    append_rows,
    lp_add_row_nonzeros,
    lp_add_column_nonzeros,
    lp_add_triplet_nonzeros,
    lp_start_price_new_columns,
    lp_start_slacks_new_rows,
    default_presolve_reduced,
    default_presolve_keep_mark,
    default_presolve_set_keep_mark,
};

// ---- Lifetime ---------------------------------------------------------------------------

int lp_cache_create(PendingCache **cache_p, int base_cols, int base_rows) {
  // An existing cache is released first, together with anything still pending in it.
  lp_cache_free(cache_p);
  PendingCache *c = mem_calloc_n<PendingCache>(1);
  if (!c) return ZLV_ERR_NO_MEMORY;
  c->base_cols = base_cols;
  c->base_rows = base_rows;
  c->base_nzspace = 0;
  c->empty = 1;
  // The value -1 marks "none" for the first vector and for both upkeep positions, since 0 is a
  // valid model index.
  c->first_vec = -1;
  c->upkeep_col = -1;
  c->upkeep_row = -1;
  *cache_p = c;
  return 0;
}

// This discards pending items without merging them; it is also the last step of a successful
// merge. The cache itself stays allocated, and the next addition refreshes the base because empty
// is set again.
void lp_cache_clear(PendingCache *cache) {
  if (!cache) return;
  drop_columns(cache);
  drop_rows(cache);
  drop_nonzeros(cache);
  cache->upkeep_col = -1;
  cache->upkeep_row = -1;
  cache->empty = 1;
}

void lp_cache_free(PendingCache **cache_p) {
  if (!cache_p || !*cache_p) return;
  lp_cache_clear(*cache_p);
  mem_free(*cache_p);
}

// ---- Adding ---------------------------------------------------------------------------------

int lp_cache_names_create(NameTable **table_p, int problem_count, char **problem_names,
                          char letter, int base, int pending, int capacity) {
  int status = 0;
  // The reserve is computed in 64 bits and capped at INT_MAX, since a large capacity times the
  // per-name reserve may not fit an int.
  const int64_t bytes = static_cast<int64_t>(kNameSlotReserve) * capacity;
  NameTable *t = nametab_create(capacity, static_cast<int>(std::min<int64_t>(bytes, INT_MAX)),
                                letter, 0, &status);
  if (!t) return status ? status : ZLV_ERR_NO_MEMORY;
  nametab_set_grow_mode(t, 0);
  // Default names continue after the problem's own when it has names, else
  // they carry the model index plus 1.
  int counter = base;
  if (problem_names) {
    // The helper scans the problem's names for the place where default names continue and returns
    // it in counter; width is required by the call but not used here.
    int width = 0;
    counter = -1;
    status = lp_default_name_base(problem_count, problem_count, letter, problem_names, &counter,
                                  &width);
  }
  if (!status) {
    nametab_set_next_default(t, counter);
    // Earlier pending items were added without names, so they get defaults first. If 3 columns are
    // pending unnamed and a fourth arrives with a name, the table is filled with 3 defaults and
    // the given name lands at position 3.
    if (pending > 0) status = nametab_add(t, pending, nullptr);
  }
  if (status) {
    nametab_free(&t);
    return status;
  }
  // The old table is released only now that the new one is complete, so a failure above leaves the
  // caller's table untouched.
  nametab_free(table_p);
  *table_p = t;
  return 0;
}

int lp_cache_add_cols(Environment *env, Problem *lp, int count, const double *obj,
                      const double *lb, const double *ub, const char *ctype,
                      const char *const *names) {
  if (count == 0) return 0;
  if (count < 0) return ZLV_ERR_BAD_ARGUMENT;
  PendingCache *c = lp->data->cache;
  refresh_base(c, lp);
  int status = grow_columns(env, c, count);
  if (status) return status;
  // New values are written behind the counted columns, and ncols is raised only at the end. A
  // failure in between leaves the surplus values uncounted, and the next addition overwrites them.
  const int n0 = c->ncols;
  for (int k = 0; k < count; ++k) {
    // A null array selects the default for the whole batch: objective 0, lower bound 0, upper
    // bound infinite.
    c->obj[n0 + k] = obj ? obj[k] : 0.0;
    c->lb[n0 + k] = lb ? lb[k] : 0.0;
    c->ub[n0 + k] = ub ? ub[k] : kInfBound;
  }
  // The first batch with types creates the array at full capacity and marks the n0 columns already
  // pending as 'C'. It has to follow the growth step, which sets colcap.
  if (ctype && !c->ctype) {
    c->ctype = mem_alloc_n<char>(static_cast<size_t>(c->colcap));
    if (!c->ctype) return ZLV_ERR_NO_MEMORY;
    std::memset(c->ctype, 'C', static_cast<size_t>(n0));
  }
  // Once the array exists, a batch without types must still fill its part, or those entries would
  // be uninitialized.
  if (c->ctype) {
    for (int k = 0; k < count; ++k) c->ctype[n0 + k] = ctype ? ctype[k] : 'C';
  }
  const ProblemData *d = lp->data;
  status = add_names(&c->colnames, count, names, lp_has_colnames(lp), d->ncols, d->colname, 'x',
                     c->base_cols, n0, c->colcap);
  if (status) return status;
  c->ncols += count;
  c->empty = 0;
  return 0;
}

int lp_cache_add_rows(Environment *env, Problem *lp, int count, const double *rhs,
                      const char *sense, const double *rngval, const char *const *names) {
  if (count == 0) return 0;
  if (count < 0) return ZLV_ERR_BAD_ARGUMENT;
  // A sense the solver does not know would reach the model at the merge.
  if (!lp_senses_valid(count, sense)) return ZLV_ERR_ILLEGAL_SENSE;
  PendingCache *c = lp->data->cache;
  refresh_base(c, lp);
  int status = grow_rows(env, c, count);
  if (status) return status;
  const int m0 = c->nrows;
  // Rows without given data become equality rows with right-hand side 0 and range 0. As with
  // columns, they do not count until nrows is raised after the names were stored.
  for (int k = 0; k < count; ++k) {
    c->rhs[m0 + k] = rhs ? rhs[k] : 0.0;
    c->sense[m0 + k] = sense ? sense[k] : 'E';
    c->rngval[m0 + k] = rngval ? rngval[k] : 0.0;
  }
  const ProblemData *d = lp->data;
  status = add_names(&c->rownames, count, names, lp_has_rownames(lp), d->nrows, d->rowname, 'c',
                     c->base_rows, m0, c->rowcap);
  if (status) return status;
  c->nrows += count;
  c->empty = 0;
  return 0;
}

int lp_cache_add_row_nzs(Environment *env, Problem *lp, int first, int count, int end,
                         const int *beg, const int *ind, const double *val) {
  return add_vectors(env, lp, kCacheNzRows, first, count, end, beg, ind, val);
}

int lp_cache_add_col_nzs(Environment *env, Problem *lp, int first, int count, int end,
                         const int *beg, const int *ind, const double *val) {
  return add_vectors(env, lp, kCacheNzCols, first, count, end, beg, ind, val);
}

int lp_cache_add_nzs_triplets(Environment *env, Problem *lp, int count, const int *rowind,
                              const int *colind, const double *val) {
  PendingCache *c = lp->data->cache;
  refresh_base(c, lp);
  if (count == 0) return 0;
  if (count < 0) return ZLV_ERR_BAD_ARGUMENT;
  if (!rowind || !colind || !val) return ZLV_ERR_NULL_POINTER;
  // An empty nonzero section takes up triplet form directly; a vector block is converted first,
  // because the section holds one form at a time. Entries are appended as given, so duplicates are
  // neither merged nor detected here.
  if (c->nzmode == kCacheNzNone) {
    c->nzmode = kCacheNzTriplets;
  } else if (c->nzmode != kCacheNzTriplets) {
    int status = lp_cache_to_triplets(c);
    if (status) return status;
  }
  int status = grow_triplets(env, c, count);
  if (status) return status;
  std::memcpy(c->trip_row + c->nnz, rowind, static_cast<size_t>(count) * sizeof(int));
  std::memcpy(c->trip_col + c->nnz, colind, static_cast<size_t>(count) * sizeof(int));
  std::memcpy(c->val + c->nnz, val, static_cast<size_t>(count) * sizeof(double));
  c->nnz += count;
  c->empty = 0;
  return 0;
}

int lp_cache_to_triplets(PendingCache *c) {
  if (c->nzmode != kCacheNzRows && c->nzmode != kCacheNzCols) return 0;
  // Both index arrays are complete before anything in the cache is changed, so running out of
  // memory leaves the vector block intact.
  int *rows = mem_alloc_n<int>(static_cast<size_t>(c->nzcap));
  int *cols = mem_alloc_n<int>(static_cast<size_t>(c->nzcap));
  if (!rows || !cols) {
    mem_free(rows);
    mem_free(cols);
    return ZLV_ERR_NO_MEMORY;
  }
  // Entry p keeps its position, which is why val need not be moved. With row vectors, first_vec 5,
  // starts {0, 2} and nnz 3, the row indices become 5, 5, 6 and the column indices are copied from
  // vecind.
  for (int k = 0; k < c->nvec; ++k) {
    const int model = c->first_vec + k;
    const int stop = k + 1 < c->nvec ? c->vecbeg[k + 1] : c->nnz;
    for (int p = c->vecbeg[k]; p < stop; ++p) {
      rows[p] = c->nzmode == kCacheNzRows ? model : c->vecind[p];
      cols[p] = c->nzmode == kCacheNzRows ? c->vecind[p] : model;
    }
  }
  mem_free(c->trip_row);
  mem_free(c->trip_col);
  c->trip_row = rows;
  c->trip_col = cols;
  mem_free(c->vecbeg);
  mem_free(c->vecind);
  c->nvec = 0;
  c->veccap = 0;
  c->nzmode = kCacheNzTriplets;
  c->vecs_added = 0;
  c->first_vec = -1;
  return 0;
}

int cache_needs_flush(const PendingCache *c) {
  if (!c) return 0;
  // One section suffices to ask for a merge. The limit is the larger of a fixed floor and the
  // problem's own size, so small problems are not merged after every few additions and the limit
  // rises with large ones. A section exactly at the limit does not trigger it.
  return c->ncols > std::max(kCacheFlushFloor, c->base_cols) ||
         c->nrows > std::max(kCacheFlushFloor, c->base_rows) ||
         c->nnz > std::max(kCacheFlushFloor, c->base_nzspace);
}

// ---- Merging ----------------------------------------------------------------------------------

int lp_apply_cache_with(Environment *env, Problem *lp, int raise, const CacheMergeHooks *h) {
  PendingCache *c = lp->data->cache;
  if (!c || c->empty) return 0;
  // The merge changes the matrix whether or not it raises the change kinds.
  ++lp->matrix_stamp;
  // Columns are merged first, then rows, then nonzeros, because pending nonzeros may refer to
  // model indices that exist only after the first two steps.
  ProblemData *d = lp->data;
  const bool has_nonzeros = c->nnz > 0 && c->nzmode != kCacheNzNone;
  int status = 0;

  // Each step drops its section once merged; a failing step returns with its
  // own section and those of the later steps still pending.
  if (c->ncols > 0) {
    const int old_cols = d->ncols;
    status = h->append_columns(env, lp, c->ncols, c->obj, c->lb, c->ub, c->ctype,
                               c->colnames ? c->colnames->names : nullptr);
    if (status) return status;
    if (raise) lp_invalidate(env, lp, CHG_COLS_ADDED);
    // The base is moved by hand since a failure in a later step leaves the cache nonempty, and
    // refresh_base then does nothing. Columns added after such a failure would otherwise be placed
    // relative to the old column count.
    c->base_cols = d->ncols;
    drop_columns(c);
    // The first new column is remembered in the cache, not in a local, so it survives a failed
    // nonzero step. If 5 columns are merged at 100 and the nonzeros fail, a retry that merges 3
    // more keeps 100, and the upkeep covers all 8.
    if (has_nonzeros && c->upkeep_col < 0) c->upkeep_col = old_cols;
  }
  if (c->nrows > 0) {
    const int old_rows = d->nrows;
    status = h->append_rows(env, lp, c->nrows, c->rhs, c->sense, c->rngval,
                            c->rownames ? c->rownames->names : nullptr, 0);
    if (status) return status;
    if (raise) lp_invalidate(env, lp, CHG_ROWS_ADDED);
    c->base_rows = d->nrows;
    drop_rows(c);
    // The same rule as for columns: the earliest unserved new row is kept until its nonzeros are
    // in.
    if (has_nonzeros && c->upkeep_row < 0) c->upkeep_row = old_rows;
  }
  if (has_nonzeros) {
    // Row vectors and triplets can put entries into any column, so they keep this kind; only a
    // column block reports the other one.
    int kind = CHG_COEF_BASIC;
    switch (c->nzmode) {
      case kCacheNzTriplets:
        status = h->add_triplet_nonzeros(env, lp, c->nnz, c->trip_row, c->trip_col, c->val);
        break;
      case kCacheNzRows:
        status = h->add_row_nonzeros(env, lp, c->first_vec, c->nvec, c->nnz, c->vecbeg,
                                     c->vecind, c->val, 0);
        break;
      default:
        status = h->add_column_nonzeros(env, lp, c->first_vec, c->nvec, c->nnz, c->vecbeg,
                                        c->vecind, c->val);
        kind = CHG_COEF_NONBASIC;
        break;
    }
    if (status) return status;
    if (raise) lp_invalidate(env, lp, kind);
    // The nonzeros go before the upkeep calls, which cannot fail the merge: they return nothing,
    // and the cache is cleared right after them.
    drop_nonzeros(c);
    // The start's reduced costs of new columns and slacks of new rows take
    // the new nonzeros into account.
    if (c->upkeep_col >= 0) h->start_price_new_columns(env, lp, c->upkeep_col);
    if (c->upkeep_row >= 0) h->start_slacks_new_rows(env, lp, c->upkeep_row);
  }
  // Reached only when every step succeeded; it resets the upkeep positions and marks the cache
  // empty.
  lp_cache_clear(c);
  return 0;
}

int lp_apply_cache(Environment *env, Problem *lp, int raise) {
  return lp_apply_cache_with(env, lp, raise, &kCacheMergeHooks);
}

int lp_flush_cache_with(Environment *env, Problem *lp, const CacheMergeHooks *h) {
  // Without a cache there is nothing to flush, and a reduced problem is not visited either.
  if (!lp || !lp->data || !lp->data->cache) return 0;
  // While a record kept for incremental changes holds a reduced problem, the
  // invalidations of the merge must not discard it: mark it kept (2) and put
  // the remembered mark back afterwards, whatever the outcome.
  int remembered = 0;
  bool guarded = false;
  if (h->presolve_reduced(lp)) {
    const int mark = h->presolve_keep_mark(lp);
    if (mark != 0) {
      remembered = mark;
      guarded = true;
      h->presolve_set_keep_mark(lp, 2);
    }
  }
  // An empty cache skips only the merge at this level; the reduced problem below may still have
  // pending additions of its own.
  int status = lp->data->cache->empty ? 0 : lp_apply_cache_with(env, lp, 1, h);
  // The reduced problem is fetched again because the invalidations raised by the merge may have
  // dropped it. The pointer from before the merge must not be used for the recursion.
  Problem *reduced = h->presolve_reduced(lp);
  // The mark is written back before the status is looked at, so a failed merge does not leave it
  // at 2. When no mark was set beforehand, remembered is 0 and the mark stays cleared.
  if (guarded || reduced) h->presolve_set_keep_mark(lp, remembered);
  if (status) return status;
  // The recursion follows the chain of reduced problems and ends at the first one that has none,
  // or at the first failure.
  return reduced ? lp_flush_cache_with(env, reduced, h) : 0;
}

int lp_flush_cache(Environment *env, Problem *lp) {
  return lp_flush_cache_with(env, lp, &kCacheMergeHooks);
}

// ---- Changes to pending items -----------------------------------------------------------------

namespace {

// The position of model column j (row i) among the pending items, or -1.
int pending_col(const PendingCache *c, int j) {
  if (!c) return -1;
  // With base_cols 100 and 5 pending columns, model column 102 is position 2, while 99 (a stored
  // column) and 105 (past the end) give -1. The setters below rely on this to ignore columns that
  // are not pending.
  const int64_t k = static_cast<int64_t>(j) - c->base_cols;
  return k >= 0 && k < c->ncols ? static_cast<int>(k) : -1;
}
int pending_row(const PendingCache *c, int i) {
  if (!c) return -1;
  const int64_t k = static_cast<int64_t>(i) - c->base_rows;
  return k >= 0 && k < c->nrows ? static_cast<int>(k) : -1;
}

}  // namespace

void lp_cache_set_obj(PendingCache *cache, int j, double value) {
  const int k = pending_col(cache, j);
  if (k >= 0) cache->obj[k] = value;
}

void lp_cache_set_bound(PendingCache *cache, int j, char letter, double value) {
  const int k = pending_col(cache, j);
  if (k < 0) return;
  // The value is stored as given, with no scaling and no check against the other bound. 'B' sets
  // both bounds, and other letters change nothing.
  if (letter == 'L' || letter == 'B') cache->lb[k] = value;
  if (letter == 'U' || letter == 'B') cache->ub[k] = value;
}

int lp_cache_set_ctype(PendingCache *cache, int j, char type) {
  const int k = pending_col(cache, j);
  if (k < 0) return 0;
  // The first explicit type creates the array with all pending columns continuous. It is sized by
  // colcap, not ncols, because later additions write into it up to that capacity without growing
  // it.
  if (!cache->ctype) {
    cache->ctype = mem_alloc_n<char>(static_cast<size_t>(cache->colcap));
    if (!cache->ctype) return ZLV_ERR_NO_MEMORY;
    std::memset(cache->ctype, 'C', static_cast<size_t>(cache->ncols));
  }
  cache->ctype[k] = type;
  return 0;
}

void lp_cache_set_rhs(PendingCache *cache, int i, double value) {
  const int k = pending_row(cache, i);
  if (k >= 0) cache->rhs[k] = value;
}

void lp_cache_set_rngval(PendingCache *cache, int i, double value) {
  const int k = pending_row(cache, i);
  if (k >= 0) cache->rngval[k] = value;
}

void lp_cache_set_sense(PendingCache *cache, int i, char sense) {
  const int k = pending_row(cache, i);
  if (k >= 0) cache->sense[k] = sense;
}

int lp_cache_set_colnames(PendingCache *cache, int problem_count, char **problem_names, int count,
                          const int *indices, const char *const *names) {
  if (!cache) return 0;
  // The letter sets the default names, 'x' for columns and 'c' for rows, and must match the one
  // used when items are added, since either path may create the table.
  return set_names(&cache->colnames, cache->base_cols, cache->ncols, cache->colcap, 'x',
                   problem_count, problem_names, count, indices, names);
}

int lp_cache_set_rownames(PendingCache *cache, int problem_count, char **problem_names, int count,
                          const int *indices, const char *const *names) {
  if (!cache) return 0;
  return set_names(&cache->rownames, cache->base_rows, cache->nrows, cache->rowcap, 'c',
                   problem_count, problem_names, count, indices, names);
}

int lp_cache_count_int(const PendingCache *cache) { return count_type(cache, 'I'); }
int lp_cache_count_bin(const PendingCache *cache) { return count_type(cache, 'B'); }
int lp_cache_count_semicont(const PendingCache *cache) { return count_type(cache, 'S'); }
int lp_cache_count_semiint(const PendingCache *cache) { return count_type(cache, 'N'); }

// ---- Exported ------------------------------------------------------------------------------------

extern "C" ZLV_EXPORT PendingCache *ZLVEgetCache(ZLVlp lp) {
  return lp && lp->data ? lp->data->cache : nullptr;
}

namespace {

// The checks of the three pending-addition entries: a problem of env that
// can be changed (a relaxed or fixed view of a MIP cannot: merging
// additions into it would drop the view).
int cache_enter(Environment *env, Problem *lp) {
  // The environment is checked first because the problem is then validated against it. A problem
  // without a cache is reported like a missing problem; these entries do not create one.
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  if (!lp_is_valid_in(env, lp) || !lp->data->cache) return ZLV_ERR_NO_PROBLEM;
  return lp_type_is_modifiable(lp) ? 0 : ZLV_ERR_NOT_SINGLE_PROBLEM;
}

}  // namespace

extern "C" ZLV_EXPORT int ZLVEcacheNewCols(ZLVenv env, ZLVlp lp, int count, const double *obj,
                                           const double *lb, const double *ub, const char *ctype,
                                           char **colname) {
  const int st = cache_enter(env, lp);
  return st ? st : lp_cache_add_cols(env, lp, count, obj, lb, ub, ctype, colname);
}

extern "C" ZLV_EXPORT int ZLVEcacheNewRows(ZLVenv env, ZLVlp lp, int count, const double *rhs,
                                           const char *sense, const double *rngval,
                                           char **rowname) {
  const int st = cache_enter(env, lp);
  return st ? st : lp_cache_add_rows(env, lp, count, rhs, sense, rngval, rowname);
}

extern "C" ZLV_EXPORT int ZLVEcacheNewNZsByNZ(ZLVenv env, ZLVlp lp, int count, const int *rowind,
                                              const int *colind, const double *val) {
  int st = cache_enter(env, lp);
  // An index outside the rows and columns (pending ones included) would
  // make every later merge fail: it is refused before anything is cached.
  const ProblemData *d = st ? nullptr : lp->data;
  // With a null array the loop is skipped and the adder reports the missing pointer. The first bad
  // index stops the loop, and since nothing has been stored by then the whole batch is refused.
  // Rows and columns must be cached before the nonzeros that use them.
  for (int k = 0; d && rowind && colind && k < count && !st; ++k) {
    if (rowind[k] < 0 || rowind[k] >= lp_total_rows(d)) st = ZLV_ERR_ROW_INDEX_RANGE;
    else if (colind[k] < 0 || colind[k] >= lp_total_cols(d)) st = ZLV_ERR_COL_INDEX_RANGE;
  }
  return st ? st : lp_cache_add_nzs_triplets(env, lp, count, rowind, colind, val);
}

extern "C" ZLV_EXPORT int ZLVcompletelp(ZLVenv env, ZLVlp lp) {
  int status;
  if (!env_is_valid(env)) {
    status = ZLV_ERR_NO_ENVIRONMENT;
  } else if (!lp_is_valid_in(env, lp)) {
    status = ZLV_ERR_NO_PROBLEM;
  } else {
    // This merges everything pending at once, whatever its size, and continues into the reduced
    // problems.
    status = lp_flush_cache(env, lp);
  }
  return error_return(env, status);
}

int lp_cache_ensure(Problem *lp) {
  ProblemData *d = lp->data;
  // An existing cache is kept with its pending items; a new one takes the current problem size as
  // its base.
  return d->cache ? 0 : lp_cache_create(&d->cache, d->ncols, d->nrows);
}

int lp_cache_flush_if_full(Environment *env, Problem *lp, int st) {
  // An earlier error in st passes through unchanged and prevents the merge, so callers can chain
  // this directly after an addition.
  if (st == 0 && cache_needs_flush(lp->data->cache)) st = lp_flush_cache(env, lp);
  return st;
}
