// Building and freeing the search's row-wise copy of the matrix.
#include "cuts/rowwise.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "env/error.h"
#include "env/mem.h"
#include "mip/mip_data.h"
#include "presolve/record.h"
#include "problem/problem.h"
#include "search/core/search.h"

namespace {

// Group of a column in a row: binaries, general integers, the rest.
int group_of(const char *ctype, int j) {
  // Without column types every column falls in group 2, whose entries rowwise_order_row leaves in
  // their incoming order.
  if (!ctype) return 2;
  return ctype[j] == 'B' ? 0 : ctype[j] == 'I' ? 1 : 2;
}

// Sizes come from matcnt and column ends from matbeg + matcnt, because columns may have free
// places between them, as matrix_reserve_column leaves. On a failed allocation the arrays already
// obtained stay attached to w.
int build_rows(const ProblemData *d, SearchRowwise *w) {
  const int m = d->nrows, n = d->ncols;
  int nz = 0;
  for (int j = 0; j < n; ++j) nz += d->matcnt[j];
  std::vector<int> colend(static_cast<size_t>(n) + 1), len(static_cast<size_t>(m) + 1);
  for (int j = 0; j < n; ++j) colend[j] = d->matbeg[j] + d->matcnt[j];
  w->beg = mem_alloc_n<int>(static_cast<size_t>(m) + 1);
  w->end = mem_alloc_n<int>(static_cast<size_t>(m) + 1);
  w->ind = mem_alloc_n<int>(static_cast<size_t>(nz));
  w->val = mem_alloc_n<double>(static_cast<size_t>(nz));
  if (!w->beg || !w->end || !w->ind || !w->val) return ZLV_ERR_NO_MEMORY;
  pre_sparse_transpose(m, n, len.data(), d->matbeg, colend.data(), d->matind, d->matval, w->beg,
                       w->end, w->ind, w->val, kRowwiseDropTol);
  for (int r = 0; r < m; ++r)
    rowwise_order_row(w->end[r] - w->beg[r], w->ind + w->beg[r], w->val + w->beg[r], d->ctype);
  return 0;
}

// Keeps only the nonzero costs, multiplied by the objective sense and, when present, the column
// scale: objsen -1, cost 3 and scale 2 store -6. Entries are appended at obj_count, so it must be
// 0 on entry; rowwise_free_arrays resets it.
int build_objective(const ProblemData *d, SearchRowwise *w) {
  const int n = d->ncols;
  int count = 0;
  for (int j = 0; j < n; ++j) count += d->obj[j] != 0.0;
  w->obj_ind = mem_alloc_n<int>(static_cast<size_t>(count));
  w->obj_val = mem_alloc_n<double>(static_cast<size_t>(count));
  if (!w->obj_ind || !w->obj_val) return ZLV_ERR_NO_MEMORY;
  const double sense = d->objsen;
  for (int j = 0; j < n; ++j) {
    if (d->obj[j] == 0.0) continue;
    w->obj_ind[w->obj_count] = j;
    w->obj_val[w->obj_count++] = sense * d->obj[j] * (d->colscale ? d->colscale[j] : 1.0);
  }
  w->obj_const = sense * d->objoffset;
  return 0;
}

}  // namespace

// Sorts an index permutation, then applies it to ind and val alike so the pairs stay matched.
// Binaries with 2 and -5, an integer with 3 and a continuous column with 7 come out as -5, 2, 3,
// 7.
void rowwise_order_row(int count, int *ind, double *val, const char *ctype) {
  std::vector<int> order(static_cast<size_t>(count));
  for (int k = 0; k < count; ++k) order[k] = k;
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const int ga = group_of(ctype, ind[a]), gb = group_of(ctype, ind[b]);
    if (ga != gb) return ga < gb;
    // Equal magnitudes and group 2 entries compare as equivalent, so the stable sort keeps their
    // order.
    return ga < 2 && std::fabs(val[a]) > std::fabs(val[b]);
  });
  std::vector<int> i2(static_cast<size_t>(count));
  std::vector<double> v2(static_cast<size_t>(count));
  for (int k = 0; k < count; ++k) {
    i2[k] = ind[order[k]];
    v2[k] = val[order[k]];
  }
  std::copy(i2.begin(), i2.end(), ind);
  std::copy(v2.begin(), v2.end(), val);
}

// The SearchRowwise record itself survives for the next build.
void rowwise_free_arrays(SearchState *state) {
  SearchRowwise *w = state->rowwise;
  if (!w) return;
  mem_free(w->beg);
  mem_free(w->end);
  mem_free(w->ind);
  mem_free(w->val);
  mem_free(w->obj_ind);
  mem_free(w->obj_val);
  w->obj_count = 0;
}

// Pointers into the previous arrays do not outlive this call.
int rowwise_build(Environment *, Problem *lp, SearchState *state) {
  if (!state->rowwise) {
    // Zeroed, so the first rowwise_free_arrays meets no uninitialised pointers.
    state->rowwise = mem_calloc_n<SearchRowwise>(1);
    if (!state->rowwise) return ZLV_ERR_NO_MEMORY;
  }
  rowwise_free_arrays(state);
  SearchRowwise *w = state->rowwise;
  const ProblemData *d = lp->data;
  w->rows = d->nrows;
  const int st = build_rows(d, w);
  return st ? st : build_objective(d, w);
}
