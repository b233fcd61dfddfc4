// Free rows: turning constraint rows into free rows and back, and changing
// a coefficient of a free row (layout in problem/freerows.h).
//
// ZLVchgtofreerow takes the rows from the highest index down.  For each it
// first makes sure that its entries and its name will fit (packing the
// matrix or the rim-name store when that is enough), then deletes the row
// with ZLVdelrows and files it as a new free row at its place in the
// combined order: the entries of the free rows below it move down to make a
// gap for the new entries, the rim slots above it move up one slot.  So a
// shortage is found before the row is gone, and a failure leaves the rows
// handled so far free and the others untouched.
//
// ZLVchgfromfreerow appends the chosen free rows as constraint rows with
// ZLVaddrows (in free-row order), then moves every row to the place it takes
// in the combined order, so that each converted row lands where it stood:
// the row indices of the matrix entries and of the row-holding rim vectors,
// the per-row arrays, the start's row values and the row names follow one
// permutation.  The chosen rim slots are then closed up.
//
// Row maps (m + f entries for m rows and f free rows before the call): entry
// i < m belongs to row i, entry m + k to free row k; each receives the
// index within its kind after the call.
#include "problem/freerows.h"

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "env/channel.h"
#include "env/error.h"
#include "env/sort.h"
#include "problem/cache.h"
#include "problem/change.h"
#include "problem/checks.h"
#include "problem/invalidate.h"
#include "problem/permute.h"
#include "problem/solution.h"
#include "problem/storage.h"
#include "problem/valid.h"
#include "zolva.h"

namespace {

// Rim type of a free row.
constexpr int kFreeRowType = 1;
// Rim types that hold row indices (right-hand-side and range vectors).
constexpr int kRimRhsType = 2;
constexpr int kRimRangeType = 3;
// Longest free-row name kept; longer row names are cut.
constexpr size_t kFreeRowNameMax = 255;

bool has_rim_names(const ProblemData *d) { return d->rimname && d->rimnamestore; }

bool rim_arrays_present(const ProblemData *d) {
  return d->rimind && d->rimtype && d->rimbeg && d->rimcnt;
}

// Room for t more free-row entries between the columns and the free rows,
// packing the matrix when there is not; 0 or ZLV_ERR_NO_SPACE_FREE_ROW_NZ (ZLV_ERR_NO_MEMORY when
// packing needed memory it could not have).
int free_entries_room(ProblemData *d, int t) {
  if (static_cast<int64_t>(lp_free_rows_start(d)) - t >= lp_columns_end(d)) return 0;
  const int st = lp_compact_columns(d);
  if (st != 0) return st;
  if (static_cast<int64_t>(lp_free_rows_start(d)) - t >= lp_columns_end(d)) return 0;
  return ZLV_ERR_NO_SPACE_FREE_ROW_NZ;
}

void move_entries(ProblemData *d, int to, int from, int count) {
  if (count <= 0 || to == from) return;
  std::memmove(d->matind + to, d->matind + from, sizeof(int) * static_cast<size_t>(count));
  std::memmove(d->matval + to, d->matval + from, sizeof(double) * static_cast<size_t>(count));
}

// Gives free row s (a slot whose count is 0) the t entries ind/val: the free
// rows below it move down by t and the entries go into the gap right above
// them, so that the block stays in free-row order.  Without other free rows
// the entries go right after the last column.  0, ZLV_ERR_NO_SPACE_FREE_ROW_NZ or
// ZLV_ERR_NO_MEMORY.
int place_free_entries(ProblemData *d, int s, int t, const int *ind, const double *val) {
  // The empty slot starts where the next free row does, so that it neither
  // lowers the block nor lies out of order.
  d->rimcnt[s] = 0;
  d->rimbeg[s] = s + 1 < d->nfreerows ? d->rimbeg[s + 1] : d->nzspace;
  int st = free_entries_room(d, t);
  if (st != 0) return st;
  int start = 0;
  if (d->nfreerows == 1) {
    start = lp_columns_end(d);
  } else {
    for (int k = 0; k < s; ++k) {
      move_entries(d, d->rimbeg[k] - t, d->rimbeg[k], d->rimcnt[k]);
      d->rimbeg[k] -= t;
    }
    start = s > 0 ? d->rimbeg[s - 1] + d->rimcnt[s - 1] : d->rimbeg[1] - t;
  }
  if (t > 0) {
    std::memcpy(d->matind + start, ind, sizeof(int) * static_cast<size_t>(t));
    std::memcpy(d->matval + start, val, sizeof(double) * static_cast<size_t>(t));
  }
  d->rimbeg[s] = start;
  d->rimcnt[s] = t;
  return 0;
}

// ---- Rim names ------------------------------------------------------------------

// True when the rim names lie one after another in array order.
bool rim_names_in_order(const ProblemData *d) {
  const char *prev_end = d->rimnamestore;
  for (int k = 0; k < d->nrims; ++k) {
    const char *p = d->rimname[k];
    if (!p || p < prev_end || p >= d->rimnamestore + d->rimnamespace) return false;
    prev_end = p + std::strlen(p) + 1;
  }
  return true;
}

// End of the used part of the rim-name store when its names lie in order,
// else -1.
int64_t rim_names_end(const ProblemData *d) {
  if (!rim_names_in_order(d)) return -1;
  if (d->nrims == 0) return 0;
  const char *last = d->rimname[d->nrims - 1];
  return (last - d->rimnamestore) + static_cast<int64_t>(std::strlen(last)) + 1;
}

// Room for one more rim name of len characters; 0 or ZLV_ERR_NO_SPACE_FREE_ROW_NAMES.
int rim_name_room(ProblemData *d, size_t len) {
  if (!has_rim_names(d)) return 0;
  const int64_t need = static_cast<int64_t>(len) + 1;
  return lp_rim_names_room(d, need) >= need ? 0 : ZLV_ERR_NO_SPACE_FREE_ROW_NAMES;
}

}  // namespace

int64_t lp_rim_names_room(ProblemData *d, int64_t want) {
  if (!has_rim_names(d)) return 0;
  int64_t end = rim_names_end(d);
  if (end < 0 || end + want > d->rimnamespace) {
    char *p = lp_pack_names(d->rimnamestore, d->rimnamespace, d->rimname, d->nrims);
    if (!p) return -1;
    end = p - d->rimnamestore;
  }
  return d->rimnamespace - end;
}

void lp_insert_free_row(ProblemData *d, int s, int pos, const char *name) {
  const int n = d->nrims;
  if (has_rim_names(d)) {
    // Names from slot s on move up in the store to make the gap.
    if (!name) name = "";
    const size_t len = std::strlen(name) + 1;
    const int64_t end = rim_names_end(d);
    char *at = s < n ? d->rimname[s] : d->rimnamestore + end;
    std::memmove(at + len, at, static_cast<size_t>(d->rimnamestore + end - at));
    for (int k = n; k > s; --k) d->rimname[k] = d->rimname[k - 1] + len;
    std::memcpy(at, name, len);
    d->rimname[s] = at;
  }
  for (int k = n; k > s; --k) {
    d->rimtype[k] = d->rimtype[k - 1];
    d->rimbeg[k] = d->rimbeg[k - 1];
    d->rimcnt[k] = d->rimcnt[k - 1];
    d->rimind[k] = d->rimind[k - 1];
  }
  d->rimtype[s] = kFreeRowType;
  d->rimcnt[s] = 0;
  // An empty row starts where the next free row does (or at the end of the
  // space), so that it never lowers the free-row block.
  d->rimbeg[s] = s < d->nfreerows ? d->rimbeg[s + 1] : d->nzspace;
  d->rimind[s] = pos;
  ++d->nrims;
  ++d->nfreerows;
}

namespace {

// ---- To free rows ---------------------------------------------------------------

// Combined positions of the rows (map[i]) and free-row indices of the free
// rows (map[m + k]): walking the combined order, a free row takes every
// place up to its recorded one.
void combined_positions(const ProblemData *d, int *map) {
  const int m = d->nrows, f = d->nfreerows;
  int i = 0, k = 0;
  for (int pos = 0; i < m || k < f; ++pos) {
    if (k < f && (i == m || d->rimind[k] <= pos)) {
      map[m + k] = k;
      ++k;
    } else {
      map[i++] = pos;
    }
  }
}

// The entries of row r (structural columns, unscaled) and its name cut to
// the longest free-row name.
struct RowCopy {
  std::vector<int> ind;
  std::vector<double> val;
  char name[kFreeRowNameMax + 1];
};

int copy_row(Environment *env, Problem *lp, int r, RowCopy *row) {
  const ProblemData *d = lp->data;
  const int n = d->ncols;
  row->ind.assign(static_cast<size_t>(n), 0);
  row->val.assign(static_cast<size_t>(n), 0.0);
  int nzcnt = 0;
  if (n > 0) {
    int beg = 0, surplus = 0;
    const int st = -ZLVgetrows(env, lp, &nzcnt, &beg, row->ind.data(), row->val.data(), n,
                               &surplus, r, r);
    if (st != 0) return st;
  }
  row->ind.resize(static_cast<size_t>(nzcnt));
  row->val.resize(static_cast<size_t>(nzcnt));
  row->name[0] = '\0';
  if (lp_has_rownames(lp) && d->rowname[r]) {
    std::strncpy(row->name, d->rowname[r], kFreeRowNameMax);
    row->name[kFreeRowNameMax] = '\0';
  }
  return 0;
}

// The slot a row at combined position pos takes among the free rows: after
// every free row placed before it.
int free_slot_of(const ProblemData *d, int pos) {
  int s = 0;
  while (s < d->nfreerows && d->rimind[s] <= pos) ++s;
  return s;
}

// Files the deleted row whose combined position was pos as free row s; its
// entries and name were checked to fit.  m_before and f_before are the
// counts before the call (for the map).
int file_free_row(ProblemData *d, const RowCopy &row, int s, int pos, int *map, int m_before,
                  int f_before) {
  lp_insert_free_row(d, s, pos, row.name);
  // The positions of the free rows above went down with the row deletion.
  for (int k = s + 1; k < d->nfreerows; ++k) ++d->rimind[k];
  for (int k = 0; k < f_before; ++k) {
    if (map[m_before + k] >= s) ++map[m_before + k];
  }
  return place_free_entries(d, s, static_cast<int>(row.ind.size()), row.ind.data(),
                            row.val.data());
}

// Row entries of the map after a successful call: rows that stayed are
// numbered in order, a freed row (-1 - position) gets its free-row index.
void finish_to_map(const ProblemData *d, int *map, int m_before) {
  int next = 0;
  for (int i = 0; i < m_before; ++i) {
    if (map[i] >= 0) {
      map[i] = next++;
      continue;
    }
    const int pos = -1 - map[i];
    for (int k = 0; k < d->nfreerows; ++k) {
      if (d->rimind[k] == pos) map[i] = k;
    }
  }
}

// Every index of the list in 0 .. limit-1 (ZLV_ERR_INDEX_RANGE) and none twice
// (ZLV_ERR_BAD_ARGUMENT: a repeated row would be converted twice and corrupt the problem).
int check_list(int cnt, const int *list, int limit) {
  std::vector<char> seen(static_cast<size_t>(limit), 0);
  for (int q = 0; q < cnt; ++q) {
    const int i = list[q];
    if (i < 0 || i >= limit) return ZLV_ERR_INDEX_RANGE;
    if (seen[static_cast<size_t>(i)]) return ZLV_ERR_BAD_ARGUMENT;
    seen[static_cast<size_t>(i)] = 1;
  }
  return 0;
}

int check_to_free(Problem *lp, int cnt, const int *rows, const int *map) {
  const ProblemData *d = lp->data;
  if (!rows || !map) return ZLV_ERR_NULL_POINTER;
  const int st = check_list(cnt, rows, d->nrows);
  if (st != 0) return st;
  if (!rim_arrays_present(d) || static_cast<int64_t>(d->nrims) + cnt > d->rimspace) {
    return ZLV_ERR_NO_SPACE_FREE_ROWS;
  }
  return 0;
}

int to_free_rows(Environment *env, Problem *lp, int cnt, const int *rows, int *map) {
  ProblemData *d = lp->data;
  int st = check_to_free(lp, cnt, rows, map);
  if (st != 0) return st;
  lp_invalidate(env, lp, CHG_TO_FREE_ROW);
  const int m = d->nrows, f = d->nfreerows;
  std::vector<int> order(rows, rows + cnt);
  sort_ints_desc(cnt, order.data());
  combined_positions(d, map);
  RowCopy row;
  for (int r : order) {
    st = copy_row(env, lp, r, &row);
    // Room first: a row that cannot be filed is not deleted.
    if (st == 0) st = free_entries_room(d, static_cast<int>(row.ind.size()));
    if (st == 0) st = rim_name_room(d, std::strlen(row.name));
    // Its slot is taken before the deletion lowers the later positions.
    const int s = free_slot_of(d, map[r]);
    if (st == 0) st = -ZLVdelrows(env, lp, r, r);
    if (st == 0) st = file_free_row(d, row, s, map[r], map, m, f);
    if (st != 0) return st;
    map[r] = -1 - map[r];
  }
  finish_to_map(d, map, m);
  return 0;
}

// ---- From free rows -------------------------------------------------------------

struct ChosenRows {
  std::vector<int> slot;       // free-row index of each chosen row, in free-row order
  std::vector<char> sense;
  std::vector<double> rhs;
  std::vector<int> beg, ind;
  std::vector<double> val;
  std::vector<char *> names;   // empty when no names are passed on
};

int check_from_free(Environment *env, Problem *lp, int cnt, const int *list, const char *sense) {
  const ProblemData *d = lp->data;
  if (!list || !sense) return ZLV_ERR_NULL_POINTER;
  int st = check_list(cnt, list, d->nfreerows);
  if (st == 0) st = lp_check_senses(env, cnt, sense);
  if (st != 0) return st;
  for (int q = 0; q < cnt; ++q) {
    if (sense[q] == 'R' && !d->rngval) return ZLV_ERR_NO_RANGE_VALUES;
  }
  return 0;
}

// Marks the chosen free rows (rim type -1 - list position) and collects
// their senses, right-hand sides, names and entries in free-row order; their
// counts become 0.
void collect_chosen(Problem *lp, int cnt, const int *list, const char *sense, const double *rhs,
                    ChosenRows *c) {
  ProblemData *d = lp->data;
  for (int q = 0; q < cnt; ++q) d->rimtype[list[q]] = -1 - q;
  const bool names = has_rim_names(d) && lp_has_rownames(lp);
  bool all_named = names;
  for (int k = 0; k < d->nfreerows; ++k) {
    if (d->rimtype[k] >= 0) continue;
    const int q = -1 - d->rimtype[k];
    c->slot.push_back(k);
    c->sense.push_back(sense[q]);
    c->rhs.push_back(rhs ? rhs[q] : 0.0);
    c->beg.push_back(static_cast<int>(c->ind.size()));
    for (int p = d->rimbeg[k]; p < d->rimbeg[k] + d->rimcnt[k]; ++p) {
      c->ind.push_back(d->matind[p]);
      c->val.push_back(d->matval[p]);
    }
    if (names) {
      c->names.push_back(d->rimname[k]);
      all_named = all_named && d->rimname[k];
    }
    d->rimcnt[k] = 0;
  }
  if (!all_named) c->names.clear();
}

// A failed addition: the chosen rows are free rows again with their entries.
void restore_chosen(ProblemData *d, const ChosenRows &c) {
  for (size_t q = 0; q < c.slot.size(); ++q) d->rimtype[c.slot[q]] = kFreeRowType;
  for (size_t q = 0; q < c.slot.size(); ++q) {
    const int b = c.beg[q];
    const int e = q + 1 < c.slot.size() ? c.beg[q + 1] : static_cast<int>(c.ind.size());
    // The entries fitted before the addition and no other entry was added.
    place_free_entries(d, c.slot[q], e - b, c.ind.data() + b, c.val.data() + b);
  }
}

// The map of the conversion, walking the combined order: before each old
// row, every free row whose recorded place is at most the number of items
// placed so far is placed (a chosen one as the next row, another as the
// next free row).
void fill_from_map(const ProblemData *d, int m, int f, int *map) {
  int rows = 0, frees = 0, k = 0;
  auto place_free_rows = [&](bool all) {
    while (k < f && (all || d->rimind[k] <= rows + frees)) {
      map[m + k] = d->rimtype[k] < 0 ? rows++ : frees++;
      ++k;
    }
  };
  for (int i = 0; i < m; ++i) {
    place_free_rows(false);
    map[i] = rows++;
  }
  place_free_rows(true);
}

// Closes the rim slots up over the chosen (negative-typed) ones.
void drop_chosen_slots(ProblemData *d, int cnt) {
  int w = 0;
  for (int k = 0; k < d->nrims; ++k) {
    if (d->rimtype[k] <= 0) continue;
    d->rimtype[w] = d->rimtype[k];
    d->rimbeg[w] = d->rimbeg[k];
    d->rimcnt[w] = d->rimcnt[k];
    d->rimind[w] = d->rimind[k];
    if (d->rimname) d->rimname[w] = d->rimname[k];
    ++w;
  }
  d->nrims = w;
  d->nfreerows -= cnt;
}

int from_free_rows(Environment *env, Problem *lp, int cnt, const int *list, const char *sense,
                   const double *rhs, int *map) {
  ProblemData *d = lp->data;
  int st = check_from_free(env, lp, cnt, list, sense);
  if (st != 0) return st;
  lp_invalidate(env, lp, CHG_FROM_FREE_ROW);
  const int m = d->nrows, f = d->nfreerows;
  ChosenRows c;
  collect_chosen(lp, cnt, list, sense, rhs, &c);
  st = -ZLVaddrows(env, lp, 0, cnt, static_cast<int>(c.ind.size()), c.rhs.data(), c.sense.data(),
                   c.beg.data(), c.ind.data(), c.val.data(), nullptr,
                   c.names.empty() ? nullptr : c.names.data());
  // A problem on library arrays may have cached the rows: they are needed now.
  if (st == 0) st = lp_flush_cache(env, lp);
  if (st != 0) {
    restore_chosen(d, c);
    return st;
  }
  fill_from_map(d, m, f, map);
  std::vector<int> to(static_cast<size_t>(m + cnt));
  for (int i = 0; i < m; ++i) to[static_cast<size_t>(i)] = map[i];
  for (int q = 0; q < cnt; ++q) to[static_cast<size_t>(m + q)] = map[m + c.slot[static_cast<size_t>(q)]];
  lp_permute_rows(lp, to.data());
  if (lp->start && lp->start->rowstat) {
    for (int q = 0; q < cnt; ++q) lp->start->rowstat[to[static_cast<size_t>(m + q)]] = COL_BASIC;
  }
  if (d->rngval) {
    for (int q = 0; q < cnt; ++q) d->rngval[to[static_cast<size_t>(m + q)]] = 0.0;
  }
  drop_chosen_slots(d, cnt);
  if (d->rngval) st = lp_add_range_columns(lp);
  if (st == 0) st = lp_add_slack_columns(lp);
  slack_count_reset(lp);
  lp_update_simple_flag(lp);
  return st;
}

// ---- One coefficient ------------------------------------------------------------

int change_free_coef(Environment *env, Problem *lp, int k, int j, double v) {
  ProblemData *d = lp->data;
  if (k < 0 || k >= d->nfreerows || j < 0 || j >= d->ncols) return ZLV_ERR_INDEX_RANGE;
  int found = 0, p = 0;
  lp_find_free_coef(d, k, j, &found, &p);
  if (found && v != 0.0) {
    d->matval[p] = v;
  } else if (found) {
    const int end = d->rimbeg[k] + d->rimcnt[k];
    move_entries(d, p, p + 1, end - p - 1);
    --d->rimcnt[k];
  } else if (v != 0.0) {
    const int st = lp_ensure_space(env, lp, 0, 0, 0, 1, nullptr, nullptr, nullptr);
    if (st != 0) return st;
    // The rows below k move down one; row k's first entry goes into the
    // position that frees (or the gap below it), its other entries stay.
    for (int q = 0; q < k; ++q) {
      move_entries(d, d->rimbeg[q] - 1, d->rimbeg[q], d->rimcnt[q]);
      --d->rimbeg[q];
    }
    --d->rimbeg[k];
    d->matind[d->rimbeg[k]] = j;
    d->matval[d->rimbeg[k]] = v;
    ++d->rimcnt[k];
  }
  return 0;
}

// The checks every entry point makes first, then the merge of pending
// additions.
int enter(Environment *env, Problem *lp) {
  int st = lp_change_enter(env, lp);
  if (st == 0) st = lp_flush_cache(env, lp);
  return st;
}

}  // namespace

void lp_find_free_coef(const ProblemData *d, int k, int col, int *found, int *position) {
  const int b = d->rimbeg[k];
  for (int p = b + d->rimcnt[k] - 1; p >= b; --p) {
    if (d->matind[p] == col) {
      *found = 1;
      *position = p;
      return;
    }
  }
  *found = 0;
  *position = b;
}

void sort_ints_desc(int count, int *array) {
  shell_sort(
      count, [array](int a, int b) { return array[a] > array[b]; },
      [array](int a, int b) { std::swap(array[a], array[b]); });
}

extern "C" {

ZLV_EXPORT int ZLVchgtofreerow(ZLVenv env, ZLVlp lp, int cnt, const int *rowind, int *rowmap) {
  int st = enter(env, lp);
  if (st == 0 && !lp_is_caller_memory(lp)) st = ZLV_ERR_NOT_FOR_MEMORY_MODEL;
  if (st == 0 && cnt < 0) st = ZLV_ERR_BAD_ARGUMENT;
  if (st == 0 && cnt == 0) {
    ZLVmsg(env->warning_channel, "Warning:  No rows being freed.\n");
    return 0;
  }
  if (st == 0) st = lp_check_caller_layout(lp);
  if (st == 0) st = to_free_rows(env, lp, cnt, rowind, rowmap);
  return error_return(env, st);
}

ZLV_EXPORT int ZLVchgfromfreerow(ZLVenv env, ZLVlp lp, int cnt, const int *freerowind,
                                 const char *sense, const double *rhs, int *rowmap) {
  int st = enter(env, lp);
  if (st == 0 && cnt < 0) st = ZLV_ERR_BAD_ARGUMENT;
  if (st == 0 && !rowmap) st = ZLV_ERR_NULL_POINTER;
  if (st == 0 && cnt == 0) {
    const ProblemData *d = lp->data;
    for (int i = 0; i < d->nrows + d->nfreerows; ++i) rowmap[i] = i;
    return 0;
  }
  if (st == 0) st = lp_check_caller_layout(lp);
  if (st == 0) st = from_free_rows(env, lp, cnt, freerowind, sense, rhs, rowmap);
  return error_return(env, st);
}

ZLV_EXPORT int ZLVchgfreecoef(ZLVenv env, ZLVlp lp, int k, int j, double newvalue) {
  int st = enter(env, lp);
  if (st == 0) st = lp_check_caller_layout(lp);
  if (st == 0) st = change_free_coef(env, lp, k, j, newvalue);
  return error_return(env, st);
}

}  // extern "C"
