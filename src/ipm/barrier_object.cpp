// The barrier's work object: creation, binding to the problem it is cached
// on, and freeing.  Binding copies the problem's data the run works on
// (objective, right-hand sides, senses, matrix, bounds and their kinds) into
// arrays the object owns; every change of the problem frees the object (the
// problem's invalidation calls barrier_free_cached), so that the copies
// never outlive the data they were made from.
#include "ipm/barrier_object.h"

#include <algorithm>

#include "barrier/barrier_param.h"
#include "chol/chol_factor.h"
#include "env/error.h"
#include "env/mem.h"
#include "ipm/barrier_bounds.h"
#include "ipm/barrier_point.h"
#include "ipm/dense_columns.h"
#include "ipm/problem_scaling.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "qp/qp.h"

namespace {

// The diagonal of Q for a QP whose Q is diagonal, refreshed on every bind.
// The iterations know Q only through its diagonal: a Q with off-diagonal
// entries (not made separable by presolve) is refused rather than solved
// without them.
int bind_qp_diagonal(BarrierProblem *bp, Problem *lp) {
  if (lp_is_qp(lp) && !qp_is_diagonal(lp)) return ZLV_ERR_NOT_FOR_QP;
  const bool diagonal = lp_is_qp(lp);
  if (!diagonal) {
    mem_free(bp->qdiag);
    return 0;
  }
  if (!bp->qdiag) {
    bp->qdiag = mem_calloc_n<double>(static_cast<size_t>(lp->data->ncols_rng));
    if (!bp->qdiag) return ZLV_ERR_NO_MEMORY;
  }
  qp_get_diagonal(lp, bp->qdiag);
  return 0;
}

// The term regularization/2 |x|^2 of a regularized run (see
// BarrierSolveInput), added to the Q diagonal once the problem is scaled
// (so that the scaling of an LP is the one it gets in a plain run): column
// j's entry grows by regularization col_scale[j]^2, under the objective
// sense.  0 or ZLV_ERR_NO_MEMORY.
int add_regularization(BarrierProblem *bp, double regularization) {
  if (regularization == 0.0) return 0;
  if (!bp->qdiag) {
    bp->qdiag = mem_calloc_n<double>(static_cast<size_t>(bp->cols));
    if (!bp->qdiag) return ZLV_ERR_NO_MEMORY;
  }
  for (int j = 0; j < bp->cols; ++j) {
    const double c = bp->col_scale ? bp->col_scale[j] : 1.0;
    bp->qdiag[j] += bp->objsense * regularization * c * c;
  }
  return 0;
}

// The copies of d's data the run works on, packed column after column:
// 0 or ZLV_ERR_NO_MEMORY.
int copy_problem_data(BarrierProblem *bp, const ProblemData *d) {
  const int m = d->nrows, n = d->ncols_rng;
  size_t nonzeros = 0;
  for (int j = 0; j < n; ++j) nonzeros += static_cast<size_t>(d->matcnt[j]);
  const size_t un = static_cast<size_t>(n), um = static_cast<size_t>(m);
  mem_free(bp->own_doubles);
  mem_free(bp->own_ints);
  mem_free(bp->sense);
  bp->own_doubles = mem_alloc_n<double>(3 * un + um + nonzeros);
  bp->own_ints = mem_alloc_n<int>(5 * un + nonzeros);
  bp->sense = mem_alloc_n<char>(um);
  if (!bp->own_doubles || !bp->own_ints || !bp->sense) return ZLV_ERR_NO_MEMORY;
  bp->obj = bp->own_doubles;
  bp->lb = bp->obj + n;
  bp->ub = bp->lb + n;
  bp->rhs = bp->ub + n;
  bp->matval = bp->rhs + m;
  bp->matbeg = bp->own_ints;
  bp->matcnt = bp->matbeg + n;
  bp->matend = bp->matcnt + n;
  bp->lower_kind = bp->matend + n;
  bp->upper_kind = bp->lower_kind + n;
  bp->matind = bp->upper_kind + n;
  std::copy(d->obj, d->obj + n, bp->obj);
  std::copy(d->lb, d->lb + n, bp->lb);
  std::copy(d->ub, d->ub + n, bp->ub);
  std::copy(d->lbkind, d->lbkind + n, bp->lower_kind);
  std::copy(d->ubkind, d->ubkind + n, bp->upper_kind);
  std::copy(d->rhs, d->rhs + m, bp->rhs);
  std::copy(d->sense, d->sense + m, bp->sense);
  int at = 0;
  for (int j = 0; j < n; ++j) {
    const int first = d->matbeg[j], count = d->matcnt[j];
    bp->matbeg[j] = at;
    bp->matcnt[j] = count;
    std::copy(d->matind + first, d->matind + first + count, bp->matind + at);
    std::copy(d->matval + first, d->matval + first + count, bp->matval + at);
    at += count;
    bp->matend[j] = at;
  }
  return 0;
}

}  // namespace

int barrier_bind_problem(BarrierObject *object, Problem *lp) {
  object->bound = lp;
  lp->barrier = object;
  BarrierProblem *bp = object->problem;
  const ProblemData *d = lp->data;
  bp->rows = d->nrows;
  bp->objsense = d->objsen;
  bp->objoffset = d->objoffset;
  bp->structural_cols = d->ncols;
  bp->cols = d->ncols_rng;
  const int status = copy_problem_data(bp, d);
  return status != 0 ? status : bind_qp_diagonal(bp, lp);
}

void barrier_unbind_problem(BarrierObject *object) {
  if (object->bound && object->bound->barrier == object) object->bound->barrier = nullptr;
  object->bound = nullptr;
}

BarrierObject *barrier_object_create(Environment *env, Problem *lp, int *status,
                                     double regularization) {
  *status = 0;
  BarrierObject *object = mem_calloc_n<BarrierObject>(1);
  if (object) object->problem = mem_calloc_n<BarrierProblem>(1);
  if (!object || !object->problem) {
    mem_free(object);
    *status = ZLV_ERR_NO_MEMORY;
    return nullptr;
  }
  int st = barrier_bind_problem(object, lp);
  if (st == 0) st = barrier_problem_scale(object->problem, run_barrier(env)->scale_any_qp != 0);
  if (st == 0) st = add_regularization(object->problem, regularization);
  if (st == 0) st = barrier_bounds_prepare(env, object->problem, 1);
  if (st != 0) {
    barrier_object_free(&object);
    *status = st;
  }
  return object;
}

void barrier_object_free(BarrierObject **object_p) {
  BarrierObject *object = *object_p;
  *object_p = nullptr;
  if (!object) return;
  const int rows = object->problem ? object->problem->rows : 0;
  iter_state_free(&object->state);
  five_array_record_free(&object->point);
  cholfactor_free(&object->factor, rows);
  dense_columns_free(&object->dense);
  row_permutation_free(&object->permutation);
  barrier_problem_free(&object->problem);
  barrier_unbind_problem(object);
  mem_free(object);
}

void barrier_free_cached(Problem *lp) {
  if (!lp_is_valid(lp) || !lp->barrier) return;
  BarrierObject *object = lp->barrier;
  lp->barrier = nullptr;
  barrier_object_free(&object);
}

void barrier_problem_free(BarrierProblem **problem_p) {
  BarrierProblem *bp = *problem_p;
  if (!bp) return;
  barrier_problem_scale_free(bp);
  mem_free(bp->own_doubles);
  mem_free(bp->own_ints);
  mem_free(bp->sense);
  mem_free(bp->free_list);
  mem_free(bp->dense_mark);
  mem_free(bp->unit_col);
  mem_free(bp->qdiag);
  row_copy_free(&bp->rowcopy);
  mem_free(*problem_p);
}

// ---- Row copy and permutation ------------------------------------------------------

void row_copy_free(RowCopy **rowcopy_p) {
  RowCopy *rc = *rowcopy_p;
  if (!rc) return;
  mem_free(rc->row_start);
  mem_free(rc->column);
  mem_free(rc->position);
  mem_free(rc->value);
  mem_free(rc->unit_row);
  mem_free(*rowcopy_p);
}

int row_copy_create(BarrierObject *object) {
  BarrierProblem *bp = object->problem;
  const size_t m = static_cast<size_t>(bp->rows);
  const size_t nz = static_cast<size_t>(bp->nonzeros);
  row_copy_free(&bp->rowcopy);
  RowCopy *rc = mem_calloc_n<RowCopy>(1);
  if (!rc) return ZLV_ERR_NO_MEMORY;
  rc->row_start = mem_alloc_n<int>(m + 1);
  rc->column = mem_alloc_n<int>(nz);
  rc->position = mem_alloc_n<int>(nz);
  rc->value = mem_alloc_n<double>(nz);
  rc->unit_row = mem_alloc_n<int>(m);
  if (!rc->row_start || !rc->column || !rc->position || !rc->value || !rc->unit_row) {
    row_copy_free(&rc);
    return ZLV_ERR_NO_MEMORY;
  }
  bp->rowcopy = rc;
  return 0;
}

void row_permutation_free(RowPermutation **permutation_p) {
  RowPermutation *p = *permutation_p;
  if (!p) return;
  mem_free(p->perm);
  mem_free(p->inverse);
  mem_free(*permutation_p);
}

int row_permutation_create(BarrierObject *object, int d) {
  row_permutation_free(&object->permutation);
  RowPermutation *p = mem_calloc_n<RowPermutation>(1);
  if (!p) return ZLV_ERR_NO_MEMORY;
  p->perm = mem_alloc_n<int>(static_cast<size_t>(d));
  p->inverse = mem_alloc_n<int>(static_cast<size_t>(d));
  if (!p->perm || !p->inverse) {
    row_permutation_free(&p);
    return ZLV_ERR_NO_MEMORY;
  }
  object->permutation = p;
  return 0;
}
