// The symbolic factorization's driver for the normal matrix and for Q:
// dense positions last, column structures, amalgamation, the problem's rows
// renumbered to the amalgamation's order, then statistics and storage.
// The run's time is looked at before and after the column structures.
#include <algorithm>

#include "barrier/barrier_param.h"
#include "barrier/barrier_permute.h"
#include "barrier/barrier_records.h"
#include "chol/chol_factor.h"
#include "chol/chol_symbolic.h"
#include "env/mem.h"
#include "zolva.h"

namespace {

// Renumbers the problem's rows: the row at old position order[j] becomes
// row j (j < rows), in the matrix, the right-hand sides and the senses.
int problem_rows_renumber(BarrierProblem *p, const int *order) {
  if (p->rows == 0) return 0;
  int *inverse = mem_alloc_n<int>(static_cast<size_t>(p->rows));
  double *work = nullptr;
  int status = inverse ? barrier_permute_rows(p, order, inverse, &work) : ZLV_ERR_NO_MEMORY;
  mem_free(inverse);
  mem_free(work);
  return status;
}

}  // namespace

void dense_rows_transpose(Environment *, const BarrierProblem *p, DenseColumns *d) {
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

int symbolic_factor(Environment *env, CholFactor *f, DenseColumns *dense, int n, char mode,
                    int *perm, int *inverse, BarrierProblem *problem, const QPattern *q) {
  int k = dense ? dense->count : 0;
  if (k == 0) dense = nullptr;
  for (int j = n - k; j < n; ++j) perm[j] = inverse[j] = j;
  if (run_time_up(env)) return kBarrierTimeUp;
  if (mode == 'b' && dense) dense_rows_transpose(env, problem, dense);
  int status = symbolic_columns(f, dense, n, mode, perm, inverse, problem, q);
  if (status) return status;
  if (run_time_up(env)) return kBarrierTimeUp;
  int *order = mem_alloc_n<int>(static_cast<size_t>(n));
  if (!order) return ZLV_ERR_NO_MEMORY;
  status = supernode_amalgamate(f, perm, inverse, order);
  if (!status && mode == 'b') {
    // The dense positions keep the last places, so the first rows of the
    // order are the problem's rows.
    status = problem_rows_renumber(problem, order);
    if (!status && dense) dense_rows_transpose(env, problem, dense);
  }
  mem_free(order);
  if (status) return status;
  return print_factor_statistics(env, problem, f, mode);
}

int symbolic_factor_normal(Environment *env, BarrierObject *object) {
  BarrierProblem *p = object->problem;
  DenseColumns *dense = object->dense;
  int n = p->rows + (dense ? dense->count : 0);
  return symbolic_factor(env, object->factor, dense, n, 'b', object->permutation->perm,
                         object->permutation->inverse, p, nullptr);
}

int symbolic_factor_q(Environment *env, CholFactor *f, int n, const QPattern *q, int *perm,
                      int *inverse) {
  return symbolic_factor(env, f, nullptr, n, 'q', perm, inverse, nullptr, q);
}
