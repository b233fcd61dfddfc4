// The aggregator's entry lists: set-up over the working arrays, growth with
// fill-in, release, the activity data of a row, and the rebuild of the
// working matrix at the end of a run.
//
// Each list starts as its row's (column's) slice of the working row-wise
// (column-wise) arrays, compacted to its live entries; its room reaches to
// the start of the next list in the same arrays.  A list that outgrows its
// room first tries the free room of the list before it: with f that list's
// free slots, c its own room and n the slots it needs, it moves when
// f + c >= n, and the list before keeps f / 2 free slots when the rest still
// holds n, else f + c - n.  Otherwise it is copied into a block of its own
// and its old room goes to the list before it; a full block of its own is
// reallocated.  Nothing is allocated while lists fit their room.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "env/mem.h"
#include "presolve/aggregator.h"
#include "presolve/reduce.h"
#include "presolve/rounding.h"
#include "zolva.h"

namespace {

// ---- Allocation of the record -----------------------------------------------------

bool alloc_side(AggregatorLists &side, int count) {
  side.count = count;
  side.ind = mem_calloc_n<int *>(count);
  side.val = mem_calloc_n<double *>(count);
  side.cap = mem_calloc_n<int>(count);
  side.prev = mem_alloc_n<int>(count);
  side.next = mem_alloc_n<int>(count);
  return side.ind && side.val && side.cap && side.prev && side.next;
}

// Frees the blocks of the lists that have one, and the side's arrays.
void free_side(AggregatorLists &side) {
  for (int i = 0; side.ind && side.cap && i < side.count; ++i) {
    if (side.cap[i] < 0) {
      mem_free(side.ind[i]);
      mem_free(side.val[i]);
    }
  }
  mem_free(side.ind);
  mem_free(side.val);
  mem_free(side.cap);
  mem_free(side.prev);
  mem_free(side.next);
}

// ---- The chain of lists in the working arrays -----------------------------------------

void unlink(AggregatorLists &side, int l) {
  const int p = side.prev[l];
  const int n = side.next[l];
  if (p >= 0) side.next[p] = n;
  if (n >= 0) side.prev[n] = p;
  side.prev[l] = side.next[l] = -1;
}

// Capacities and chain of the lists just built, in array order.
void chain_lists(AggregatorLists &side, const int *begin) {
  int last = -1;
  for (int i = 0; i < side.count; ++i) {
    side.prev[i] = side.next[i] = -1;
    if (!side.ind[i]) continue;
    if (last >= 0) {
      side.cap[last] = begin[i] - begin[last];
      side.next[last] = i;
    }
    side.prev[i] = last;
    last = i;
  }
  if (last >= 0) side.cap[last] = side.space - begin[last];
}

// Moves list l into a block of its own of `need` slots; 0 or ZLV_ERR_NO_MEMORY.
int own_block(AggregatorLists &side, int l, int need) {
  int *ind = mem_alloc_n<int>(need);
  double *val = mem_alloc_n<double>(need);
  if (!ind || !val) {
    mem_free(ind);
    mem_free(val);
    return ZLV_ERR_NO_MEMORY;
  }
  const int len = side.len[l] > 0 ? side.len[l] : 0;
  if (len > 0) {
    std::memcpy(ind, side.ind[l], sizeof(int) * static_cast<size_t>(len));
    std::memcpy(val, side.val[l], sizeof(double) * static_cast<size_t>(len));
  }
  if (side.cap[l] > 0) aggregator_give_space_back(side, l);
  side.ind[l] = ind;
  side.val[l] = val;
  side.cap[l] = -need;
  return 0;
}

// ---- Activity ------------------------------------------------------------------------

// Adds (sign 1) or takes out (sign -1) one entry's share of row i's data.
void apply_entry(PresolveRecord *rec, Aggregator *agg, int i, int k, double a, int sign) {
  const double l = rec->lb[k];
  const double u = rec->ub[k];
  if (pre_inf_lower(l) && pre_inf_upper(u)) agg->nfree[i] += sign;
  (a > 0.0 ? agg->positive[i] : agg->nonpositive[i]) += sign;
  pre_activity_term(a, l, u, sign, rec->maxact[i], rec->maxinf[i], rec->minact[i], rec->mininf[i]);
  pre_sums_entry(rec, i, k, a, sign);
}

}  // namespace

// ---- Set-up ------------------------------------------------------------------------

namespace {

// Orders one list's entries by index: the substitutions merge rows as
// sorted lists, and earlier passes may have left a row's entries in
// another order.
void sort_list(int *ind, double *val, int len, std::vector<std::pair<int, double>> &scratch) {
  if (std::is_sorted(ind, ind + len)) return;
  scratch.clear();
  for (int p = 0; p < len; ++p) scratch.emplace_back(ind[p], val[p]);
  std::sort(scratch.begin(), scratch.end());
  for (int p = 0; p < len; ++p) {
    ind[p] = scratch[p].first;
    val[p] = scratch[p].second;
  }
}

}  // namespace

void aggregator_build_lists(AggregatorLists &side, const int *live, const int *begin, int *end) {
  for (int i = 0; i < side.count; ++i) {
    side.ind[i] = nullptr;
    side.val[i] = nullptr;
    side.cap[i] = 0;
    if (side.len[i] <= 0) {
      end[i] = begin[i];
      continue;
    }
    int k = begin[i];
    for (int p = begin[i]; p < end[i]; ++p) {
      if (live[side.home_ind[p]] <= 0) continue;
      side.home_ind[k] = side.home_ind[p];
      side.home_val[k] = side.home_val[p];
      ++k;
    }
    end[i] = k;
    side.len[i] = k - begin[i];
    if (side.len[i] == 0) continue;
    side.ind[i] = side.home_ind + begin[i];
    side.val[i] = side.home_val + begin[i];
  }
  chain_lists(side, begin);
}

int aggregator_setup(PresolveRecord *rec) {
  auto *agg = mem_calloc_n<Aggregator>(1);
  if (!agg) return ZLV_ERR_NO_MEMORY;
  rec->aggregator = agg;
  const int m = rec->nrows;
  const int n = rec->ncols;
  bool ok = alloc_side(agg->rows, m) && alloc_side(agg->cols, n);
  agg->positive = mem_calloc_n<int>(m);
  agg->nonpositive = mem_calloc_n<int>(m);
  agg->nfree = mem_calloc_n<int>(m);
  agg->stale = mem_calloc_n<char>(m);
  agg->key = mem_calloc_n<int>(n);
  agg->col_order = mem_alloc_n<int>(static_cast<size_t>(n) + 2);
  agg->row_order = mem_alloc_n<int>(static_cast<size_t>(m) + 2);
  agg->merge_ind = mem_alloc_n<int>(n);
  agg->merge_val = mem_alloc_n<double>(n);
  ok = ok && agg->positive && agg->nonpositive && agg->nfree && agg->stale && agg->key &&
       agg->col_order && agg->row_order && agg->merge_ind && agg->merge_val;
  if (!ok) {
    aggregator_free(rec, 1);
    return ZLV_ERR_NO_MEMORY;
  }
  agg->rows.space = agg->cols.space = rec->nzspace;
  agg->rows.home_ind = rec->rowind;
  agg->rows.home_val = rec->rowval;
  agg->rows.len = rec->rowcnt;
  agg->cols.home_ind = rec->colind;
  agg->cols.home_val = rec->colval;
  agg->cols.len = rec->colcnt;
  // Rows keep the entries of live columns, then columns those of the rows
  // that kept any: both sides hold the same entries.
  aggregator_build_lists(agg->rows, rec->colcnt, rec->rowbeg, rec->rowend);
  aggregator_build_lists(agg->cols, rec->rowcnt, rec->colbeg, rec->colend);
  std::vector<std::pair<int, double>> scratch;
  for (int i = 0; i < m; ++i)
    if (agg->rows.len[i] > 0) sort_list(agg->rows.ind[i], agg->rows.val[i], agg->rows.len[i], scratch);
  for (int i = 0; i < m; ++i) {
    if (rec->rowcnt[i] < 0) continue;
    aggregator_refresh_row(rec, agg, i);
  }
  return 0;
}

// ---- Activity ------------------------------------------------------------------------

RowActivity aggregator_row_activity(const int *ind, const double *val, int count, const double *lb,
                                    const double *ub) {
  RowActivity r;
  for (int p = 0; p < count; ++p) {
    const int k = ind[p];
    const double a = val[p];
    if (pre_inf_lower(lb[k]) && pre_inf_upper(ub[k])) ++r.free;
    ++(a > 0.0 ? r.positive : r.nonpositive);
    pre_activity_term(a, lb[k], ub[k], 1, r.maxact, r.maxinf, r.minact, r.mininf);
  }
  return r;
}

void aggregator_refresh_row(PresolveRecord *rec, Aggregator *agg, int i) {
  const int count = rec->rowcnt[i] > 0 ? rec->rowcnt[i] : 0;
  const RowActivity r =
      aggregator_row_activity(agg->rows.ind[i], agg->rows.val[i], count, rec->lb, rec->ub);
  agg->positive[i] = r.positive;
  agg->nonpositive[i] = r.nonpositive;
  agg->nfree[i] = r.free;
  rec->maxact[i] = r.maxact;
  rec->maxinf[i] = r.maxinf;
  rec->minact[i] = r.minact;
  rec->mininf[i] = r.mininf;
  pre_sums_entries(rec, i, agg->rows.ind[i], agg->rows.val[i], count);
  agg->stale[i] = 0;
}

void aggregator_activity_update(PresolveRecord *rec, Aggregator *agg, int i, int j, double aj,
                                int k, double ak_old, double ak_new) {
  apply_entry(rec, agg, i, j, aj, -1);
  if (ak_old != 0.0) apply_entry(rec, agg, i, k, ak_old, -1);
  if (ak_new != 0.0) apply_entry(rec, agg, i, k, ak_new, 1);
}

void aggregator_move_bounds(PresolveRecord *rec, Aggregator *agg, int k, double lower, double upper,
                            Doubt lower_doubt, Doubt upper_doubt) {
  const AggregatorLists &cols = agg->cols;
  for (int s = 0; s < rec->colcnt[k]; ++s) {
    const int i = cols.ind[k][s];
    if (i >= 0) apply_entry(rec, agg, i, k, cols.val[k][s], -1);
  }
  pre_bounds_changed(rec, k, rec->lb[k], lower, lower_doubt, rec->ub[k], upper, upper_doubt);
  rec->lb[k] = lower;
  rec->ub[k] = upper;
  for (int s = 0; s < rec->colcnt[k]; ++s) {
    const int i = cols.ind[k][s];
    if (i >= 0) apply_entry(rec, agg, i, k, cols.val[k][s], 1);
  }
}

// ---- Growth and release ------------------------------------------------------------------

bool aggregator_move_list(AggregatorLists &side, int l, int need) {
  const int p = side.prev[l];
  if (p < 0 || side.cap[l] <= 0) return false;
  const int f = side.cap[p] - side.len[p];
  const int c = side.cap[l];
  if (f + c < need) return false;
  const int keep = f + c - f / 2 >= need ? f / 2 : f + c - need;
  const int len = side.len[l] > 0 ? side.len[l] : 0;
  int *ind = side.ind[p] + side.len[p] + keep;
  double *val = side.val[p] + side.len[p] + keep;
  // The list moves towards the front of the arrays: memmove copes with the
  // overlap of its old and new slots.
  std::memmove(ind, side.ind[l], sizeof(int) * static_cast<size_t>(len));
  std::memmove(val, side.val[l], sizeof(double) * static_cast<size_t>(len));
  side.ind[l] = ind;
  side.val[l] = val;
  side.cap[p] = side.len[p] + keep;
  side.cap[l] = f + c - keep;
  return true;
}

void aggregator_give_space_back(AggregatorLists &side, int l) {
  if (side.cap[l] <= 0) return;
  const int p = side.prev[l];
  if (p >= 0) side.cap[p] += side.cap[l];
  unlink(side, l);
  side.cap[l] = 0;
}

void aggregator_release_list(AggregatorLists &side, int l) {
  if (side.cap[l] < 0) {
    mem_free(side.ind[l]);
    mem_free(side.val[l]);
  } else {
    aggregator_give_space_back(side, l);
  }
  side.ind[l] = nullptr;
  side.val[l] = nullptr;
  side.cap[l] = 0;
  side.len[l] = -1;
}

int aggregator_list_room(AggregatorLists &side, int l, int need) {
  const int cap = side.cap[l];
  if (cap > 0) {
    if (need <= cap || aggregator_move_list(side, l, need)) return 0;
    return own_block(side, l, need);
  }
  if (cap == 0) return own_block(side, l, need);
  if (need <= -cap) return 0;
  int *ind = mem_realloc_n(side.ind[l], need);
  if (!ind) return ZLV_ERR_NO_MEMORY;
  side.ind[l] = ind;
  double *val = mem_realloc_n(side.val[l], need);
  if (!val) return ZLV_ERR_NO_MEMORY;  // the larger index block is still valid
  side.val[l] = val;
  side.cap[l] = -need;
  return 0;
}

int aggregator_column_entry(AggregatorLists &cols, int col, int row, double v, bool is_new,
                            int gone) {
  int *ind = cols.ind[col];
  double *val = cols.val[col];
  const int len = cols.len[col] > 0 ? cols.len[col] : 0;
  int slot = -1;
  for (int s = 0; s < len; ++s) {
    if (gone >= 0 && ind[s] == gone) {
      ind[s] = -1;
      val[s] = 0.0;
    }
    if (is_new ? ind[s] == -1 : ind[s] == row) slot = s;
  }
  if (slot < 0) {
    const int st = aggregator_list_room(cols, col, len + 1);
    if (st != 0) return st;
    slot = len;
    cols.len[col] = len + 1;
  }
  cols.ind[col][slot] = std::fabs(v) > kAggregatorDropTol ? row : -1;
  cols.val[col][slot] = v;
  return 0;
}

// ---- Rebuild ---------------------------------------------------------------------------

int aggregator_rebuild_matrix(PresolveRecord *rec) {
  auto *agg = static_cast<Aggregator *>(rec->aggregator);
  const AggregatorLists &rows = agg->rows;
  const int m = rec->nrows;
  const int n = rec->ncols;
  long long count = 0;
  for (int i = 0; i < m; ++i) count += rec->rowcnt[i] > 0 ? rec->rowcnt[i] : 0;
  // Room for the bound columns of a dual that may still be formed.
  if (rec->dual_form != -1) count += 2LL * n;
  if (count > kAggregatorMaxEntries) return ZLV_ERR_SIZE_LIMITS_TOO_LARGE;
  const bool grow = count > rec->nzspace;
  const int space = grow ? static_cast<int>(count) : rec->nzspace;
  int *row_len = mem_alloc_n<int>(m);
  int *rowind = grow ? mem_alloc_n<int>(space) : rec->rowind;
  double *rowval = grow ? mem_alloc_n<double>(space) : rec->rowval;
  int *colind = grow ? mem_alloc_n<int>(space) : rec->colind;
  double *colval = grow ? mem_alloc_n<double>(space) : rec->colval;
  if (!row_len || !rowind || !rowval || !colind || !colval) {
    mem_free(row_len);
    if (grow) {
      mem_free(rowind);
      mem_free(rowval);
      mem_free(colind);
      mem_free(colval);
    }
    return ZLV_ERR_NO_MEMORY;
  }
  // Column starts from the entry counts (colend holds the counts first).
  for (int j = 0; j < n; ++j) rec->colend[j] = 0;
  for (int i = 0; i < m; ++i) {
    for (int p = 0; p < rec->rowcnt[i]; ++p) ++rec->colend[rows.ind[i][p]];
  }
  pre_column_starts(rec);
  // The row lists in row order give every column its rows in increasing order.
  for (int i = 0; i < m; ++i) {
    for (int p = 0; p < rec->rowcnt[i]; ++p) {
      const int q = rec->colend[rows.ind[i][p]]++;
      colind[q] = i;
      colval[q] = rows.val[i][p];
    }
  }
  for (int j = 0; j < n; ++j) {
    rec->collen[j] = rec->colend[j] - rec->colbeg[j];
    if (rec->colcnt[j] >= 0) rec->colcnt[j] = rec->collen[j];
  }
  if (grow) {
    // The row lists that lived in the old row-wise arrays are read no more.
    for (int i = 0; i < m; ++i) {
      if (agg->rows.cap[i] <= 0) continue;
      agg->rows.ind[i] = nullptr;
      agg->rows.val[i] = nullptr;
      agg->rows.cap[i] = 0;
    }
    mem_free(rec->rowind);
    mem_free(rec->rowval);
    mem_free(rec->colind);
    mem_free(rec->colval);
    rec->rowind = rowind;
    rec->rowval = rowval;
    rec->colind = colind;
    rec->colval = colval;
    rec->nzspace = space;
    rec->nnz = space;
  }
  pre_sparse_transpose(m, n, row_len, rec->colbeg, rec->colend, rec->colind, rec->colval,
                       rec->rowbeg, rec->rowend, rec->rowind, rec->rowval, kAggregatorDropTol);
  mem_free(row_len);
  return 0;
}

// ---- Freeing ----------------------------------------------------------------------------

void aggregator_free_lists(PresolveRecord *rec) {
  auto *agg = static_cast<Aggregator *>(rec->aggregator);
  if (!agg) return;
  free_side(agg->cols);
  mem_free(agg->positive);
  mem_free(agg->nonpositive);
  mem_free(agg->nfree);
  mem_free(agg->stale);
  mem_free(agg->key);
  mem_free(agg->col_order);
  mem_free(agg->row_order);
  mem_free(agg->merge_ind);
  mem_free(agg->merge_val);
}

void aggregator_free(PresolveRecord *rec, int free_lists) {
  auto *agg = static_cast<Aggregator *>(rec->aggregator);
  if (!agg) return;
  if (free_lists) aggregator_free_lists(rec);
  free_side(agg->rows);
  mem_free(agg);
  rec->aggregator = nullptr;
}
