// Attaching Q to a problem: loading the caller's arrays, copying into the
// library's, taking over arrays the library made, the empty Q of a problem
// switched to a QP, cloning and freeing.
//
// Every way in ends in load_general or load_separable, which test the new
// arrays and build the derived parts; the copying functions only make
// library arrays first.  The new Q is tested whole (layout, values,
// symmetry, signs) before it replaces the old one, so a refused Q leaves the
// problem, its Q and its type as they were.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "env/error.h"
#include "env/mem.h"
#include "env/param.h"
#include "problem/cache.h"
#include "problem/checks.h"
#include "problem/invalidate.h"
#include "problem/problem.h"
#include "problem/scaled_values.h"
#include "problem/valid.h"
#include "qp/qp.h"
#include "qp/qp_data.h"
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

// The values the columns' segments hold are finite (layout checked).
int check_column_values(Environment *env, int n, const int *beg, const int *cnt,
                        const double *val) {
  int st = 0;
  for (int j = 0; j < n && !st; ++j) st = qp_check_finite(env, beg[j], beg[j] + cnt[j], val);
  return st;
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

// Frees a new record that was not attached (its data arrays stay with
// whoever owns them).
void discard(QpData *qp) {
  if (!qp) return;
  qp_free_matrix(&qp->q, false);
  mem_free(qp);
}

// How a new Q is tested: a diagonal one for the sign the objective sense
// asks of it (ZLV_ERR_SEPARABLE_OBJECTIVE_INDEFINITE), as every load, copy
// and reader does, or not, for the copy of a problem's own Q into its
// clone: the changes of a coefficient or of the sense may have left it
// with a value of the wrong sign, which the clone keeps as its source does
// (the barrier refuses both when they are solved).
enum class Signs { kTested, kKept };

// Builds the derived parts of the new Q and tests it; only when it passes
// does it replace the old Q (announced as change kind), and it is scaled
// with the problem and makes it a QP.  A refused Q leaves the problem as it
// was: the old Q, its type (a zeroed QP stays one) and its solution.
int replace(Environment *env, Problem *lp, QpData *qp, int kind, Signs signs) {
  const ProblemData *d = lp->data;
  QMatrix *q = qp->q;
  int st = qp_check_symmetry(q, d->ncols);
  if (!st) st = qp_index_columns(q, d->ncols, d->ncols_rng, d->colspace);
  if (!st && signs == Signs::kTested) st = qp_check_signs(q, d->objsen);
  if (st) {
    discard(qp);
    return st;
  }
  qp_free(lp);
  lp_invalidate(env, lp, kind);
  lp->qp = qp;
  if (lp_is_scaled(lp)) {
    if (qp_scaling_is_exact(lp, d->colscale)) {
      qp_apply_scaling(lp, d->colscale);
    } else {
      // The problem's scaling would not give the new Q back: the problem is
      // unscaled before the new Q joins it.
      lp->qp = nullptr;
      lp_unscale_for_values(env, lp);
      lp->qp = qp;
    }
  }
  qp_set_probtype(lp);
  return 0;
}

// Column-wise Q in arrays the new record takes over.
struct GeneralArrays {
  int *beg, *cnt, *ind;
  double *val;
  int size;  // entries of ind and val
};

// Tests a general Q (the data check only when data_check) and puts it in
// place of the old one; pending additions are merged already.  0 or a
// status (negated when printed).
int load_general(Environment *env, Problem *lp, const GeneralArrays &a, bool data_check,
                 Signs signs = Signs::kTested) {
  const ProblemData *d = lp->data;
  const int n = d->ncols;
  int st = check_layout(env, n, a.size, a.beg, a.cnt, a.ind);
  if (!st && data_check) st = lp_check_quad(env, 'c', n, n, a.beg, a.cnt, a.ind, a.val);
  // A column naming one row twice would make the coefficient ambiguous.
  if (!st) st = lp_matrix_repeats(n, a.beg, a.cnt, 0, a.ind);
  if (!st) st = check_column_values(env, n, a.beg, a.cnt, a.val);
  if (st) return st;
  QpData *qp = qp_data_new(kQGeneral);
  QMatrix *q = qp ? qp->q : nullptr;
  if (q) {
    q->qmatsz = a.size;
    q->qmatbeg = a.beg;
    q->qmatcnt = a.cnt;
    q->qmatind = a.ind;
    q->qmatval = a.val;
    q->diag = mem_alloc_n<double>(static_cast<size_t>(std::max(d->colspace, n)));
  }
  if (!q || !q->diag) {
    discard(qp);
    return ZLV_ERR_NO_MEMORY;
  }
  return replace(env, lp, qp, CHG_QUAD_LOAD, signs);
}

// The same for a separable Q: one diagonal value per column of the column
// space.
int load_separable(Environment *env, Problem *lp, double *diagonal,
                   Signs signs = Signs::kTested) {
  int st = qp_check_finite(env, 0, lp->data->ncols, diagonal);
  QpData *qp = st ? nullptr : qp_data_new(kQSeparable);
  if (!st && !qp) st = ZLV_ERR_NO_MEMORY;
  if (st) return st;
  QMatrix *q = qp->q;
  q->qmatsz = lp->data->colspace;
  q->qmatval = q->diag = diagonal;
  return replace(env, lp, qp, CHG_QPSEP_LOAD, signs);
}

// The start common to the library-owned loads: entry checks, pending
// additions merged.
int owned_start(Environment *env, Problem *lp) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  const int st = load_checks(env, lp, false);
  return st ? st : lp_flush_cache(env, lp);
}

// Grows a library array of `have` entries to the column space (new entries
// fill), so that the per-column arrays a reader sized by its own count hold
// every column the problem has room for.
template <class T>
bool grow_to_columns(const Problem *lp, T **a, int have, T fill) {
  const int want = std::max(lp->data->colspace, lp->data->ncols);
  if (have >= want) return true;
  if (!mem_grow_n(a, static_cast<size_t>(want))) return false;
  std::fill(*a + std::max(have, 0), *a + want, fill);
  return true;
}

}  // namespace

int qp_check_finite(Environment *env, int first, int end, const double *values) {
  for (int p = first; p < end; ++p)
    if (!std::isfinite(values[p])) return lp_report_index(env, ZLV_ERR_NAN_ENTRY, p);
  return 0;
}

ZLV_EXPORT int ZLVloadquad(ZLVenv env, ZLVlp lp, int *qmatbeg, int *qmatcnt, int *qmatind,
                           double *qmatval, int qmatsz) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  int st = load_checks(env, lp, true);
  if (!st && (!qmatbeg || !qmatcnt || !qmatind || !qmatval)) st = ZLV_ERR_NULL_POINTER;
  if (!st && qmatsz < 0) st = ZLV_ERR_BAD_ARGUMENT;
  if (!st) st = lp_flush_cache(env, lp);
  if (!st)
    st = load_general(env, lp, {qmatbeg, qmatcnt, qmatind, qmatval, qmatsz}, lp_data_check_on(env));
  return error_return(env, st);
}

ZLV_EXPORT int ZLVloadqpsep(ZLVenv env, ZLVlp lp, double *qsepvec) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  int st = load_checks(env, lp, true);
  if (!st && !qsepvec) st = ZLV_ERR_NULL_POINTER;
  if (!st) st = lp_flush_cache(env, lp);
  if (!st) st = load_separable(env, lp, qsepvec);
  return error_return(env, st);
}

int qp_load_owned(Environment *env, Problem *lp, int **qmatbeg, int **qmatcnt, int **qmatind,
                  double **qmatval, int qmatsz, int columns) {
  int st = owned_start(env, lp);
  if (!st && !(grow_to_columns(lp, qmatbeg, columns, 0) &&
                grow_to_columns(lp, qmatcnt, columns, 0)))
    st = ZLV_ERR_NO_MEMORY;
  if (!st)
    st = load_general(env, lp, {*qmatbeg, *qmatcnt, *qmatind, *qmatval, qmatsz},
                      lp_data_check_on(env));
  if (st) return st;
  *qmatbeg = *qmatcnt = *qmatind = nullptr;
  *qmatval = nullptr;
  return 0;
}

int qp_load_sep_owned(Environment *env, Problem *lp, double **diagonal, int columns) {
  int st = owned_start(env, lp);
  if (!st && !grow_to_columns(lp, diagonal, columns, 0.0)) st = ZLV_ERR_NO_MEMORY;
  if (!st) st = load_separable(env, lp, *diagonal);
  if (st) return st;
  *diagonal = nullptr;
  return 0;
}

namespace {

// ZLVcopyquad's body, with the sign test as asked.
int copy_quad(Environment *env, Problem *lp, const int *qmatbeg, const int *qmatcnt,
              const int *qmatind, const double *qmatval, Signs signs) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  int st = load_checks(env, lp, false);
  if (!st && (!qmatbeg || !qmatcnt || !qmatind || !qmatval)) st = ZLV_ERR_NULL_POINTER;
  if (!st) st = lp_flush_cache(env, lp);
  if (st) return error_return(env, st);
  const ProblemData *d = lp->data;
  const int n = d->ncols;
  const bool data_check = lp_data_check_on(env);
  if (data_check) st = lp_check_quad(env, 'c', n, n, qmatbeg, qmatcnt, qmatind, qmatval);
  // The entries are copied to the positions they hold, so the arrays must
  // reach the furthest end of any column, not just the last one's.
  long space = std::max(param_current_int(env, ZLV_PARAM_QP_NZ_SPACE, 0), 0);
  for (int j = 0; j < n && !st; ++j) {
    if (qmatbeg[j] < 0 || qmatcnt[j] < 0) st = ZLV_ERR_INDEX_RANGE;
    space = std::max(space, static_cast<long>(qmatbeg[j]) + std::max(qmatcnt[j], 0));
  }
  if (!st && space > std::numeric_limits<int>::max()) st = ZLV_ERR_INDEX_RANGE;
  const size_t cols = static_cast<size_t>(std::max(d->colspace, n));
  GeneralArrays a{};
  if (!st) {
    a.beg = mem_calloc_n<int>(cols);
    a.cnt = mem_calloc_n<int>(cols);
    a.ind = mem_calloc_n<int>(static_cast<size_t>(space));
    a.val = mem_calloc_n<double>(static_cast<size_t>(space));
    a.size = static_cast<int>(space);
    if (!a.beg || !a.cnt || !a.ind || !a.val) st = ZLV_ERR_NO_MEMORY;
  }
  if (!st) {
    std::memcpy(a.beg, qmatbeg, static_cast<size_t>(n) * sizeof(int));
    std::memcpy(a.cnt, qmatcnt, static_cast<size_t>(n) * sizeof(int));
    for (int j = 0; j < n; ++j) {
      std::memcpy(a.ind + a.beg[j], qmatind + a.beg[j],
                  static_cast<size_t>(a.cnt[j]) * sizeof(int));
      std::memcpy(a.val + a.beg[j], qmatval + a.beg[j],
                  static_cast<size_t>(a.cnt[j]) * sizeof(double));
    }
    // Columns past the last ones start where the entries end (appended
    // columns do the same).
    for (size_t j = static_cast<size_t>(n); j < cols; ++j) a.beg[j] = a.size;
    // The caller's arrays passed the data check already.
    st = load_general(env, lp, a, false, signs);
    if (!st) a = GeneralArrays{};
  }
  mem_free(a.beg);
  mem_free(a.cnt);
  mem_free(a.ind);
  mem_free(a.val);
  return error_return(env, st);
}

// ZLVcopyqpsep's body, with the sign test as asked.
int copy_qpsep(Environment *env, Problem *lp, const double *qsepvec, Signs signs) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  int st = load_checks(env, lp, false);
  if (!st && !qsepvec) st = ZLV_ERR_NULL_POINTER;
  if (!st) st = lp_flush_cache(env, lp);
  const ProblemData *d = st ? nullptr : lp->data;
  double *diag = nullptr;
  if (!st) {
    diag = mem_calloc_n<double>(static_cast<size_t>(std::max(d->colspace, d->ncols)));
    if (!diag) st = ZLV_ERR_NO_MEMORY;
  }
  if (!st) {
    std::memcpy(diag, qsepvec, static_cast<size_t>(d->ncols) * sizeof(double));
    st = load_separable(env, lp, diag, signs);
    if (!st) diag = nullptr;
  }
  mem_free(diag);
  return error_return(env, st);
}

}  // namespace

ZLV_EXPORT int ZLVcopyquad(ZLVenv env, ZLVlp lp, const int *qmatbeg, const int *qmatcnt,
                           const int *qmatind, const double *qmatval) {
  return copy_quad(env, lp, qmatbeg, qmatcnt, qmatind, qmatval, Signs::kTested);
}

ZLV_EXPORT int ZLVcopyqpsep(ZLVenv env, ZLVlp lp, const double *qsepvec) {
  return copy_qpsep(env, lp, qsepvec, Signs::kTested);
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
               ? qp_index_columns(q, d->ncols, d->ncols_rng, d->colspace)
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

// Only an LP or a QP (zeroed or not) follows its Q: a MIP or one of its
// views that a call refused keeps its type.
void qp_set_probtype(Problem *lp) {
  if (!lp_is_valid(lp)) return;
  const int t = lp->probtype;
  if (t == ZLV_PROB_LP || t == ZLV_PROB_QP || t == ZLV_PROB_ZEROED_QP)
    lp->probtype = lp->qp ? ZLV_PROB_QP : ZLV_PROB_LP;
}

int qp_clone(Environment *env, Problem *clone, Problem *source) {
  const QMatrix *q = qp_matrix(source);
  if (!q) return 0;
  // The stored (scaled) values go over as they are: the clone receives the
  // source's scaling afterwards and removes it together with the matrix's.
  // The clone keeps Q as the source holds it, whatever its signs, and a
  // zeroed QP stays one (the load makes the clone a QP).
  const int st = q->kind == kQSeparable
                     ? -copy_qpsep(env, clone, q->qmatval, Signs::kKept)
                     : -copy_quad(env, clone, q->qmatbeg, q->qmatcnt, q->qmatind, q->qmatval,
                                  Signs::kKept);
  if (!st && source->probtype == ZLV_PROB_ZEROED_QP) clone->probtype = ZLV_PROB_ZEROED_QP;
  return st;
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

namespace {

// out = Q x (or |Q| |x| when sizes) over the structural columns in the
// caller's units; marks as qp_multiply.
void multiply_each(const Problem *lp, const double *x, double *out, char *marks, bool sizes) {
  const QMatrix *q = qp_matrix(lp);
  const int n = lp->data->ncols;
  for (int j = 0; j < n; ++j) {
    out[j] = 0.0;
    if (marks) marks[j] = 0;
  }
  if (!q) return;
  auto term = [sizes](double v, double sx) { return sizes ? std::fabs(v * sx) : v * sx; };
  // Stored values are q(i, j) / (S(i) S(j)); the caller's (Qx)_i is
  // S(i) times the sum of the stored q(i, j) S(j) x_j.
  for (int j = 0; j < n; ++j) {
    const double sx = qp_col_scale(lp, j) * x[j];
    if (q->kind == kQSeparable) {
      if (q->qmatval[j] != 0.0 && marks) marks[j] = 1;
      out[j] += term(q->qmatval[j], sx);
      continue;
    }
    const int end = q->qmatbeg[j] + q->qmatcnt[j];
    if (marks && q->qmatcnt[j] > 0) marks[j] = 1;
    for (int p = q->qmatbeg[j]; p < end; ++p) out[q->qmatind[p]] += term(q->qmatval[p], sx);
  }
  for (int j = 0; j < n; ++j) out[j] *= qp_col_scale(lp, j);
}

}  // namespace

void qp_multiply(const Problem *lp, const double *x, double *qx, char *marks) {
  multiply_each(lp, x, qx, marks, false);
}

void qp_multiply_sizes(const Problem *lp, const double *x, double *sizes) {
  multiply_each(lp, x, sizes, nullptr, true);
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
