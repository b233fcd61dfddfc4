// Sparse LU elimination of the basis: singleton passes, then the Markowitz
// phase with threshold pivoting on a row file (values) and a pattern-only
// column file, handing a dense remainder to the dense kernel.
//
// Row file layout (used part from slot 0 to the fill pointer): blocks of a
// header slot holding the row index followed by urow_count entries (basis
// position, value); free slots hold -1.  Every live block is exactly its
// header plus urow_count entries, so compression can walk the blocks; a row
// without entries owns no block.  The first entry of an active row is a
// largest one.  L grows downward from the last slot.
//
// Column file: the same block structure with the column's active rows.
#include <cmath>
#include <cstring>

#include "env/error.h"
#include "env/mem.h"
#include "factor/lu_elim.h"
#include "problem/problem.h"
#include "zolva.h"

namespace {

constexpr int kSearchCountLimit = 32767;
constexpr double kMaxTolerance = 1e-10;  // row-maximum comparison slack

// ---- Count lists ---------------------------------------------------------

inline void list_link(int32_t *head, int32_t *next, int32_t *prev, int32_t *list, int l, int i) {
  int h = head[l];
  next[i] = h;
  prev[i] = -1;
  if (h >= 0) prev[h] = i;
  head[l] = i;
  list[i] = l;
}

inline void list_unlink(int32_t *head, int32_t *next, int32_t *prev, int32_t *list, int i) {
  int l = list[i];
  if (l < 0) return;
  int n = next[i], p = prev[i];
  if (p >= 0)
    next[p] = n;
  else
    head[l] = n;
  if (n >= 0) prev[n] = p;
  list[i] = -1;
}

inline void row_relink(LuElim *e, int i, int count) {
  list_unlink(e->rhead, e->rnext, e->rprev, e->rlist, i);
  list_link(e->rhead, e->rnext, e->rprev, e->rlist, count, i);
}

inline void col_relink(LuElim *e, int c, int count) {
  list_unlink(e->chead, e->cnext, e->cprev, e->clist, c);
  list_link(e->chead, e->cnext, e->cprev, e->clist, count, c);
}

inline int row_park_list(const LuElim *e) { return e->nmax + 1; }
inline int col_park_list(const LuElim *e) { return e->m + 1; }

// ---- Columns of the matrix -------------------------------------------------

// Entries of the internal column j: count, rows and values.
inline int matrix_column(const LuMatrix *a, int j, const int32_t **rows, const double **vals) {
  if (j >= a->first_slack) {
    int k = j - a->first_slack;
    *rows = a->slack_row + k;
    *vals = a->slack_coef + k;
    return 1;
  }
  *rows = a->ind + a->beg[j];
  *vals = a->val + a->beg[j];
  return a->cnt[j];
}

inline bool row_takes_part(const LuElim *e, int i) { return !e->row_mask || e->row_mask[i]; }

// ---- Row file ---------------------------------------------------------------

inline int row_find(const LuFactor *lu, int i, int c) {
  const int32_t *idx = lu->rowfile_index;
  int b = lu->urow_begin[i], end = b + lu->urow_count[i];
  for (int s = b; s < end; ++s)
    if (idx[s] == c) return s;
  return -1;
}

// Removes the entry at slot s of row i: the row's last entry takes its slot.
inline void row_remove_at(LuFactor *lu, int i, int s) {
  int last = lu->urow_begin[i] + lu->urow_count[i] - 1;
  lu->rowfile_index[s] = lu->rowfile_index[last];
  lu->rowfile_value[s] = lu->rowfile_value[last];
  lu->rowfile_index[last] = -1;
  lu->urow_count[i]--;
}

// Frees every slot of row i's block (header included).
inline void row_free_block(LuFactor *lu, int i) {
  int b = lu->urow_begin[i];
  int n = lu->urow_count[i];
  for (int s = b - 1; s < b + n; ++s) lu->rowfile_index[s] = -1;
  lu->urow_count[i] = 0;
}

// Frees the header of a row whose last entry has gone.
inline void row_drop_header_if_empty(LuFactor *lu, int i) {
  if (lu->urow_count[i] == 0) lu->rowfile_index[lu->urow_begin[i] - 1] = -1;
}

// Swaps the entries at slots s and t.
inline void row_swap(LuFactor *lu, int s, int t) {
  int32_t ti = lu->rowfile_index[s];
  lu->rowfile_index[s] = lu->rowfile_index[t];
  lu->rowfile_index[t] = ti;
  double tv = lu->rowfile_value[s];
  lu->rowfile_value[s] = lu->rowfile_value[t];
  lu->rowfile_value[t] = tv;
}

// Slot of the first largest entry of row i (-1 for an empty row).  A NaN
// is no larger than any number; a row of NaN alone gives its first slot.
inline int row_max_slot(const LuFactor *lu, int i) {
  int b = lu->urow_begin[i], end = b + lu->urow_count[i];
  if (end <= b) return -1;
  int best = b;
  double bm = -1.0;
  for (int s = b; s < end; ++s) {
    double v = std::fabs(lu->rowfile_value[s]);
    if (v > bm) {
      bm = v;
      best = s;
    }
  }
  return best;
}

// Free room between the fill pointer and the L store.
inline int64_t row_room(const LuElim *e) {
  return static_cast<int64_t>(e->lu->l_top) + 1 - e->row_fill;
}

// ---- Column file ----------------------------------------------------------

inline void col_remove(LuElim *e, int c, int i) {
  int32_t *f = e->cfile;
  int b = e->col_beg[c], last = b + e->col_cnt[c] - 1;
  for (int q = b; q <= last; ++q) {
    if (f[q] == i) {
      f[q] = f[last];
      f[last] = -1;
      e->col_cnt[c]--;
      return;
    }
  }
}

void col_compress(LuElim *e) {
  int32_t *f = e->cfile;
  int w = 0, s = 0, end = e->col_fill;
  while (s < end) {
    int c = f[s];
    if (c < 0) {
      ++s;
      continue;
    }
    int n = e->col_cnt[c];
    if (s != w) std::memmove(f + w, f + s, sizeof(int32_t) * (n + 1));
    e->col_beg[c] = w + 1;
    w += n + 1;
    s += n + 1;
  }
  for (int q = w; q < end; ++q) f[q] = -1;
  e->col_fill = w;
}

int col_grow(LuElim *e, int64_t needed) {
  int64_t cap = e->cfile_cap;
  int64_t ncap = static_cast<int64_t>(cap * 1.3);
  if (ncap < cap + needed) ncap = cap + needed;
  if (ncap > kLuColFileGrowLimit) ncap = kLuColFileGrowLimit;
  if (ncap <= cap) return ZLV_ERR_NO_MEMORY;
  int32_t *f = mem_realloc_n(e->cfile, static_cast<size_t>(ncap));
  if (!f) return ZLV_ERR_NO_MEMORY;
  e->cfile = f;
  e->cfile_cap = static_cast<int32_t>(ncap);
  *e->sizing->col_file_factor *= static_cast<double>(ncap) / (static_cast<double>(cap) + 1.0);
  return 0;
}

// Makes room for `need` slots at the column-file fill pointer.
int col_ensure_room(LuElim *e, int64_t need) {
  int64_t room = static_cast<int64_t>(e->cfile_cap) - e->col_fill - need;
  if (room >= 0) return 0;
  col_compress(e);
  room = static_cast<int64_t>(e->cfile_cap) - e->col_fill - need;
  if (room < 0.2 * e->cfile_cap) col_grow(e, room < 0 ? -room : 0);
  room = static_cast<int64_t>(e->cfile_cap) - e->col_fill - need;
  return room >= 0 ? 0 : ZLV_ERR_NO_MEMORY;
}

// Adds row i to column c's pattern.
int col_add(LuElim *e, int c, int i) {
  int32_t *f = e->cfile;
  int b = e->col_beg[c], n = e->col_cnt[c], end = b + n;
  if (end < e->col_fill && f[end] == -1) {
    f[end] = i;
    e->col_cnt[c]++;
    return 0;
  }
  if (end == e->col_fill && e->col_fill < e->cfile_cap) {
    f[end] = i;
    e->col_fill++;
    e->col_cnt[c]++;
    return 0;
  }
  // Move the column to the fill pointer, leaving one free slot after it.
  int rc = col_ensure_room(e, n + 3);
  if (rc) return rc;
  f = e->cfile;
  b = e->col_beg[c];
  int p = e->col_fill;
  f[p] = c;
  std::memcpy(f + p + 1, f + b, sizeof(int32_t) * n);
  f[p + 1 + n] = i;
  f[p + 2 + n] = -1;
  for (int q = b - 1; q < b + n; ++q) f[q] = -1;
  e->col_beg[c] = p + 1;
  e->col_cnt[c] = n + 1;
  e->col_fill = p + n + 3;
  return 0;
}

inline void col_free_block(LuElim *e, int c) {
  int b = e->col_beg[c];
  if (b <= 0) return;
  int n = e->col_cnt[c];
  for (int q = b - 1; q < b + n; ++q) e->cfile[q] = -1;
  e->col_cnt[c] = 0;
  e->col_beg[c] = 0;
}

// Makes room for `need` slots between the row-file fill pointer and the L
// store.
int row_ensure_room(LuElim *e, int64_t need) {
  if (row_room(e) >= need) return 0;
  elim_compress_rows(e);
  int64_t room = row_room(e) - need;
  if (room < 0.2 * e->lu->rowfile_capacity) elim_grow_rows(e, room < 0 ? -room : 0);
  return row_room(e) >= need ? 0 : ZLV_ERR_NO_MEMORY;
}

// ---- Set-up ------------------------------------------------------------------

void singleton_order_rule(LuFactor *lu) { lu->col_singletons_first = lu_singleton_order_next(lu); }

int alloc_call_arrays(LuElim *e) {
  int64_t m = e->m, n = e->nmax;
  int64_t ints = 5 * m + (n + 2) + 10 * n + (m + 2);
  int64_t bytes = ints * 4;
  bytes = (bytes + 15) / 16 * 16;
  int64_t dbl = e->ncols > e->m ? n : 0;
  char *b = static_cast<char *>(mem_calloc(static_cast<size_t>(bytes + dbl * 8 + 16), 1));
  if (!b) return ZLV_ERR_NO_MEMORY;
  e->block = b;
  int32_t *p = reinterpret_cast<int32_t *>(b);
  auto take = [&p](int64_t len) {
    int32_t *r = p;
    p += len;
    return r;
  };
  e->row_flag = take(m);
  e->row_act = take(m);
  e->rnext = take(m);
  e->rprev = take(m);
  e->rlist = take(m);
  e->rhead = take(n + 2);
  e->col_flag = take(n);
  e->col_cnt = take(n);
  e->col_beg = take(n);
  e->cnext = take(n);
  e->cprev = take(n);
  e->clist = take(n);
  e->chead = take(m + 2);
  e->col_mark = take(n);
  e->queue = take(n);
  e->pivrow = take(n);
  if (dbl) {
    e->own_work = reinterpret_cast<double *>(b + bytes);
    e->cwork = e->own_work;
  } else {
    e->cwork = e->lu->work;
  }
  return 0;
}

// Counts the entries, sizes the row file and lays the rows out.
int setup_row_file(LuElim *e) {
  LuFactor *lu = e->lu;
  const LuMatrix *a = e->a;
  int m = e->m;
  int64_t nnz = 0;
  // row_act[i] holds the last column that named row i until the rows are
  // laid out: a column naming a row twice would break the count lists
  // (counts beyond their range), so it is refused.
  for (int i = 0; i < m; ++i) {
    lu->urow_count[i] = 0;
    e->row_act[i] = -1;
  }
  for (int k = 0; k < e->ncols; ++k) {
    const int32_t *rows;
    const double *vals;
    int n = matrix_column(a, e->cols[k], &rows, &vals);
    int cnt = 0;
    for (int t = 0; t < n; ++t) {
      int i = rows[t];
      if (!row_takes_part(e, i)) continue;
      if (e->row_act[i] == k) return ZLV_ERR_DUPLICATE_ENTRY;
      e->row_act[i] = k;
      lu->urow_count[i]++;
      ++cnt;
    }
    e->col_cnt[k] = cnt;
    nnz += cnt;
  }
  if (nnz > kLuRowFileLimit) return ZLV_ERR_NO_MEMORY;
  lu->basis_nnz = static_cast<int32_t>(nnz);
  lu->basis_nnz2 = lu->basis_nnz;

  double want = std::trunc(static_cast<double>(nnz) * *e->sizing->row_file_factor + m);
  if (want > kLuRowFileLimit) return ZLV_ERR_NO_MEMORY;
  int32_t cap = static_cast<int32_t>(want);
  if (!lu->rowfile_index || !lu->rowfile_value || lu->rowfile_capacity < cap) {
    mem_free(lu->rowfile_index);
    mem_free(lu->rowfile_value);
    lu->l_index = nullptr;
    lu->l_value = nullptr;
    lu->rowfile_capacity = 0;
    lu->rowfile_index = mem_alloc_n<int32_t>(static_cast<size_t>(cap) + 1);
    lu->rowfile_value = mem_alloc_n<double>(static_cast<size_t>(cap));
    if (!lu->rowfile_index || !lu->rowfile_value) {
      mem_free(lu->rowfile_index);
      mem_free(lu->rowfile_value);
      return ZLV_ERR_NO_MEMORY;
    }
    lu->rowfile_capacity = cap;
  }
  cap = lu->rowfile_capacity;
  lu->l_index = lu->rowfile_index;
  lu->l_value = lu->rowfile_value;
  lu->l_top = cap - 1;
  lu->rowfile_index[cap] = -1;

  // Rows in row order, each with its header, without gaps.
  int p = 0;
  for (int i = 0; i < m; ++i) {
    e->row_act[i] = lu->urow_count[i];
    lu->rowfile_index[p] = lu->urow_count[i] > 0 ? i : -1;
    lu->urow_begin[i] = p + 1;
    p += 1 + lu->urow_count[i];
    lu->urow_count[i] = 0;
  }
  e->row_fill = p;
  for (int k = 0; k < e->ncols; ++k) {
    const int32_t *rows;
    const double *vals;
    int n = matrix_column(a, e->cols[k], &rows, &vals);
    for (int t = 0; t < n; ++t) {
      int i = rows[t];
      if (!row_takes_part(e, i)) continue;
      int s = lu->urow_begin[i] + lu->urow_count[i]++;
      lu->rowfile_index[s] = k;
      lu->rowfile_value[s] = vals[t];
    }
  }
  int part = 0;
  for (int i = 0; i < m; ++i) {
    if (row_takes_part(e, i))
      ++part;
    else
      e->row_flag[i] = 1;
  }
  e->target = part < e->ncols ? part : e->ncols;
  return 0;
}

// ---- Singleton passes ---------------------------------------------------------

void record_empty_l(LuElim *e, int k) {
  e->lu->l_begin[k] = e->lu->l_top + 1;
  e->lu->l_end[k] = e->lu->l_top + 1;
}

void col_singleton_pass(LuElim *e) {
  LuFactor *lu = e->lu;
  const LuMatrix *a = e->a;
  int qh = 0, qt = 0;
  for (int c = 0; c < e->ncols; ++c)
    if (!e->col_flag[c] && e->col_cnt[c] == 1) e->queue[qt++] = c;
  while (qh < qt) {
    int c = e->queue[qh++];
    if (e->col_flag[c] || e->col_cnt[c] != 1) continue;
    int j = e->cols[c];
    const int32_t *rows;
    const double *vals;
    int n = matrix_column(a, j, &rows, &vals);
    int r = -1;
    double v = 0.0;
    for (int t = 0; t < n; ++t) {
      int i = rows[t];
      if (row_takes_part(e, i) && !e->row_flag[i]) {
        r = i;
        v = vals[t];
        break;
      }
    }
    if (r < 0) continue;
    bool internal = j >= a->first_internal;
    if (!internal && std::fabs(v) < e->abs_tol) continue;
    int k = e->steps++;
    double inv = 1.0 / v;
    lu->inv_pivot[k] = inv;
    // The row loses the pivot (the others keep their order) and becomes a
    // row of U with unit diagonal.
    int b = lu->urow_begin[r], end = b + lu->urow_count[r];
    int w = b;
    for (int q = b; q < end; ++q) {
      int jj = lu->rowfile_index[q];
      if (jj == c) continue;
      lu->rowfile_index[w] = jj;
      lu->rowfile_value[w] = lu->rowfile_value[q] * inv;
      ++w;
      if (!e->col_flag[jj] && --e->col_cnt[jj] == 1) e->queue[qt++] = jj;
    }
    if (w < end) {
      lu->rowfile_index[end - 1] = -1;
      lu->urow_count[r]--;
    }
    row_drop_header_if_empty(lu, r);
    lu->step_col[k] = c;
    lu->step_row[k] = r;
    e->row_flag[r] = 1;
    e->col_flag[c] = 1;
    e->col_cnt[c] = 0;
    record_empty_l(e, k);
  }
}

int row_singleton_pass(LuElim *e) {
  LuFactor *lu = e->lu;
  const LuMatrix *a = e->a;
  int m = e->m;
  int32_t *changed = e->rnext;  // lists are not built yet
  int32_t *changed_list = e->pivrow;
  int nchanged = 0;
  for (int i = 0; i < m; ++i) changed[i] = 0;
  int qh = 0, qt = 0;
  for (int i = 0; i < m; ++i)
    if (!e->row_flag[i] && e->row_act[i] == 1) e->queue[qt++] = i;
  int rc = 0;
  while (qh < qt) {
    int r = e->queue[qh++];
    if (e->row_flag[r]) continue;
    if (e->row_act[r] == 0) {
      if (lu->urow_count[r] > 0) row_free_block(lu, r);
      continue;
    }
    int b = lu->urow_begin[r], end = b + lu->urow_count[r];
    int c = -1;
    double v = 0.0;
    for (int s = b; s < end; ++s) {
      if (!e->col_flag[lu->rowfile_index[s]]) {
        c = lu->rowfile_index[s];
        v = lu->rowfile_value[s];
        break;
      }
    }
    if (c < 0 || std::fabs(v) < e->abs_tol) continue;
    rc = row_ensure_room(e, e->col_cnt[c] - 1);
    if (rc) break;
    int k = e->steps++;
    double inv = 1.0 / v;
    lu->inv_pivot[k] = inv;
    int lend = lu->l_top + 1;
    const int32_t *rows;
    const double *vals;
    int n = matrix_column(a, e->cols[c], &rows, &vals);
    for (int t = 0; t < n; ++t) {
      int i = rows[t];
      if (i == r || !row_takes_part(e, i) || e->row_flag[i]) continue;
      int slot = lu->l_top--;
      lu->rowfile_index[slot] = i;
      lu->rowfile_value[slot] = -vals[t] * inv;
      if (--e->row_act[i] == 1) e->queue[qt++] = i;
      if (!changed[i]) {
        changed[i] = 1;
        changed_list[nchanged++] = i;
      }
    }
    lu->l_begin[k] = lu->l_top + 1;
    lu->l_end[k] = lend;
    row_free_block(lu, r);
    lu->step_row[k] = r;
    lu->step_col[k] = c;
    e->row_flag[r] = 1;
    e->col_flag[c] = 1;
    e->col_cnt[c] = 0;
  }
  // Rows that lost entries drop those in pivoted columns.
  for (int t = 0; t < nchanged; ++t) {
    int i = changed_list[t];
    changed[i] = 0;
    if (e->row_flag[i]) continue;
    int b = lu->urow_begin[i], n = lu->urow_count[i];
    int removed = n - e->row_act[i];
    if (removed <= 0) continue;
    if (removed == 1) {
      for (int s = b; s < b + n; ++s) {
        if (e->col_flag[lu->rowfile_index[s]]) {
          row_remove_at(lu, i, s);
          break;
        }
      }
    } else {
      int w = b;
      for (int s = b; s < b + n; ++s) {
        int jj = lu->rowfile_index[s];
        if (e->col_flag[jj]) continue;
        lu->rowfile_index[w] = jj;
        lu->rowfile_value[w] = lu->rowfile_value[s];
        ++w;
      }
      for (int s = w; s < b + n; ++s) lu->rowfile_index[s] = -1;
      lu->urow_count[i] = w - b;
    }
    row_drop_header_if_empty(lu, i);
  }
  return rc;
}

// ---- Column file and count lists -------------------------------------------

int build_column_file(LuElim *e) {
  LuFactor *lu = e->lu;
  int m = e->m, nmax = e->nmax;
  int64_t x = 0;
  for (int c = 0; c < e->ncols; ++c) e->col_cnt[c] = 0;
  for (int i = 0; i < m; ++i) {
    if (e->row_flag[i]) continue;
    int b = lu->urow_begin[i], n = lu->urow_count[i];
    for (int s = b; s < b + n; ++s) e->col_cnt[lu->rowfile_index[s]]++;
    x += n;
  }
  e->active_nnz = x;
  double slots =
      std::trunc((static_cast<double>(x) + 1.0) * *e->sizing->col_file_factor + (nmax - e->steps));
  if (slots + 5.0 * (nmax + 1.0) + 1.0 > kLuColFileLimit) return ZLV_ERR_NO_MEMORY;
  int64_t cap = static_cast<int64_t>(slots);
  int64_t headers = 0;
  for (int c = 0; c < e->ncols; ++c)
    if (!e->col_flag[c] && e->col_cnt[c] > 0) ++headers;
  if (cap < x + headers) cap = x + headers;
  if (cap < 1) cap = 1;
  e->cfile = mem_alloc_n<int32_t>(static_cast<size_t>(cap));
  if (!e->cfile) return ZLV_ERR_NO_MEMORY;
  e->cfile_cap = static_cast<int32_t>(cap);
  int p = 0;
  for (int c = 0; c < e->ncols; ++c) {
    e->col_beg[c] = 0;
    if (e->col_flag[c] || e->col_cnt[c] == 0) continue;
    e->cfile[p] = c;
    e->col_beg[c] = p + 1;
    p += 1 + e->col_cnt[c];
    e->col_cnt[c] = 0;
  }
  e->col_fill = p;
  for (int i = 0; i < m; ++i) {
    if (e->row_flag[i]) continue;
    int b = lu->urow_begin[i], n = lu->urow_count[i];
    for (int s = b; s < b + n; ++s) {
      int c = lu->rowfile_index[s];
      e->cfile[e->col_beg[c] + e->col_cnt[c]++] = i;
    }
  }

  // Count lists: nodes enter at the front, so a list runs by decreasing index.
  for (int l = 0; l < nmax + 2; ++l) e->rhead[l] = -1;
  for (int l = 0; l < m + 2; ++l) e->chead[l] = -1;
  for (int i = 0; i < m; ++i) {
    e->rlist[i] = -1;
    if (!e->row_flag[i]) list_link(e->rhead, e->rnext, e->rprev, e->rlist, lu->urow_count[i], i);
  }
  for (int c = 0; c < e->ncols; ++c) {
    e->clist[c] = -1;
    if (!e->col_flag[c]) list_link(e->chead, e->cnext, e->cprev, e->clist, e->col_cnt[c], c);
  }
  // The row maximum goes to the front of each row.
  for (int i = 0; i < m; ++i) {
    if (e->row_flag[i] || lu->urow_count[i] < 2) continue;
    int s = row_max_slot(lu, i);
    if (s != lu->urow_begin[i]) row_swap(lu, s, lu->urow_begin[i]);
  }
  return 0;
}

// ---- Markowitz step ------------------------------------------------------------

// Largest magnitude among the entries of a row offered in slot order, with
// its offset from the row's first slot; the first of equal maxima stays.
struct RowMax {
  double mag = -1.0;
  int off = -1;
  // Without a jump: whether an entry beats the maximum is hard to predict.
  void offer(double v, int o) {
    const bool better = v > mag;
    off = better ? o : off;
    mag = better ? v : mag;
  }
};

// The first largest of two sets of entries whose offsets share one order.
inline int first_largest(const RowMax &a, const RowMax &b) {
  if (a.off < 0) return b.off;
  if (b.off < 0) return a.off;
  if (a.mag != b.mag) return a.mag > b.mag ? a.off : b.off;
  return a.off < b.off ? a.off : b.off;
}

// Keeps a largest entry in the first slot of row i after its update, from
// the maxima the update gathered while it walked the row: over the updated
// and new entries (touched) and over the others (untouched).  After a drop or
// a move (full) the row's first largest entry goes first.
void restore_row_max(LuElim *e, int i, bool full, bool first_touched, double old_first_abs,
                     const RowMax &touched, const RowMax &untouched) {
  LuFactor *lu = e->lu;
  int b = lu->urow_begin[i], n = lu->urow_count[i];
  if (n < 2) return;
  int pick = -1;
  if (full) {
    pick = first_largest(touched, untouched);
  } else if (first_touched) {
    if (touched.off >= 0 && touched.mag > old_first_abs - kMaxTolerance)
      pick = touched.off;
    else if (touched.off < 0)
      pick = untouched.off;
    else
      pick = untouched.mag > touched.mag ? untouched.off : touched.off;
  } else if (touched.off >= 0 && touched.mag > std::fabs(lu->rowfile_value[b]) + kMaxTolerance) {
    pick = touched.off;
  }
  if (pick > 0) row_swap(lu, b + pick, b);
}

// Appends the fill-in entry v of row i in column j at the row's end (the
// row has room) and records row i in column j.
inline int add_fill(LuElim *e, int32_t *idx, double *val, int i, int j, double v) {
  LuFactor *lu = e->lu;
  const int q = lu->urow_begin[i] + lu->urow_count[i];
  idx[q] = j;
  val[q] = v;
  lu->urow_count[i]++;
  const int rc = col_add(e, j, i);
  if (rc) return rc;
  e->fill++;
  e->active_nnz++;
  return 0;
}

// Eliminates the pivot column from row i (the lpos-th L entry of step k).
int eliminate_row(LuElim *e, int i, int c, int k, double inv, int lpos, int npiv) {
  LuFactor *lu = e->lu;
  int32_t *idx = lu->rowfile_index;
  double *val = lu->rowfile_value;
  int old_count = lu->urow_count[i];
  int b = lu->urow_begin[i];
  double first_abs = std::fabs(val[b]);

  // a. multiplier and removal of a_ic
  int p = row_find(lu, i, c);
  double aic = val[p];
  double l = -aic * inv;
  int lslot = lu->l_begin[k] + lpos;
  lu->l_index[lslot] = i;
  lu->l_value[lslot] = l;
  bool was_first = p == b;
  row_remove_at(lu, i, p);
  double old_first_abs = was_first ? std::fabs(aic) : first_abs;
  bool first_touched = was_first;

  // b. entries in columns of the pivot row; the maxima for step d are
  // gathered on the way (a removal moves the row's last, not yet visited,
  // entry into the slot, so the walk meets the entries in their final order).
  bool dropped = false;
  int visited = 0;
  RowMax touched, untouched;
  int s = b;
  while (s < b + lu->urow_count[i]) {
    int j = idx[s];
    if (e->col_mark[j] == 1) {
      e->col_mark[j] = 2;
      ++visited;
      if (s == b) first_touched = true;
      double v = val[s] + l * e->cwork[j];
      double a = std::fabs(v);
      if (a < kLuDropTol) {
        row_remove_at(lu, i, s);
        col_remove(e, j, i);
        e->fill--;
        e->active_nnz--;
        dropped = true;
        continue;
      }
      val[s] = v;
      touched.offer(a, s - b);
    } else {
      double a = std::fabs(val[s]);
      untouched.offer(a, s - b);
    }
    ++s;
  }

  // c. fill-in
  int f = npiv - visited;
  bool moved = false;
  if (f == 1) {
    for (int t = 0; t < npiv; ++t) {
      int j = e->pivrow[t];
      if (e->col_mark[j] != 1) continue;
      double v = l * e->cwork[j];
      if (std::fabs(v) >= kLuDropTol) {
        const int off = lu->urow_count[i];
        const int rc = add_fill(e, idx, val, i, j, v);
        if (rc) return rc;
        touched.offer(std::fabs(v), off);
      }
      break;
    }
  } else if (f >= 2) {
    int n = lu->urow_count[i];
    int rc = row_ensure_room(e, 1 + n + f);
    if (rc) return rc;
    idx = lu->rowfile_index;
    val = lu->rowfile_value;
    int ob = lu->urow_begin[i];
    int np = e->row_fill;
    idx[np] = i;
    std::memcpy(idx + np + 1, idx + ob, sizeof(int32_t) * n);
    std::memcpy(val + np + 1, val + ob, sizeof(double) * n);
    for (int q = ob - 1; q < ob + n; ++q) idx[q] = -1;
    lu->urow_begin[i] = np + 1;
    e->row_fill = np + 1 + n + f;
    moved = true;
    for (int t = 0; t < npiv; ++t) {
      int j = e->pivrow[t];
      if (e->col_mark[j] != 1) continue;
      double v = l * e->cwork[j];
      if (std::fabs(v) >= kLuDropTol) {
        const int off = lu->urow_count[i];
        rc = add_fill(e, idx, val, i, j, v);
        if (rc) return rc;
        touched.offer(std::fabs(v), off);
      } else {
        e->row_fill--;
      }
    }
  }

  // d. row maximum
  restore_row_max(e, i, dropped || moved, first_touched, old_first_abs, touched, untouched);
  for (int t = 0; t < npiv; ++t) e->col_mark[e->pivrow[t]] = 1;
  row_drop_header_if_empty(lu, i);

  // Back on its count list (a parked row only when its count changed).
  int cnt = lu->urow_count[i];
  if (e->rlist[i] != row_park_list(e) || cnt != old_count) row_relink(e, i, cnt);
  return 0;
}

int markowitz_step(LuElim *e, int r, int c, int pslot) {
  LuFactor *lu = e->lu;
  int k = e->steps;
  double piv = lu->rowfile_value[pslot];

  // Record the step and reserve its L column below the L store.
  lu->step_col[k] = c;
  lu->step_row[k] = r;
  e->row_flag[r] = 1;
  e->col_flag[c] = 1;
  e->steps = k + 1;
  int nl = e->col_cnt[c] - 1;
  int rc = row_ensure_room(e, nl);
  if (rc) return rc;
  lu->l_end[k] = lu->l_top + 1;
  lu->l_top -= nl;
  lu->l_begin[k] = lu->l_top + 1;
  double inv = 1.0 / piv;
  lu->inv_pivot[k] = inv;

  // The pivot row becomes row k of U.
  list_unlink(e->rhead, e->rnext, e->rprev, e->rlist, r);
  list_unlink(e->chead, e->cnext, e->cprev, e->clist, c);
  e->active_nnz -= lu->urow_count[r] + e->col_cnt[c] - 1;
  pslot = row_find(lu, r, c);
  row_remove_at(lu, r, pslot);
  int b = lu->urow_begin[r], npiv = lu->urow_count[r];
  for (int s = b; s < b + npiv; ++s) {
    int j = lu->rowfile_index[s];
    e->cwork[j] = lu->rowfile_value[s];
    e->col_mark[j] = 1;
    e->pivrow[s - b] = j;
    lu->rowfile_value[s] *= inv;
    col_remove(e, j, r);
  }
  row_drop_header_if_empty(lu, r);

  // The other rows of the pivot column.
  int nrows = 0;
  {
    int cb = e->col_beg[c], cn = e->col_cnt[c];
    for (int q = cb; q < cb + cn; ++q)
      if (e->cfile[q] != r) e->queue[nrows++] = e->cfile[q];
    col_free_block(e, c);
  }
  for (int t = 0; t < nrows; ++t) {
    rc = eliminate_row(e, e->queue[t], c, k, inv, t, npiv);
    if (rc) {
      // The work vector belongs to the factor and must be left all zero.
      for (int q = 0; q < npiv; ++q) e->cwork[e->pivrow[q]] = 0.0;
      return rc;
    }
  }

  // Columns of the pivot row back on their lists.
  for (int t = 0; t < npiv; ++t) {
    int j = e->pivrow[t];
    int cnt = e->col_cnt[j];
    if (e->clist[j] != col_park_list(e) || cnt == 1) col_relink(e, j, cnt);
    if (cnt == 0) col_free_block(e, j);
    e->col_mark[j] = 0;
    e->cwork[j] = 0.0;
  }
  return 0;
}

// Puts every parked row and column back on the list of its count.  Each
// park list is detached first and walked once, so that the walk ends after
// the nodes it held whatever their counts are (a node whose count equals the
// park index would otherwise be relinked at the head for ever).
void unpark_all(LuElim *e) {
  int rp = row_park_list(e), cp = col_park_list(e);
  int i = e->rhead[rp];
  e->rhead[rp] = -1;
  while (i >= 0) {
    int next = e->rnext[i];
    e->rlist[i] = -1;
    list_link(e->rhead, e->rnext, e->rprev, e->rlist, e->lu->urow_count[i], i);
    i = next;
  }
  int c = e->chead[cp];
  e->chead[cp] = -1;
  while (c >= 0) {
    int next = e->cnext[c];
    e->clist[c] = -1;
    list_link(e->chead, e->cnext, e->cprev, e->clist, e->col_cnt[c], c);
    c = next;
  }
}

int markowitz_phase(LuElim *e, bool *dense_switch) {
  *dense_switch = false;
  int rc = 0;
  while (e->steps < e->target) {
    double kk = static_cast<double>(e->m - e->steps);
    if (!e->row_mask &&
        kk * kk * e->lu->dense_density + 1e-10 < static_cast<double>(e->active_nnz)) {
      *dense_switch = true;
      break;
    }
    int r, c, slot;
    rc = lu_pivot_search(e, &r, &c, &slot);
    if (rc) break;
    rc = markowitz_step(e, r, c, slot);
    if (rc) break;
  }
  unpark_all(e);
  return rc;
}

// Flags for the caller: rows (m) and given columns (ncols) with a pivot.
void copy_flags(const LuElim *e, LuFlags *flags) {
  if (!flags) return;
  if (flags->row)
    for (int i = 0; i < e->m; ++i) flags->row[i] = e->row_flag[i] ? 1 : 0;
  if (flags->col)
    for (int c = 0; c < e->ncols; ++c) flags->col[c] = e->col_flag[c] ? 1 : 0;
}

// Releases every array of the factor after running out of memory.
void release_after_no_memory(LuFactor *lu) {
  mem_free(lu->l_moved_index);
  mem_free(lu->l_moved_value);
  lu_upd_resize_entries(&lu->update_file, 0);
  mem_free(lu->ucol_index);
  mem_free(lu->ucol_value);
  mem_free(lu->lrow_index);
  mem_free(lu->lrow_value);
  mem_free(lu->rowfile_index);
  mem_free(lu->rowfile_value);
  lu->l_index = nullptr;
  lu->l_value = nullptr;
  lu->ucol_capacity = 0;
  lu->ucol_limit = 0;
  lu->rowfile_capacity = 0;
  lu->lrow_capacity = 0;
}

}  // namespace

// ---- Row file services ------------------------------------------------------

void elim_compress_rows(LuElim *e) {
  LuFactor *lu = e->lu;
  int32_t *idx = lu->rowfile_index;
  double *val = lu->rowfile_value;
  int w = 0, s = 0, end = e->row_fill;
  while (s < end) {
    int i = idx[s];
    if (i < 0) {
      ++s;
      continue;
    }
    int n = lu->urow_count[i];
    if (s != w) {
      std::memmove(idx + w, idx + s, sizeof(int32_t) * (n + 1));
      std::memmove(val + w + 1, val + s + 1, sizeof(double) * n);
    }
    lu->urow_begin[i] = w + 1;
    w += n + 1;
    s += n + 1;
  }
  for (int q = w; q < end; ++q) idx[q] = -1;
  e->row_fill = w;
}

int elim_resize_rows(LuElim *e, int64_t ncap) {
  LuFactor *lu = e->lu;
  int64_t cap = lu->rowfile_capacity;
  int32_t *idx = mem_realloc_n(lu->rowfile_index, static_cast<size_t>(ncap) + 1);
  if (!idx) return ZLV_ERR_NO_MEMORY;
  lu->rowfile_index = idx;
  lu->l_index = idx;
  double *val = mem_realloc_n(lu->rowfile_value, static_cast<size_t>(ncap));
  if (!val) {
    // The index array keeps its new size; the capacity stays the old one.
    return ZLV_ERR_NO_MEMORY;
  }
  lu->rowfile_value = val;
  lu->l_value = val;
  int64_t delta = ncap - cap;
  int lfirst = lu->l_top + 1;
  int64_t nl = cap - lfirst;
  if (nl > 0) {
    std::memmove(idx + lfirst + delta, idx + lfirst, sizeof(int32_t) * nl);
    std::memmove(val + lfirst + delta, val + lfirst, sizeof(double) * nl);
  }
  lu->l_top += static_cast<int32_t>(delta);
  for (int k = 0; k < e->steps; ++k) {
    lu->l_begin[k] += static_cast<int32_t>(delta);
    lu->l_end[k] += static_cast<int32_t>(delta);
  }
  lu->rowfile_capacity = static_cast<int32_t>(ncap);
  idx[ncap] = -1;
  return 0;
}

int elim_grow_rows(LuElim *e, int64_t needed) {
  int64_t cap = e->lu->rowfile_capacity;
  int64_t ncap = static_cast<int64_t>(cap * 1.3);
  if (ncap < cap + needed) ncap = cap + needed;
  if (ncap > kLuRowFileGrowLimit) ncap = kLuRowFileGrowLimit;
  if (ncap <= cap) return ZLV_ERR_NO_MEMORY;
  int rc = elim_resize_rows(e, ncap);
  if (rc) return rc;
  *e->sizing->row_file_factor *= static_cast<double>(ncap) / (static_cast<double>(cap) + 1.0);
  return 0;
}

// ---- Pivot search ----------------------------------------------------------------

namespace {

// The best pivot offered so far: the least Markowitz count, ties going to
// the larger magnitude.
struct PivotCandidate {
  double count = 1e75;
  double mag = 0.0;
  int row = -1, col = -1, slot = -1;
  void offer(double mc, double v, int i, int c, int s) {
    if (mc < count || (mc == count && v > mag)) {
      count = mc;
      mag = v;
      row = i;
      col = c;
      slot = s;
    }
  }
};

}  // namespace

int lu_pivot_search(LuElim *e, int32_t *prow, int32_t *pcol, int32_t *pslot) {
  LuFactor *lu = e->lu;
  const double *val = lu->rowfile_value;
  const int32_t *idx = lu->rowfile_index;
  double tol = e->abs_tol, u = e->threshold;
  int rpark = row_park_list(e), cpark = col_park_list(e);

  // Column singletons of the nucleus.
  for (int c = e->chead[1]; c >= 0;) {
    int next = e->cnext[c];
    int i = e->cfile[e->col_beg[c]];
    int s = row_find(lu, i, c);
    if (std::fabs(val[s]) > tol) {
      *prow = i;
      *pcol = c;
      *pslot = s;
      return 0;
    }
    col_relink(e, c, cpark);
    c = next;
  }
  // Row singletons.
  for (int i = e->rhead[1]; i >= 0;) {
    int next = e->rnext[i];
    int s = lu->urow_begin[i];
    if (std::fabs(val[s]) > tol) {
      *prow = i;
      *pcol = idx[s];
      *pslot = s;
      return 0;
    }
    row_relink(e, i, rpark);
    i = next;
  }

  PivotCandidate best;
  int examined = 0;
  int jmax = e->nmax < kSearchCountLimit ? e->nmax : kSearchCountLimit;
  for (int j = 2; j <= jmax; ++j) {
    double jm1 = j - 1;
    if (j <= e->m) {
      for (int c = e->chead[j]; c >= 0;) {
        int next = e->cnext[c];
        bool acceptable = false;
        int cb = e->col_beg[c];
        for (int q = cb; q < cb + j; ++q) {
          int i = e->cfile[q];
          int s = row_find(lu, i, c);
          double v = std::fabs(val[s]);
          if (v < u * std::fabs(val[lu->urow_begin[i]])) continue;
          acceptable = true;
          if (v >= tol) best.offer(jm1 * (lu->urow_count[i] - 1), v, i, c, s);
        }
        if (!acceptable) {
          col_relink(e, c, cpark);
        }
        ++examined;
        if (best.count <= jm1 * jm1 || (examined >= 2 && best.row >= 0)) goto found;
        c = next;
      }
    }
    for (int i = e->rhead[j]; i >= 0;) {
      int next = e->rnext[i];
      int b = lu->urow_begin[i];
      double rmax = std::fabs(val[b]);
      bool acceptable = false;
      for (int s = b; s < b + j; ++s) {
        double v = std::fabs(val[s]);
        if (v < u * rmax) continue;
        acceptable = true;
        if (v >= tol) best.offer(jm1 * (e->col_cnt[idx[s]] - 1), v, i, idx[s], s);
      }
      if (!acceptable) {
        row_relink(e, i, rpark);
      }
      ++examined;
      if (best.count <= j * jm1 || (examined >= 2 && best.row >= 0)) goto found;
      i = next;
    }
  }
found:
  if (best.row < 0) return ZLV_ERR_BASIS_SINGULAR;
  *prow = best.row;
  *pcol = best.col;
  *pslot = best.slot;
  return 0;
}

// ---- Driver --------------------------------------------------------------------

int lu_markowitz_run(LuFactor *lu, const LuMatrix *a, const int32_t *cols, int ncols, int mode,
                     const int32_t *row_mask, double threshold, double abs_tol, double *cond_out,
                     LuSizing *sizing, LuFlags *flags) {
  singleton_order_rule(lu);
  lu_reset(lu);
  LuElim e{};
  e.lu = lu;
  e.a = a;
  e.cols = cols;
  e.ncols = ncols;
  e.m = lu->dim;
  e.nmax = ncols > lu->dim ? ncols : lu->dim;
  e.mode = mode;
  e.row_mask = mode == kLuOneShot ? row_mask : nullptr;
  e.threshold = threshold;
  e.abs_tol = abs_tol;
  e.sizing = sizing;

  int rc = alloc_call_arrays(&e);
  if (!rc) rc = setup_row_file(&e);
  if (!rc) {
    if (lu->col_singletons_first) {
      col_singleton_pass(&e);
      lu->col_singleton_steps = e.steps;
      rc = row_singleton_pass(&e);
      lu->row_singleton_steps = e.steps;
    } else {
      rc = row_singleton_pass(&e);
      lu->row_singleton_steps = e.steps;
      if (!rc) col_singleton_pass(&e);
      lu->col_singleton_steps = 0;
    }
  }
  bool dense = false;
  if (!rc && e.steps < e.target) {
    rc = build_column_file(&e);
    if (!rc) rc = markowitz_phase(&e, &dense);
  }
  if (!rc && dense && !e.row_mask && e.steps < e.ncols) rc = lu_dense_factor(&e);
  if (!rc && e.steps < e.target) rc = ZLV_ERR_BASIS_SINGULAR;
  if (e.block) copy_flags(&e, flags);
  mem_free(e.cfile);

  if (mode == kLuRefactor) {
    if (!rc) rc = lu_assemble(&e);
    double q = lu_pivot_ratio(lu, e.steps);
    if (cond_out)
      *cond_out = q;
    else if (lu_growth_too_large(q, threshold))
      rc = kStatusPivotGrowth;
  }
  mem_free_null(&e.block);

  if (rc == 0 && mode == kLuRefactor) {
    lu->valid = 1;
  } else if (rc == ZLV_ERR_BASIS_SINGULAR && mode == kLuOneShot && e.row_mask) {
    lu->valid = 1;
  } else if (rc == ZLV_ERR_NO_MEMORY) {
    release_after_no_memory(lu);
    lu_reset(lu);
  } else {
    lu_reset(lu);
  }
  return rc;
}

// ---- Problem glue ----------------------------------------------------------------

void lu_matrix_of(const Problem *lp, LuMatrix *a) {
  const ProblemData *d = lp->data;
  a->nrows = d->nrows;
  a->first_internal = d->ncols;
  a->first_slack = d->ncols_rng;
  a->beg = d->matbeg;
  a->cnt = d->matcnt;
  a->ind = d->matind;
  a->val = d->matval;
  a->slack_row = d->slackrow;
  a->slack_coef = d->slackcoef;
}

int lu_singleton_order_next(const LuFactor *lu) {
  if (lu->prev_updates == 0 || lu->factor_nnz == 0) return lu->col_singletons_first;
  double g = (static_cast<double>(lu->cur_nnz) + lu->dim - lu->factor_nnz) / lu->factor_nnz /
             lu->prev_updates;
  if (lu->col_singletons_first == 1 && g < 0.000075) return 0;
  if (lu->col_singletons_first == 0 && g > 0.00015) return 1;
  return lu->col_singletons_first;
}

void lu_sizing_of(Problem *lp, LuSizing *s) {
  ProblemData *d = lp->data;
  s->row_file_factor = &d->lu_growth_a;
  s->col_file_factor = &d->lu_growth_b;
  s->upd_limit_a = d->upd_limit_a;
  s->upd_limit_b = d->upd_limit_b;
}

int lu_markowitz(Problem *lp, const int32_t *cols, int ncols, int mode, const int32_t *row_mask,
                 double threshold, double abs_tol, double *cond_out, LuFlags *flags) {
  LuMatrix a;
  LuSizing s;
  lu_matrix_of(lp, &a);
  lu_sizing_of(lp, &s);
  return lu_markowitz_run(lp->lu, &a, cols, ncols, mode, row_mask, threshold, abs_tol, cond_out, &s,
                          flags);
}
