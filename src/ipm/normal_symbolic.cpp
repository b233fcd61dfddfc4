// The normal matrix as the Cholesky factor's source: the pattern of its
// columns (the rows sharing a sparse column of A, then the dense positions),
// the problem's rows renumbered to the amalgamation's order, the work of
// forming its columns, and the row copy's values freed out of core.
#include <algorithm>

#include "barrier/barrier_permute.h"
#include "barrier/barrier_records.h"
#include "chol/chol_symbolic.h"
#include "env/mem.h"
#include "ipm/normal_factor.h"
#include "zolva.h"

namespace {

bool is_sparse(const BarrierProblem *p, int c) { return !(p->dense_mark && p->dense_mark[c]); }

// Rows r > i sharing a sparse column of A with row i: in each column the
// rows after row i's entry (columns sorted ascending); then the dense
// positions of row i's entries in dense columns.
void normal_pattern_column(const void *data, int i, const int *, const int *, CholRowSet *set) {
  const auto *o = static_cast<const BarrierObject *>(data);
  const BarrierProblem *p = o->problem;
  const RowCopy *rc = p->rowcopy;
  for (int e = rc->row_start[i]; e < rc->row_start[i + 1]; ++e) {
    int c = rc->column[e];
    if (!is_sparse(p, c)) continue;
    int end = p->matbeg[c] + p->matcnt[c];
    for (int q = rc->position[e] + 1; q < end; ++q) cholrowset_add(set, p->matind[q]);
  }
  const DenseColumns *d = o->dense;
  if (!d || d->count == 0) return;
  for (int e = d->row_start[i]; e < d->row_start[i + 1]; ++e)
    cholrowset_add(set, p->rows + d->column_number[e]);
}

// Renumbers the problem's rows: the row at old position order[j] becomes
// row j (j < rows), in the matrix, the right-hand sides and the senses.
// The dense positions keep the last places, so the first rows of the
// order are the problem's rows.
int normal_renumber(void *data, const int *order) {
  auto *o = static_cast<BarrierObject *>(data);
  BarrierProblem *p = o->problem;
  if (p->rows == 0) return 0;
  int *inverse = mem_alloc_n<int>(static_cast<size_t>(p->rows));
  double *work = nullptr;
  int status = inverse ? barrier_permute_rows(p, order, inverse, &work) : ZLV_ERR_NO_MEMORY;
  mem_free(inverse);
  mem_free(work);
  if (!status && o->dense && o->dense->count > 0) dense_rows_transpose(p, o->dense);
  return status;
}

// Work of forming A·Aᵀ: the sum over sparse columns of c·(c + 1); and per
// row, 2·(c - p) for the entry at position p of each sparse column (added
// into work, m entries).
double normal_formation_work(const void *data) {
  const BarrierProblem *p = static_cast<const BarrierObject *>(data)->problem;
  double total = 0.0;
  for (int c = 0; c < p->cols; ++c) {
    if (!is_sparse(p, c)) continue;
    double k = p->matcnt[c];
    total += k * (k + 1);
  }
  return total;
}

void normal_formation_by_row(const void *data, double *work) {
  const BarrierProblem *p = static_cast<const BarrierObject *>(data)->problem;
  for (int c = 0; c < p->cols; ++c) {
    if (!is_sparse(p, c)) continue;
    int k = p->matcnt[c];
    const int *rows = p->matind + p->matbeg[c];
    for (int q = 0; q < k; ++q) work[rows[q]] += 2.0 * (k - q);
  }
}

// Out of core the row copy keeps only what the normal matrix can be formed
// from through the column arrays.
void normal_out_of_core_release(void *data) {
  RowCopy *rc = static_cast<BarrierObject *>(data)->problem->rowcopy;
  if (!rc) return;
  mem_free(rc->value);
  mem_free(rc->unit_row);
}

}  // namespace

CholSource normal_matrix_source(BarrierObject *object) {
  const int tail = object->dense ? object->dense->count : 0;
  return CholSource{object,          "Cholesky factor",     tail,
                    normal_pattern_column, normal_renumber, normal_formation_work,
                    normal_formation_by_row, normal_out_of_core_release};
}

void dense_rows_transpose(const BarrierProblem *p, DenseColumns *d) {
  int rows = p->rows + d->count;
  int *start = d->row_start;
  std::fill(start, start + rows + 1, 0);
  for (int j = 0; j < d->count; ++j) {
    int c = d->columns[j];
    for (int q = p->matbeg[c]; q < p->matbeg[c] + p->matcnt[c]; ++q) ++start[p->matind[q] + 1];
  }
  for (int i = 0; i < rows; ++i) start[i + 1] += start[i];
  // Filled from the row starts forwards, then shifted back into place.
  for (int j = 0; j < d->count; ++j) {
    int c = d->columns[j];
    for (int q = p->matbeg[c]; q < p->matbeg[c] + p->matcnt[c]; ++q) {
      int e = start[p->matind[q]]++;
      d->column_number[e] = j;
      d->coef[e] = p->matval[q];
    }
  }
  for (int i = rows; i > 0; --i) start[i] = start[i - 1];
  start[0] = 0;
}

int symbolic_factor_normal(Environment *env, BarrierObject *object) {
  BarrierProblem *p = object->problem;
  DenseColumns *dense = object->dense;
  if (dense && dense->count > 0) dense_rows_transpose(p, dense);
  const CholSource source = normal_matrix_source(object);
  return symbolic_factor(env, object->factor, p->rows + source.tail, object->permutation->perm,
                         object->permutation->inverse, source);
}
