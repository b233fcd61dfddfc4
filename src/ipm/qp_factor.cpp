// The positive-semidefinite test of Q and the factor record it leaves for
// the QP presolve.
#include "ipm/qp_factor.h"

#include <algorithm>
#include <cmath>

#include "chol/chol_factor.h"
#include "chol/chol_numeric.h"
#include "chol/chol_panel.h"
#include "chol/chol_symbolic.h"
#include "chol/chol_workspace.h"
#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "ipm/factor_controls.h"
#include "ipm/normal_order.h"
#include "order/order.h"
#include "order/order_graph.h"
#include "presolve/model_hooks.h"
#include "problem/problem.h"
#include "qp/qp_data.h"
#include "zolva.h"

namespace {

// v with Lᵀv = e_j: v_j = 1 and, from column j - 1 down, v_i = -Σ l_ri v_r
// over the rows r > i of column i (v is 0 past j).  Then the pivot of
// column j is vᵀ(σQ)v.
void pivot_direction(const QFactorContext *context, int j, double *v, int *rows, double *values) {
  std::fill(v, v + context->record->n, 0.0);
  v[j] = 1.0;
  for (int i = j - 1; i >= 0; --i) {
    int count = qp_factor_column(context, i, rows, values);
    double sum = 0.0;
    for (int t = 1; t < count; ++t) sum += values[t] * v[rows[t]];
    v[i] = -sum;
  }
}

// vᵀ(σQ)v, v indexed by factor position.
double q_curvature(const QFactorContext *context, const double *v) {
  const QMatrix *q = context->qp->q;
  const QFactor *rec = context->record;
  double sum = 0.0;
  for (int k = 0; k < rec->n; ++k) {
    if (v[k] == 0.0) continue;
    int col = q->qcols[rec->perm[k]];
    double row = 0.0;
    for (int e = q->qmatbeg[col]; e < q->qmatbeg[col] + q->qmatcnt[col]; ++e) {
      int vertex = q->qindex[q->qmatind[e]];
      if (vertex >= 0) row += q->qmatval[e] * v[rec->inverse[vertex]];
    }
    sum += v[k] * context->sense * row;
  }
  return sum;
}

// Whether the negative pivot d of column j proves σ·Q indefinite: the
// curvature of σQ along the direction of the pivot is below
// -kQCurvatureTolerance·(Σ|v_i|·sqrt(q_ii))².  A pivot within its own
// diagonal's tolerance passes without the direction (the bound is at
// least q_jj, since v_j = 1).
bool pivot_proves_indefinite(const QFactorContext *context, int j, double d, double *v,
                             int *rows, double *values) {
  const double *diagonal = context->record->factor->diagonal;
  if (-d <= kQCurvatureTolerance * diagonal[j]) return false;
  pivot_direction(context, j, v, rows, values);
  double size = 0.0;
  for (int i = 0; i <= j; ++i) size += std::fabs(v[i]) * std::sqrt(diagonal[i]);
  return q_curvature(context, v) < -kQCurvatureTolerance * size * size;
}

// 0 when no negative pivot of the finished factor proves σ·Q indefinite,
// else ZLV_ERR_Q_NOT_PSD (or ZLV_ERR_NO_MEMORY).
int check_negative_pivots(QFactorContext *context) {
  const QFactor *rec = context->record;
  size_t un = static_cast<size_t>(std::max(rec->n, 1));
  auto *v = mem_calloc_n<double>(un);
  auto *values = mem_calloc_n<double>(un);
  auto *rows = mem_calloc_n<int>(un);
  int status = v && values && rows ? 0 : ZLV_ERR_NO_MEMORY;
  for (int j = 0; j < rec->n && !status; ++j) {
    double d = rec->factor->pivots[j];
    if (d < 0.0 && pivot_proves_indefinite(context, j, d, v, rows, values)) {
      status = ZLV_ERR_Q_NOT_PSD;
    }
  }
  mem_free(v);
  mem_free(values);
  mem_free(rows);
  return status;
}

// Order, structure and numeric factor of σ·Q into the allocated record.
int factor_steps(Environment *env, QpData *qp, int objsen) {
  QFactor *rec = qp->factor;
  const QMatrix *q = qp->q;
  int n = rec->n;
  // The factor of Q is always built in memory.
  CholControls controls = factor_controls_of_run(env);
  controls.out_of_core = 0;
  int status = cholfactor_create(&rec->factor, n, controls.threads, controls);
  if (status) return status;
  QOrderingContext order{n, q->qmatbeg, q->qmatcnt, q->qmatind, q->qcols, q->qindex};
  status = ordering_q(env, ordering_controls_of_run(env), &order, rec->perm);
  if (status) return status;
  for (int k = 0; k < n; ++k) rec->inverse[rec->perm[k]] = k;
  QPattern pattern{q->qmatbeg, q->qmatcnt, q->qmatind, q->qcols, q->qindex};
  status = symbolic_factor_q(env, rec->factor, n, &pattern, rec->perm, rec->inverse);
  if (status) return status;
  QFactorContext context{qp, rec, static_cast<double>(objsen)};
  FactorRecord record{rec->factor, &context, context.sense, qp_load_column};
  status = qp_check_psd(env, &context);
  if (status) return status;
  status = numeric_factor_start(&record, rec->marks);
  if (status) return status;
  status = check_negative_pivots(&context);
  if (status) return status;
  return qp_factor_rank(&context);
}

}  // namespace

int qp_factor_alloc(QpData *qp) {
  qp_factor_free(&qp->factor);
  auto *rec = mem_calloc_n<QFactor>(1);
  if (!rec) return ZLV_ERR_NO_MEMORY;
  qp->factor = rec;
  int n = qp->q->nqcols;
  size_t un = static_cast<size_t>(std::max(n, 1));
  rec->n = n;
  rec->column_significant = mem_calloc_n<int>(un);
  rec->perm = mem_calloc_n<int>(un);
  rec->inverse = mem_calloc_n<int>(un);
  rec->marks = mem_calloc_n<int>(un);
  if (!rec->column_significant || !rec->perm || !rec->inverse || !rec->marks) {
    qp_factor_free(&qp->factor);
    return ZLV_ERR_NO_MEMORY;
  }
  return 0;
}

void qp_factor_free(QFactor **factor_p) {
  if (!factor_p || !*factor_p) return;
  QFactor *rec = *factor_p;
  cholfactor_free(&rec->factor, rec->n);
  mem_free(rec->column_significant);
  mem_free(rec->perm);
  mem_free(rec->inverse);
  mem_free(rec->marks);
  mem_free(rec);
  *factor_p = nullptr;
}

int qp_factor_q(Environment *env, QpData *qp, int objsen) {
  int status = qp_factor_alloc(qp);
  if (status) return status;
  return factor_steps(env, qp, objsen);
}

void qp_load_column(const FactorRecord *record, int k, double *work) {
  const auto *context = static_cast<const QFactorContext *>(record->source);
  const QMatrix *q = context->qp->q;
  const QFactor *rec = context->record;
  int col = q->qcols[rec->perm[k]];
  work[k] = 0.0;
  for (int e = q->qmatbeg[col]; e < q->qmatbeg[col] + q->qmatcnt[col]; ++e) {
    int vertex = q->qindex[q->qmatind[e]];
    if (vertex < 0) continue;
    int position = rec->inverse[vertex];
    if (position >= k) work[position] += record->multiplier * q->qmatval[e];
  }
}

int qp_check_psd(Environment *env, QFactorContext *context) {
  QFactor *rec = context->record;
  CholFactor *f = rec->factor;
  int n = rec->n;
  auto *work = mem_calloc_n<double>(static_cast<size_t>(std::max(n, 1)));
  if (!work) return ZLV_ERR_NO_MEMORY;
  FactorRecord record{f, context, context->sense, qp_load_column};
  int bad = 0;
  for (int k = 0; k < n; ++k) {
    std::fill(work, work + n, 0.0);
    qp_load_column(&record, k, work);
    f->diagonal[k] = work[k];
    if (!(work[k] > 0.0)) ++bad;
  }
  mem_free(work);
  if (bad == 0) return 0;
  ZLVmsg(env->error_channel, error_format(env, ZLV_ERR_Q_BAD_DIAGONAL), bad);
  return -ZLV_ERR_Q_BAD_DIAGONAL;
}

int qp_factor_column(const QFactorContext *context, int k, int *rows, double *values) {
  return factor_column_extract(context->record->factor->workspace->record, k, rows, values);
}

// A kept factor column k becomes the row sqrt(d)·(column k of L)ᵀ x = y_k of
// the separable form: the pivot stands for the entry of y_k, and every
// entry of L (its unit diagonal included) counts when sqrt(d) times it is
// above kQSignificance.  A column whose pivot is negative or whose square
// root is not above kQSignificance is marked zero instead.
int qp_factor_rank(QFactorContext *context) {
  QFactor *rec = context->record;
  int n = rec->n;
  rec->significant = 0;
  std::fill(rec->column_significant, rec->column_significant + n, 0);
  auto *rows = mem_calloc_n<int>(static_cast<size_t>(std::max(n, 1)));
  auto *values = mem_calloc_n<double>(static_cast<size_t>(std::max(n, 1)));
  int status = rows && values ? 0 : ZLV_ERR_NO_MEMORY;
  for (int k = 0; k < n && !status; ++k) {
    if (rec->marks[k]) continue;
    int count = qp_factor_column(context, k, rows, values);
    double d = values[0];
    double root = d > 0.0 ? std::sqrt(d) : 0.0;
    if (d < 0.0 || !(root > kQSignificance)) {
      rec->marks[k] = 2;
      continue;
    }
    ++rec->column_significant[rec->perm[k]];
    ++rec->significant;
    for (int t = 0; t < count; ++t) {
      double l = t == 0 ? 1.0 : values[t];
      if (std::fabs(root * l) <= kQSignificance) continue;
      ++rec->column_significant[rec->perm[rows[t]]];
      ++rec->significant;
    }
  }
  mem_free(rows);
  mem_free(values);
  return status;
}

namespace {

QpData *qp_of(const Problem *lp) { return qp_matrix(lp) ? lp->qp : nullptr; }

int presolve_factor(Environment *env, Problem *lp, int objsen) {
  QpData *qp = qp_of(lp);
  if (!qp) return ZLV_ERR_NOT_QUADRATIC_PROGRAM;
  int status = qp_factor_q(env, qp, objsen);
  if (status) qp_factor_free(&qp->factor);
  return status;
}

void presolve_view(const Problem *lp, PresolveQFactor *view) {
  *view = PresolveQFactor{};
  QpData *qp = qp_of(lp);
  if (!qp || !qp->factor || !qp->factor->factor) return;
  const QFactor *rec = qp->factor;
  *view = {rec->n, qp->q->qcols, rec->perm, rec->marks, rec->significant, rec->factor->nonzeros};
}

int presolve_column(const Problem *lp, int k, int *rows, double *values) {
  QpData *qp = qp_of(lp);
  QFactorContext context{qp, qp->factor, 1.0};
  return qp_factor_column(&context, k, rows, values);
}

void presolve_release(Problem *lp) {
  if (QpData *qp = qp_of(lp)) qp_factor_free(&qp->factor);
}

}  // namespace

void qp_factor_register() {
  qp_factor_free_register(qp_factor_free);
  pre_qfactor_hooks_register({presolve_factor, presolve_view, presolve_column, presolve_release});
}
