// Dense kernel of the elimination: once the active submatrix is dense it is
// copied into a full row-major array and factored with partial pivoting
// along each row.  The steps go into the same L store, inv_pivot, step
// orders and row file as the sparse steps.
//
// The remainder is Kr rows by Kc columns; with a square basis both equal K.
// A row without an acceptable pivot (a number of at least the tolerance)
// is left unpivoted and does not use up a step or a column, so that the
// later rows can still pivot every column.
#include <cmath>
#include <cstring>

#include "env/error.h"
#include "env/mem.h"
#include "factor/lu_elim.h"
#include "problem/problem.h"
#include "zolva.h"

namespace {

constexpr double kDenseCellLimit = 262499999.0;
constexpr int64_t kDenseGrowLimit = 262500000;

// Room for `need` L and U entries between the fill pointer and the L store:
// compression first, then growth by exactly what is missing.
int dense_room(LuElim *e, int64_t need) {
  LuFactor *lu = e->lu;
  auto room = [&]() { return static_cast<int64_t>(lu->l_top) + 1 - e->row_fill; };
  if (room() >= need) return 0;
  elim_compress_rows(e);
  if (room() >= need) return 0;
  int64_t cap = lu->rowfile_capacity;
  int64_t ncap = cap + (need - room());
  if (ncap >= kDenseGrowLimit) return kStatusDenseNoMemory;
  if (elim_resize_rows(e, ncap)) return kStatusDenseNoMemory;
  if (cap != 0 && ncap > cap && !lu->compressed)
    *e->sizing->row_file_factor *= static_cast<double>(ncap) / static_cast<double>(cap);
  return 0;
}

}  // namespace

int lu_dense_factor(LuElim *e) {
  LuFactor *lu = e->lu;
  const int steps0 = e->steps;

  // Number the remaining rows and columns list by list, count 0 first.
  int32_t *rows = e->queue;
  int32_t *cols = e->pivrow;
  int kr = 0, kc = 0;
  for (int l = 0; l <= e->nmax; ++l)
    for (int i = e->rhead[l]; i >= 0; i = e->rnext[i]) rows[kr++] = i;
  for (int l = 0; l <= e->m; ++l)
    for (int c = e->chead[l]; c >= 0; c = e->cnext[c]) cols[kc++] = c;
  if (kr == 0 || kc == 0) return 0;

  double cells = static_cast<double>(kr) * kc;
  if (cells > kDenseCellLimit) return kStatusDenseNoMemory;
  size_t ncell = static_cast<size_t>(kr) * static_cast<size_t>(kc);
  double *d = nullptr;
  bool own = false;
  if (lu->ucol_value && static_cast<size_t>(lu->ucol_capacity) >= ncell) {
    d = lu->ucol_value;
    std::memset(d, 0, ncell * sizeof(double));
  } else {
    d = static_cast<double *>(mem_calloc(ncell, sizeof(double)));
    if (!d) return kStatusDenseNoMemory;
    own = true;
  }

  // Copy the remaining rows; their blocks in the row file become free.
  for (int q = 0; q < kc; ++q) e->col_mark[cols[q]] = q + 1;
  for (int r = 0; r < kr; ++r) {
    int i = rows[r];
    int b = lu->urow_begin[i], n = lu->urow_count[i];
    double *dr = d + static_cast<size_t>(r) * kc;
    for (int s = b; s < b + n; ++s) dr[e->col_mark[lu->rowfile_index[s]] - 1] = lu->rowfile_value[s];
    if (n > 0) {
      for (int s = b - 1; s < b + n; ++s) lu->rowfile_index[s] = -1;
    }
    lu->urow_count[i] = 0;
  }
  for (int q = 0; q < kc; ++q) e->col_mark[cols[q]] = 0;

  int kmin = kr < kc ? kr : kc;
  int rc = dense_room(e, static_cast<int64_t>(ncell) - kmin);
  if (rc) {
    if (own) mem_free(d);
    return rc;
  }

  int32_t *idx = lu->rowfile_index;
  double *val = lu->rowfile_value;
  int32_t *drow = e->rprev;  // dense row of each dense step
  int64_t nl = 0;
  int p = 0;
  for (int r = 0; r < kr && p < kc; ++r) {
    double *dr = d + static_cast<size_t>(r) * kc;
    // As in the sparse phase, a NaN is never a pivot: the largest number
    // of the row, when it reaches the tolerance.
    int best = -1;
    double bm = 0.0;
    for (int c = p; c < kc; ++c) {
      double v = std::fabs(dr[c]);
      if (v > bm) {
        bm = v;
        best = c;
      }
    }
    if (best < 0 || bm < e->abs_tol) continue;
    int s = steps0 + p;
    int lend = lu->l_top + 1;
    for (int l = r + 1; l < kr; ++l) {
      double a = d[static_cast<size_t>(l) * kc + best];
      if (a == 0.0) continue;
      int slot = lu->l_top--;
      idx[slot] = l;
      val[slot] = -a;
    }
    lu->l_begin[s] = lu->l_top + 1;
    lu->l_end[s] = lend;
    nl += lend - lu->l_begin[s];
    if (best != p) {
      for (int l = 0; l < kr; ++l) {
        double *dl = d + static_cast<size_t>(l) * kc;
        double t = dl[p];
        dl[p] = dl[best];
        dl[best] = t;
      }
      int32_t t = cols[p];
      cols[p] = cols[best];
      cols[best] = t;
    }
    double inv = 1.0 / dr[p];
    lu->inv_pivot[s] = inv;
    for (int c = p + 1; c < kc; ++c) dr[c] *= inv;
    for (int slot = lu->l_begin[s]; slot < lend; ++slot) {
      double *dl = d + static_cast<size_t>(idx[slot]) * kc;
      double v = val[slot];
      dl[p] = 0.0;
      for (int c = p + 1; c < kc; ++c) dl[c] += v * dr[c];
    }
    lu->step_row[s] = rows[r];
    e->row_flag[rows[r]] = 1;
    drow[p] = r;
    ++p;
  }
  const int npiv = p;
  e->steps = steps0 + npiv;

  // Final orders; L entries by row index and as multipliers.
  for (int q = 0; q < npiv; ++q) {
    int s = steps0 + q;
    lu->step_col[s] = cols[q];
    double inv = lu->inv_pivot[s];
    for (int slot = lu->l_begin[s]; slot < lu->l_end[s]; ++slot) {
      idx[slot] = rows[idx[slot]];
      val[slot] *= inv;
    }
  }
  rc = npiv < kmin ? ZLV_ERR_BASIS_SINGULAR : 0;
  if (rc || e->mode == kLuOneShot) {
    for (int q = 0; q < npiv; ++q) e->col_flag[cols[q]] = 1;
    if (own) mem_free(d);
    return rc;
  }

  // U rows of the dense steps at the fill pointer.
  int64_t nu = 0;
  for (int q = 0; q < npiv; ++q) {
    const double *dr = d + static_cast<size_t>(drow[q]) * kc;
    int i = rows[drow[q]];
    int start = e->row_fill;
    lu->urow_begin[i] = start;
    for (int c = q + 1; c < kc; ++c) {
      if (dr[c] == 0.0) continue;
      idx[e->row_fill] = cols[c];
      val[e->row_fill] = dr[c];
      e->row_fill++;
    }
    lu->urow_count[i] = e->row_fill - start;
    nu += lu->urow_count[i];
    e->col_flag[cols[q]] = 1;
  }
  e->fill += nl + nu + npiv - e->active_nnz;
  e->active_nnz = 0;
  if (own) mem_free(d);
  return 0;
}
