// Attaching Q to a problem: loading the caller's arrays, copying into the
// library's, taking over arrays the library made, the empty Q of a problem
// switched to a QP, cloning and freeing.
//
// Every way in ends in ZLVloadquad or ZLVloadqpsep, which test the arrays
// and build the derived parts; the copying functions only make library
// arrays and pass them through qp_load_owned / qp_load_sep_owned.
#include <algorithm>
#include <cstring>
#include <limits>

#include "barrier/qp.h"
#include "barrier/qp_data.h"
#include "env/error.h"
#include "env/mem.h"
#include "env/param.h"
#include "files/model_services.h"
#include "problem/cache.h"
#include "problem/checks.h"
#include "problem/invalidate.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "zolva.h"

namespace {

// Entry checks shared by the loaders: a modifiable problem that is not a MIP
// held in the memory model the call needs (tested first by the copying
// functions, last by the loading ones).
int load_checks(Environment *env, Problem *lp, bool caller_memory) {
  if (!lp_is_valid_in(env, lp)) return ZLV_ERR_NO_PROBLEM;
  const bool wrong_model = (lp_is_caller_memory(lp) != 0) != caller_memory;
  if (!caller_memory && wrong_model) return ZLV_ERR_NOT_FOR_MEMORY_MODEL;
  if (!lp_type_is_modifiable(lp)) return ZLV_ERR_NOT_SINGLE_PROBLEM;
  if (lp_is_mip(lp)) return ZLV_ERR_NOT_FOR_MIP;
  return wrong_model ? ZLV_ERR_NOT_FOR_MEMORY_MODEL : 0;
}

// Every column's segment lies in 0 .. qmatsz and every row index names a
// structural column.  Tested whatever the data-check parameter says: the
// symmetry test and every later change read the arrays through them.
int check_layout(Environment *env, int n, int qmatsz, const int *beg, const int *cnt,
                 const int *ind) {
  for (int j = 0; j < n; ++j) {
    if (beg[j] < 0 || cnt[j] < 0 || static_cast<long>(beg[j]) + cnt[j] > qmatsz)
      return ZLV_ERR_INDEX_RANGE;
  }
  for (int j = 0; j < n; ++j)
    for (int p = beg[j]; p < beg[j] + cnt[j]; ++p)
      if (ind[p] < 0 || ind[p] >= n) return lp_report_index(env, ZLV_ERR_COL_INDEX_RANGE, p);
  return 0;
}

// A fresh QpData with an empty QMatrix of the kind; null without memory.
QpData *qp_data_new(int kind) {
  QpData *qp = mem_calloc_n<QpData>(1);
  QMatrix *q = mem_calloc_n<QMatrix>(1);
  if (!qp || !q) {
    mem_free(qp);
    mem_free(q);
    return nullptr;
  }
  q->kind = kind;
  qp->q = q;
  return qp;
}

// Builds the derived parts of the new Q, hangs it on the problem and scales
// it with the problem; on failure the new record goes again (the data arrays
// stay with whoever owns them).
int attach(Problem *lp, QpData *qp) {
  const ProblemData *d = lp->data;
  QMatrix *q = qp->q;
  int st = qp_check_symmetry(q, d->ncols);
  if (!st) st = qp_index_columns(q, d->ncols, d->ncols_rng, d->colspace, d->objsen);
  if (st) {
    qp_free_matrix(&qp->q, false);
    mem_free(qp);
    return st;
  }
  lp->qp = qp;
  if (lp_is_scaled(lp)) qp_apply_scaling(lp, d->colscale);
  return 0;
}

// The start common to every load: the old Q goes, the change is announced
// and pending additions are merged.
int replace_start(Environment *env, Problem *lp, int kind) {
  qp_free(lp);
  lp_invalidate(env, lp, kind);
  return lp_flush_cache(env, lp);
}

}  // namespace

ZLV_EXPORT int ZLVloadquad(ZLVenv env, ZLVlp lp, int *qmatbeg, int *qmatcnt, int *qmatind,
                           double *qmatval, int qmatsz) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  int st = load_checks(env, lp, true);
  if (!st && (!qmatbeg || !qmatcnt || !qmatind || !qmatval)) st = ZLV_ERR_NULL_POINTER;
  if (!st && qmatsz < 0) st = ZLV_ERR_BAD_ARGUMENT;
  if (st) return error_return(env, st);
  st = replace_start(env, lp, CHG_QUAD_LOAD);
  const ProblemData *d = lp->data;
  const int n = d->ncols;
  if (!st) st = check_layout(env, n, qmatsz, qmatbeg, qmatcnt, qmatind);
  if (!st && lp_data_check_on(env))
    st = lp_check_quad(env, 'c', n, n, qmatbeg, qmatcnt, qmatind, qmatval);
  // A column naming one row twice would make the coefficient ambiguous.
  if (!st) st = lp_matrix_repeats(n, qmatbeg, qmatcnt, 0, qmatind);
  QpData *qp = nullptr;
  if (!st) {
    qp = qp_data_new(kQGeneral);
    if (!qp) st = ZLV_ERR_NO_MEMORY;
  }
  if (!st) {
    QMatrix *q = qp->q;
    q->qmatsz = qmatsz;
    q->qmatbeg = qmatbeg;
    q->qmatcnt = qmatcnt;
    q->qmatind = qmatind;
    q->qmatval = qmatval;
    q->diag = mem_alloc_n<double>(static_cast<size_t>(std::max(d->colspace, n)));
    if (q->diag) {
      st = attach(lp, qp);
    } else {
      st = ZLV_ERR_NO_MEMORY;
      qp_free_matrix(&qp->q, false);
      mem_free(qp);
    }
  }
  qp_set_probtype(lp);
  return error_return(env, st);
}

ZLV_EXPORT int ZLVloadqpsep(ZLVenv env, ZLVlp lp, double *qsepvec) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  int st = load_checks(env, lp, true);
  if (!st && !qsepvec) st = ZLV_ERR_NULL_POINTER;
  if (st) return error_return(env, st);
  st = replace_start(env, lp, CHG_QPSEP_LOAD);
  if (!st && lp_data_check_on(env)) st = lp_check_numbers(env, lp->data->ncols, qsepvec);
  QpData *qp = nullptr;
  if (!st) {
    qp = qp_data_new(kQSeparable);
    if (!qp) st = ZLV_ERR_NO_MEMORY;
  }
  if (!st) {
    QMatrix *q = qp->q;
    q->qmatsz = lp->data->colspace;
    q->qmatval = q->diag = qsepvec;
    st = attach(lp, qp);
  }
  qp_set_probtype(lp);
  return error_return(env, st);
}

int qp_load_owned(Environment *env, Problem *lp, int **qmatbeg, int **qmatcnt, int **qmatind,
                  double **qmatval, int qmatsz) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  int st = load_checks(env, lp, false);
  // Pending additions are merged, and the old Q freed, while the problem
  // still owns its arrays.
  if (!st) st = lp_flush_cache(env, lp);
  if (st) return st;
  qp_free(lp);
  lp->memmodel = kMemCaller;
  st = ZLVloadquad(env, lp, *qmatbeg, *qmatcnt, *qmatind, *qmatval, qmatsz);
  lp->memmodel = kMemOwned;
  if (st) return -st;
  *qmatbeg = *qmatcnt = *qmatind = nullptr;
  *qmatval = nullptr;
  return 0;
}

int qp_load_sep_owned(Environment *env, Problem *lp, double **diagonal) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  int st = load_checks(env, lp, false);
  if (!st) st = lp_flush_cache(env, lp);
  if (st) return st;
  qp_free(lp);
  lp->memmodel = kMemCaller;
  st = ZLVloadqpsep(env, lp, *diagonal);
  lp->memmodel = kMemOwned;
  if (st) return -st;
  *diagonal = nullptr;
  return 0;
}

ZLV_EXPORT int ZLVcopyquad(ZLVenv env, ZLVlp lp, const int *qmatbeg, const int *qmatcnt,
                           const int *qmatind, const double *qmatval) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  int st = load_checks(env, lp, false);
  if (!st && (!qmatbeg || !qmatcnt || !qmatind || !qmatval)) st = ZLV_ERR_NULL_POINTER;
  if (st) return error_return(env, st);
  st = replace_start(env, lp, CHG_QUAD_LOAD);
  const ProblemData *d = lp->data;
  const int n = d->ncols;
  if (!st && lp_data_check_on(env))
    st = lp_check_quad(env, 'c', n, n, qmatbeg, qmatcnt, qmatind, qmatval);
  // The entries are copied to the positions they hold, so the arrays must
  // reach the furthest end of any column, not just the last one's.
  long space = std::max(param_current_int(env, ZLV_PARAM_QP_NZ_SPACE, 0), 0);
  for (int j = 0; j < n && !st; ++j) {
    if (qmatbeg[j] < 0 || qmatcnt[j] < 0) st = ZLV_ERR_INDEX_RANGE;
    space = std::max(space, static_cast<long>(qmatbeg[j]) + std::max(qmatcnt[j], 0));
  }
  if (!st && space > std::numeric_limits<int>::max()) st = ZLV_ERR_INDEX_RANGE;
  const size_t cols = static_cast<size_t>(std::max(d->colspace, n));
  int *beg = nullptr, *cnt = nullptr, *ind = nullptr;
  double *val = nullptr;
  if (!st) {
    beg = mem_calloc_n<int>(cols);
    cnt = mem_calloc_n<int>(cols);
    ind = mem_calloc_n<int>(static_cast<size_t>(space));
    val = mem_calloc_n<double>(static_cast<size_t>(space));
    if (!beg || !cnt || !ind || !val) st = ZLV_ERR_NO_MEMORY;
  }
  if (!st) {
    std::memcpy(beg, qmatbeg, static_cast<size_t>(n) * sizeof(int));
    std::memcpy(cnt, qmatcnt, static_cast<size_t>(n) * sizeof(int));
    for (int j = 0; j < n; ++j) {
      std::memcpy(ind + beg[j], qmatind + beg[j], static_cast<size_t>(cnt[j]) * sizeof(int));
      std::memcpy(val + beg[j], qmatval + beg[j], static_cast<size_t>(cnt[j]) * sizeof(double));
    }
    // Columns past the last ones start where the entries end (appended
    // columns do the same).
    for (size_t j = static_cast<size_t>(n); j < cols; ++j) beg[j] = static_cast<int>(space);
    st = qp_load_owned(env, lp, &beg, &cnt, &ind, &val, static_cast<int>(space));
  }
  mem_free(beg);
  mem_free(cnt);
  mem_free(ind);
  mem_free(val);
  qp_set_probtype(lp);
  return error_return(env, st);
}

ZLV_EXPORT int ZLVcopyqpsep(ZLVenv env, ZLVlp lp, const double *qsepvec) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  int st = load_checks(env, lp, false);
  if (!st && !qsepvec) st = ZLV_ERR_NULL_POINTER;
  if (st) return error_return(env, st);
  st = replace_start(env, lp, CHG_QPSEP_LOAD);
  const ProblemData *d = lp->data;
  if (!st && lp_data_check_on(env)) st = lp_check_numbers(env, d->ncols, qsepvec);
  double *diag = nullptr;
  if (!st) {
    diag = mem_calloc_n<double>(static_cast<size_t>(std::max(d->colspace, d->ncols)));
    if (!diag) st = ZLV_ERR_NO_MEMORY;
  }
  if (!st) {
    std::memcpy(diag, qsepvec, static_cast<size_t>(d->ncols) * sizeof(double));
    st = qp_load_sep_owned(env, lp, &diag);
  }
  mem_free(diag);
  qp_set_probtype(lp);
  return error_return(env, st);
}

int qp_create_empty(Environment *env, Problem *lp) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  if (!lp_is_valid_in(env, lp)) return ZLV_ERR_NO_PROBLEM;
  if (lp_is_caller_memory(lp)) return ZLV_ERR_NOT_FOR_MEMORY_MODEL;
  const ProblemData *d = lp->data;
  const size_t cols = static_cast<size_t>(std::max(d->colspace, d->ncols));
  const int space = std::max(param_current_int(env, ZLV_PARAM_QP_NZ_SPACE, 0), 0);
  QpData *qp = qp_data_new(kQGeneral);
  QMatrix *q = qp ? qp->q : nullptr;
  if (q) {
    q->qmatsz = space;
    q->qmatbeg = mem_calloc_n<int>(cols);
    q->qmatcnt = mem_calloc_n<int>(cols);
    q->qmatind = mem_calloc_n<int>(static_cast<size_t>(space));
    q->qmatval = mem_calloc_n<double>(static_cast<size_t>(space));
    q->diag = mem_alloc_n<double>(cols);
  }
  int st = (q && q->qmatbeg && q->qmatcnt && q->qmatind && q->qmatval && q->diag)
               ? qp_index_columns(q, d->ncols, d->ncols_rng, d->colspace, d->objsen)
               : ZLV_ERR_NO_MEMORY;
  if (st) {
    if (qp) qp_free_matrix(&qp->q, true);
    mem_free(qp);
    return st;
  }
  qp_free(lp);
  lp->qp = qp;
  return 0;
}

namespace {

// No factor can exist before the factorization code is wired in.
QFactorFree g_factor_free = nullptr;

}  // namespace

void qp_factor_free_register(QFactorFree free_routine) { g_factor_free = free_routine; }

void qp_factor_release(QFactor **factor_p) {
  if (g_factor_free) g_factor_free(factor_p);
  *factor_p = nullptr;
}

void qp_free(Problem *lp) {
  if (!lp_has_qp_record(lp)) return;
  QpData *qp = lp->qp;
  qp_factor_release(&qp->factor);
  qp_free_matrix(&qp->q, lp->memmodel == kMemOwned);
  mem_free(lp->qp);
}

void qp_set_probtype(Problem *lp) {
  if (lp_is_valid(lp)) lp->probtype = lp->qp ? ZLV_PROB_QP : ZLV_PROB_LP;
}

int qp_clone(Environment *env, Problem *clone, Problem *source) {
  const QMatrix *q = qp_matrix(source);
  if (!q) return 0;
  // The stored (scaled) values go over as they are: the clone receives the
  // source's scaling afterwards and removes it together with the matrix's.
  if (q->kind == kQSeparable) return -ZLVcopyqpsep(env, clone, q->qmatval);
  return -ZLVcopyquad(env, clone, q->qmatbeg, q->qmatcnt, q->qmatind, q->qmatval);
}

int qp_is_diagonal(const Problem *lp) {
  const QMatrix *q = qp_matrix(lp);
  return !q || q->kind != kQGeneral;
}

void qp_get_diagonal(const Problem *lp, double *diag) {
  const QMatrix *q = qp_matrix(lp);
  if (!q) return;
  const ProblemData *d = lp->data;
  for (int j = 0; j < d->ncols_rng; ++j) diag[j] = j < d->ncols ? q->diag[j] : 0.0;
}

void qp_multiply(const Problem *lp, const double *x, double *qx, char *marks) {
  const QMatrix *q = qp_matrix(lp);
  const int n = lp->data->ncols;
  for (int j = 0; j < n; ++j) {
    qx[j] = 0.0;
    if (marks) marks[j] = 0;
  }
  if (!q) return;
  // Stored values are q(i, j) / (S(i) S(j)); the caller's (Qx)_i is
  // S(i) times the sum of the stored q(i, j) S(j) x_j.
  for (int j = 0; j < n; ++j) {
    const double sx = qp_col_scale(lp, j) * x[j];
    if (q->kind == kQSeparable) {
      if (q->qmatval[j] != 0.0 && marks) marks[j] = 1;
      qx[j] += q->qmatval[j] * sx;
      continue;
    }
    const int end = q->qmatbeg[j] + q->qmatcnt[j];
    if (marks && q->qmatcnt[j] > 0) marks[j] = 1;
    for (int p = q->qmatbeg[j]; p < end; ++p) qx[q->qmatind[p]] += q->qmatval[p] * sx;
  }
  for (int j = 0; j < n; ++j) qx[j] *= qp_col_scale(lp, j);
}

void qp_view(const Problem *lp, QView *view) {
  *view = QView{};
  const QMatrix *q = qp_matrix(lp);
  if (!q) return;
  view->nonzeros = q->qmatsz;
  view->general = q->kind != kQSeparable;
  view->begin = q->qmatbeg;
  view->count = q->qmatcnt;
  view->index = q->qmatind;
  view->value = q->qmatval;
}
