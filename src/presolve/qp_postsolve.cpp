// The presolved problem of a QP and the way back: the reduced problem
// carries the quadratic diagonal of its columns (a removed column's term
// 1/2 q v² went into the objective offset when it was removed), and the
// solution of the reduced problem is mapped and replayed onto the original
// columns and rows.  The replay is the one of the LP recovery without a
// basis, with the quadratic term q x in the reduced cost of each column a
// record gives back; the objective adds 1/2 xᵀQx to the linear part and the
// reduced costs of the quadratic columns are recomputed from the final x
// and duals.
//
// A Q with off-diagonal entries was made separable by new columns y_k and
// rows y_k = sqrt(d_k) (Lᵀx)_k appended after the original ones; the
// vectors of the replay have room for them, and their values are dropped
// once the original columns and rows are known.
#include <cstring>

#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "presolve/model_hooks.h"
#include "presolve/qp_driver.h"
#include "presolve/qp_pull_back.h"
#include "presolve/record.h"
#include "presolve/reduce.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "problem/start.h"
#include "problem/valid.h"
#include "zolva.h"

namespace {

// The vectors of one recovery: x and dj over the columns (range columns
// and the columns of a separable reformulation included), pi and slack
// over the rows; for the original problem also the quadratic term of each
// column in the replay, Q x and the marks of the columns holding Q.
struct QpVectors {
  double *x = nullptr, *dj = nullptr, *pi = nullptr, *slack = nullptr, *q = nullptr;
  double *qx = nullptr;
  char *qmark = nullptr;
  int *cstat = nullptr, *rstat = nullptr;
  bool alloc(int n, int m, bool original) {
    x = mem_calloc_n<double>(n);
    dj = mem_calloc_n<double>(n);
    pi = mem_calloc_n<double>(m);
    slack = mem_calloc_n<double>(m);
    bool ok = x && dj && pi && slack;
    if (original) {
      q = mem_calloc_n<double>(n);
      qx = mem_calloc_n<double>(n);
      qmark = mem_calloc_n<char>(n);
      cstat = mem_calloc_n<int>(n);
      rstat = mem_calloc_n<int>(m);
      ok = ok && q && qx && qmark && cstat && rstat;
    }
    return ok;
  }
  void release() {
    mem_free(x);
    mem_free(dj);
    mem_free(pi);
    mem_free(slack);
    mem_free(q);
    mem_free(qx);
    mem_free(qmark);
    mem_free(cstat);
    mem_free(rstat);
  }
};

// The quadratic term that the replay adds to the reduced cost of a column
// it brings back is sigma q x.  A diagonal Q gives each original column its
// diagonal in the caller's units (the stored one is scaled like the
// problem: q / s² for a column of scale s).  After a separable
// reformulation the original columns carry no quadratic term in the
// presolved problem; a new column's term is y itself, which sigma q x gives
// with q = sigma.
void replay_diagonal(const Problem *lp, const PresolveRecord *rec, double *q) {
  const ProblemData *d = lp->data;
  if (rec->naux > 0) {
    for (int j = rec->ncols - rec->naux; j < rec->ncols; ++j) q[j] = rec->objsen;
    return;
  }
  pre_model_hooks().qp_get_diagonal(lp, q);
  if (!lp_is_scaled(lp)) return;
  for (int j = 0; j < d->ncols; ++j) q[j] *= d->colscale[j] * d->colscale[j];
}

// The reduced problem's solution mapped onto the original rows and
// columns; false when its vectors cannot be allocated.  A problem that
// holds no solution leaves every value at 0.
bool map_reduced(Environment *env, Problem *red, const int *rowmap, const int *colmap, double sigma,
                 int m, int n, QpVectors &v) {
  QpVectors rv;
  const int rn = red->data->ncols, rm = red->data->nrows;
  if (!rv.alloc(rn, rm, false)) {
    rv.release();
    return false;
  }
  const bool solved = lp_has_barrier_solution_stat(red) || lp_has_simplex_solution_stat(red);
  if (solved && ZLVsolution(env, red, nullptr, nullptr, rv.x, rv.pi, rv.slack, rv.dj) == 0) {
    pre_map_reduced_values(colmap, rowmap, sigma, n, m, v.x, v.pi, v.slack, v.dj, rv.x, rv.pi,
                           rv.slack, rv.dj);
  }
  rv.release();
  return true;
}

double linear_objective(const Problem *lp, const double *x) {
  const ProblemData *d = lp->data;
  const bool scaled = lp_is_scaled(lp);
  double obj = d->objoffset;
  for (int j = 0; j < d->ncols; ++j)
    obj += (scaled ? d->obj[j] * d->colscale[j] : d->obj[j]) * x[j];
  return obj;
}

// dj_j = sigma c_j - sum_i a_ij pi_i + sigma (Qx)_j for every column
// holding Q entries, from the final values.
void quadratic_reduced_costs(const Problem *lp, double sigma, QpVectors &v) {
  const ProblemData *d = lp->data;
  const bool scaled = lp_is_scaled(lp);
  for (int j = 0; j < d->ncols; ++j) {
    if (!v.qmark[j]) continue;
    const double s = scaled ? d->colscale[j] : 1.0;
    double sum = 0.0;
    const int end = d->matbeg[j] + d->matcnt[j];
    for (int p = d->matbeg[j]; p < end; ++p) {
      const int i = d->matind[p];
      sum += d->matval[p] * s * v.pi[i] * (scaled ? d->rowscale[i] : 1.0);
    }
    v.dj[j] = sigma * d->obj[j] * s - sum + sigma * v.qx[j];
  }
}

// Stores the recovered vectors in the Solution in the problem's stored
// form, as the LP recovery does.
void store(Problem *lp, const QpVectors &v, int n, int m) {
  Solution *s = lp->solution;
  const ProblemData *d = lp->data;
  const bool scaled = lp_is_scaled(lp);
  for (int j = 0; s->x && j < n; ++j) s->x[j] = scaled ? v.x[j] * d->colscale[j] : v.x[j];
  for (int j = 0; s->dj && j < n; ++j) s->dj[j] = scaled ? v.dj[j] / d->colscale[j] : v.dj[j];
  for (int i = 0; s->slack && i < m; ++i) {
    s->slack[i] = scaled ? v.slack[i] / d->rowscale[i] : v.slack[i];
  }
  for (int i = 0; s->pi && i < m; ++i) s->pi[i] = scaled ? v.pi[i] * d->rowscale[i] : v.pi[i];
}

}  // namespace

double qp_half_quadratic(const Problem *lp, const double *x, double *qx, char *marks) {
  pre_model_hooks().qp_multiply(lp, x, qx, marks);
  double sum = 0.0;
  for (int j = 0; j < lp->data->ncols; ++j) sum += x[j] * qx[j];
  return 0.5 * sum;
}

int pre_carry_model_data(Environment *env, Problem *lp, Problem *reduced) {
  const PresolveRecord *rec = lp->presolve;
  if (!lp_is_qp(lp) || !rec || !rec->qdiag) return 0;
  // The working copy's diagonal was compacted with its columns: entry k is
  // the diagonal of reduced column k.
  return pre_model_hooks().qp_copy_diagonal(env, reduced, rec->qdiag);
}

int postsolve_solution(Environment *env, Problem *lp, int nrows, int ncols, const int *rowmap,
                       const int *colmap) {
  const PresolveRecord *rec = lp->presolve;
  const ProblemData *d = lp->data;
  const double sigma = rec->objsen;
  QpVectors v;
  bool ok = v.alloc(ncols, nrows, true);
  // Without a reduced problem every value starts at 0.
  if (ok && rec->reduced)
    ok = map_reduced(env, rec->reduced, rowmap, colmap, sigma, nrows, ncols, v);
  if (!ok) {
    v.release();
    ZLVmsgstr(env->error_channel, error_format(env, ZLV_ERR_NO_MEMORY_SOLUTION_QP));
    return ZLV_ERR_NO_MEMORY;
  }
  replay_diagonal(lp, rec, v.q);
  pre_replay_qp(env, lp, v.rstat, v.cstat, v.x, v.slack, v.pi, v.dj, v.q);
  // From here on only the original rows and columns count.
  const int m = d->nrows, n = d->ncols_rng;
  pre_fold_range_columns(1, d, v.rstat, v.cstat, v.x, v.slack, colmap, m, n);
  if (!lp_is_scaled(lp)) pre_qp_pull_back(env, lp, v.x, v.slack, v.pi);
  const double half = qp_half_quadratic(lp, v.x, v.qx, v.qmark);
  quadratic_reduced_costs(lp, sigma, v);
  if (lp->solution) {
    lp->solution->objval = linear_objective(lp, v.x) + half;
    store(lp, v, n, m);
  }
  v.release();
  return 0;
}
