// Row vector times the nonbasic matrix through the row-wise copies: pivot
// rows (sparse or dense, whole or block by block), reduced costs through the
// column cache, and the pivot row of the dual simplex into a partitioned
// vector.
#include "simplex/common/pivot_row.h"

#include <cstdint>
#include <cstring>

#include "env/env.h"
#include "env/workvec.h"
#include "factor/lu.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/dual/dual_state.h"
#include "simplex/common/rowwise.h"
#include "simplex/simplex.h"

namespace {

// Above this many touched entries per dimension the sparse routines stop
// keeping a list of the touched columns.
constexpr int kSparseWorkDivisor = 25;
// A marked list is sorted only while 50 x count stays below the dimension.
constexpr int kSortDivisor = 50;
// Entries per run of the cached-column dot products.
constexpr int kCacheRun = 5;

// result = start (or zeros) over n entries.
inline void load_start(int n, double *result, const double *start) {
  if (n <= 0) return;
  if (start)
    std::memcpy(result, start, sizeof(double) * static_cast<size_t>(n));
  else
    std::memset(result, 0, sizeof(double) * static_cast<size_t>(n));
}

// result[ind[p]] -= x * val[p] for p in beg .. end - 1, unrolled by four.
inline void row_subtract(double *result, double x, const int *ind, const double *val, int beg,
                         int end) {
  int p = beg;
  for (; p + 4 <= end; p += 4) {
    result[ind[p]] -= x * val[p];
    result[ind[p + 1]] -= x * val[p + 1];
    result[ind[p + 2]] -= x * val[p + 2];
    result[ind[p + 3]] -= x * val[p + 3];
  }
  for (; p < end; ++p) result[ind[p]] -= x * val[p];
}

// Clears a result whose positions run from start to start + dim - 1: through
// its list when that is short, else over its own range (the whole vector's
// clear for start 0).
void clear_result(WorkVector *r, int start) {
  const int n = r->count;
  if (n == 0) return;
  if (n > 0 && 3 * n < r->dim) {
    for (int k = 0; k < n; ++k) r->values[r->index[k]] = 0.0;
  } else if (r->dim > 0) {
    std::memset(r->values + start, 0, sizeof(double) * static_cast<size_t>(r->dim));
  }
  r->count = 0;
}

enum class RowPath { kSingle, kMarked, kDense };

// The common part of the sparse-result routines: clears r, accumulates
// start 0 - y A and tells which path ran.  kSingle and kMarked leave the list
// built (count set); kDense leaves it to the caller (count 0, not valid).
RowPath accumulate(WorkVector *r, const PackedVector *y, const int *row_beg, const int *row_end,
                   const int *ind, const double *val, int *marks, int start) {
  clear_result(r, start);
  double *x = r->values;
  int *list = r->index;
  const int len = y->length;
  const int *yi = y->index;
  const double *yv = y->values;

  if (len == 1) {
    // One row times -x, listed in row order.
    const int i = yi[0];
    const double a = yv[0];
    int n = 0;
    for (int p = row_beg[i]; p < row_end[i]; ++p) {
      const int j = ind[p];
      x[j] = -a * val[p];
      list[n++] = j;
    }
    r->count = n;
    return RowPath::kSingle;
  }

  // Sparse while the rows' lengths add up to at most D / 25.
  const int64_t limit = r->dim / kSparseWorkDivisor;
  int64_t touched = 0;
  bool sparse = true;
  for (int k = 0; k < len; ++k) {
    const int i = yi[k];
    touched += row_end[i] - row_beg[i];
    if (touched > limit) {
      sparse = false;
      break;
    }
  }

  if (!sparse) {
    for (int k = 0; k < len; ++k) {
      const int i = yi[k];
      row_subtract(x, yv[k], ind, val, row_beg[i], row_end[i]);
    }
    return RowPath::kDense;
  }

  for (int k = 0; k < len; ++k) {
    const int i = yi[k];
    const double a = yv[k];
    for (int p = row_beg[i]; p < row_end[i]; ++p) {
      const int j = ind[p];
      x[j] -= a * val[p];
      marks[j] = 1;
    }
  }
  // Walk the same rows again: each marked column is listed once.
  int n = 0;
  for (int k = 0; k < len; ++k) {
    const int i = yi[k];
    for (int p = row_beg[i]; p < row_end[i]; ++p) {
      const int j = ind[p];
      if (marks[j]) {
        marks[j] = 0;
        list[n++] = j;
      }
    }
  }
  r->count = n;
  return RowPath::kMarked;
}

// Sum over the L cached entries of y(row) x value, in runs of five.
inline double cached_dot(const double *y, const int *rows, const double *vals, int len) {
  double s = 0.0;
  int k = 0;
  for (; k + kCacheRun <= len; k += kCacheRun) {
    s += y[rows[k]] * vals[k] + y[rows[k + 1]] * vals[k + 1] + y[rows[k + 2]] * vals[k + 2] +
         y[rows[k + 3]] * vals[k + 3] + y[rows[k + 4]] * vals[k + 4];
  }
  for (; k < len; ++k) s += y[rows[k]] * vals[k];
  return s;
}

}  // namespace

// ---- Dense results -------------------------------------------------------------

void pivot_row_dense(int n, double *result, const double *start, const PackedVector *y,
                     const int *row_beg, const int *row_end, const int *ind, const double *val) {
  load_start(n, result, start);
  for (int k = 0; k < y->length; ++k) {
    const double a = y->values[k];
    if (a == 0.0) continue;
    const int i = y->index[k];
    row_subtract(result, a, ind, val, row_beg[i], row_end[i]);
  }
}

void rowwise_product_dense(int m, int n, double *result, const double *start, const double *y,
                           const int *row_beg, const int *row_end, const int *ind,
                           const double *val) {
  load_start(n, result, start);
  for (int i = 0; i < m; ++i) {
    if (y[i] == 0.0) continue;
    row_subtract(result, y[i], ind, val, row_beg[i], row_end[i]);
  }
}

void pivot_row_blocks(const PartitionedRowwiseCopy *pc, int n, double *result,
                      const double *start, const PackedVector *y, int *const *row_beg,
                      int *const *row_end, const int *ind, const double *val) {
  load_start(n, result, start);
  for (int h = 0; h < pc->parts; ++h) {
    const int *beg = row_beg[h];
    const int *end = row_end[h];
    for (int k = 0; k < y->length; ++k) {
      const double a = y->values[k];
      if (a == 0.0) continue;
      const int i = y->index[k];
      row_subtract(result, a, ind, val, beg[i], end[i]);
    }
  }
}

void rowwise_product_blocks(int m, const PartitionedRowwiseCopy *pc, int n, double *result,
                            const double *start, const double *y, int *const *row_beg,
                            int *const *row_end, const int *ind, const double *val) {
  load_start(n, result, start);
  for (int h = 0; h < pc->parts; ++h) {
    const int *beg = row_beg[h];
    const int *end = row_end[h];
    for (int i = 0; i < m; ++i) {
      if (y[i] == 0.0) continue;
      row_subtract(result, y[i], ind, val, beg[i], end[i]);
    }
  }
}

// ---- Results with an index list ----------------------------------------------------

void pivot_row_sparse(WorkVector *r, const PackedVector *y, const int *row_beg,
                      const int *row_end, const int *ind, const double *val, int *marks,
                      int scan_start) {
  switch (accumulate(r, y, row_beg, row_end, ind, val, marks, scan_start)) {
    case RowPath::kSingle:
      return;
    case RowPath::kMarked:
      if (static_cast<int64_t>(r->count) * kSortDivisor < r->dim)
        sort_ints(r->count, r->index);
      else
        vec_index_nonzeros_from(r, scan_start);
      return;
    case RowPath::kDense:
      vec_index_nonzeros_scan(r, scan_start);
      return;
  }
}

void pivot_row_sparse_split(int split, WorkVector *r, int *below, const PackedVector *y,
                            const int *row_beg, const int *row_end, const int *ind,
                            const double *val, int *marks) {
  if (accumulate(r, y, row_beg, row_end, ind, val, marks, 0) != RowPath::kDense) {
    *below = -1;
    return;
  }
  // Ascending positions: those below the split come first.
  const double *x = r->values;
  int *list = r->index;
  const int dim = r->dim;
  const int cut = split < 0 ? 0 : (split > dim ? dim : split);
  int n = 0;
  for (int p = 0; p < cut; ++p)
    if (x[p] != 0.0) list[n++] = p;
  *below = n;
  for (int p = cut; p < dim; ++p)
    if (x[p] != 0.0) list[n++] = p;
  r->count = n;
}

void pivot_row_sparse_unsorted(WorkVector *r, const PackedVector *y, const int *row_beg,
                               const int *row_end, const int *ind, const double *val,
                               int *marks) {
  if (accumulate(r, y, row_beg, row_end, ind, val, marks, 0) == RowPath::kDense)
    vec_index_nonzeros_scan(r, 0);
}

// ---- Reduced costs -------------------------------------------------------------

void pivot_row_cache_dj(int nstruct, int n, double *result, const double *start, const double *y,
                        const int *cstat, const ProblemData *data, const int *slack_row,
                        const double *slack_val, const PivotRowCache *cache) {
  load_start(n, result, start);
  // Columns of L entries, slot after slot.
  for (int len = 1; len < cache->max_len; ++len) {
    if (cache->bucket_first[len] < 0) continue;
    const int lo = cache->bucket_slot_lo[len];
    const int hi = cache->bucket_slot_hi[len];
    int64_t pos = cache->bucket_first[len];
    for (int s = lo; s < hi; ++s, pos += len) {
      result[cache->column_of[s]] -= cached_dot(y, cache->rows + pos, cache->vals + pos, len);
    }
  }
  // Long columns from the column-wise matrix; their sign follows the status.
  const int *matbeg = data->matbeg;
  const int *colend = data->colend;
  const int *matind = data->matind;
  const double *matval = data->matval;
  for (int k = 0; k < cache->overflow_count; ++k) {
    const int j = cache->overflow[k];
    double dot = 0.0;
    for (int e = matbeg[j]; e < colend[j]; ++e) dot += y[matind[e]] * matval[e];
    const double p = 0.0 - dot;
    if (cstat[j] == COL_AT_UPPER)
      result[j] -= p;
    else
      result[j] += p;
  }
  for (int j = nstruct; j < n; ++j) result[j] -= y[slack_row[j - nstruct]] * slack_val[j - nstruct];
}

int compute_pivot_row(Problem *lp, double *y, double *dj, const double *costs) {
  const ProblemData *d = lp->data;
  Solution *sol = lp->solution;
  lu_btran(lp->lu, sol->cost_b, y);
  const PivotRowCache *cache = lp->pivrow_cache;
  if (cache && cache->valid) {
    pivot_row_cache_dj(d->ncols_rng, d->ncols_next, dj, costs, y, sol->cstat, d, d->slackrow,
                       d->slackcoef, cache);
    return 0;
  }
  if (!lp->rowwise || !lp->rowwise->valid) {
    const int status = build_rowwise_copy(lp);
    if (status != 0) return status;
  }
  const RowwiseCopy *rc = lp->rowwise;
  rowwise_product_dense(d->nrows, d->ncols_next, dj, costs, y, rc->row_beg, rc->row_end, rc->ind,
                        rc->val);
  return 0;
}

// ---- The dual simplex's pivot row --------------------------------------------------

int pvec_pivot_row(Environment *env, Problem *lp, const PackedVector *row, PartitionedVector *v) {
  int *marks = lp && lp->dual ? lp->dual->work_marks : nullptr;
  if (!marks) return 0;  // nothing to compute with
  const PartitionedRowwiseCopy *pc = lp->rowwise_part;
  if (pc && pc->valid) {
    const int status = pvec_set_parts(v, pc->parts, pc->bounds, env);
    if (status != 0) return status;
    int total = 0;
    for (int h = 0; h < v->part_count; ++h) {
      pvec_clear_part(v, h);
      WorkVector *part = pvec_part(v, h);
      pivot_row_sparse(part, row, pc->row_beg[h], pc->row_end[h], pc->ind, pc->val, marks,
                       pc->bounds[h]);
      total += part->count;
    }
    v->whole.count = total;
    return 0;
  }
  const RowwiseCopy *rc = lp->rowwise;
  if (rc && rc->valid) {
    const int first = 0;
    const int status = pvec_set_parts(v, 1, &first, env);
    if (status != 0) return status;
    pivot_row_sparse(&v->whole, row, rc->row_beg, rc->row_end, rc->ind, rc->val, marks, 0);
  }
  return 0;
}
