// The certificates of a simplex run's verdicts (see run_certificate.h),
// formed from the final basis and measured by the ray checks.
#include "simplex/run_certificate.h"

#include <cstring>

#include "env/mem.h"
#include "factor/lu.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/common/ray_check.h"
#include "simplex/dual/dual_state.h"
#include "zolva.h"

namespace {

bool factored(const Problem *lp) {
  return lp->solution && lp->solution->head && lp->lu && lp->lu->valid;
}

// The basis position of column k, or -1.
int basis_position(const Problem *lp, int k) {
  const int *head = lp->solution->head;
  for (int i = 0; i < lp->data->nrows; ++i) {
    if (head[i] == k) return i;
  }
  return -1;
}

// The dual simplex's phase-1 direction: the phase-1 values of the nonbasic
// columns and the basic entries they give, B d_B = -N d_N (solved afresh:
// the basic values the run leaves have its fixed columns' values added back).
bool dual_ray(const Problem *lp, double *dir) {
  const DualSimplexState *ds = lp->dual;
  if (!ds || !ds->phase1_value) return false;
  const ProblemData *d = lp->data;
  const Solution *sol = lp->solution;
  const int m = d->nrows;
  double *rhs = mem_calloc_n<double>(2 * static_cast<size_t>(m) + 1);
  if (!rhs) return false;
  ColumnView col;
  for (int j = 0; j < d->ncols_slk; ++j) {
    const double v = sol->cstat[j] == COL_BASIC ? 0.0 : ds->phase1_value[j];
    if (v == 0.0) continue;
    dir[j] = v;
    colview_get(lp, j, &col);
    for (int k = 0; k < col.count; ++k) rhs[col.rows[k]] -= col.values[k] * v;
  }
  double *basic = rhs + m;
  lu_ftran(lp->lu, rhs, basic);
  for (int i = 0; i < m; ++i) dir[sol->head[i]] = basic[i];
  mem_free(rhs);
  return true;
}

// The primal simplex's direction along the column that could not enter,
// moving it the way that lowers the objective (both ways are measured: the
// other one raises it).
bool primal_ray(const Problem *lp, double *dir, bool *holds) {
  const ProblemData *d = lp->data;
  const Solution *sol = lp->solution;
  const int q = sol->rayvar, m = d->nrows;
  if (q < 0 || q >= d->ncols_next || sol->cstat[q] == COL_BASIC) return false;
  double *alpha = mem_calloc_n<double>(2 * static_cast<size_t>(m) + 1);
  if (!alpha) return false;
  double *column = alpha + m;
  ColumnView col;
  colview_get(lp, q, &col);
  for (int k = 0; k < col.count; ++k) column[col.rows[k]] = col.values[k];
  lu_ftran(lp->lu, column, alpha);
  const size_t n = static_cast<size_t>(d->ncols_next);
  for (const double sign : {1.0, -1.0}) {
    std::memset(dir, 0, sizeof(double) * n);
    dir[q] = sign;
    for (int i = 0; i < m; ++i) dir[sol->head[i]] = -sign * alpha[i];
    // The column itself must move: a sign that takes it past a bound leaves
    // it out of the direction, and what is left is no ray of this column.
    *holds = splx_ray_holds(lp, dir) && dir[q] != 0.0;
    if (*holds) break;
  }
  mem_free(alpha);
  return true;
}

}  // namespace

RunCertificate splx_run_certificate(const Problem *lp) {
  const Solution *sol = lp->solution;
  if (!sol) return RunCertificate::kNone;
  if (sol->method == kMethodDual) {
    if (lp->solstat == ZLV_STAT_UNBOUNDED) return RunCertificate::kFarkas;
    if (lp->solstat == ZLV_STAT_INFEASIBLE) return RunCertificate::kRay;
  } else if (sol->method == kMethodPrimal && lp->solstat == ZLV_STAT_UNBOUNDED) {
    return RunCertificate::kRay;
  }
  return RunCertificate::kNone;
}

bool splx_run_farkas(const Problem *lp, double *y, double *gap, bool *holds) {
  if (!factored(lp)) return false;
  const int m = lp->data->nrows;
  const int p = basis_position(lp, lp->solution->rayvar);
  if (p < 0) return false;
  double *unit = mem_calloc_n<double>(static_cast<size_t>(m) + 1);
  if (!unit) return false;
  unit[p] = 1.0;
  lu_btran(lp->lu, unit, y);
  *holds = splx_farkas_holds(lp, y, unit, gap);
  mem_free(unit);
  return true;
}

bool splx_run_ray(const Problem *lp, double *dir, bool *holds) {
  if (!factored(lp)) return false;
  std::memset(dir, 0, sizeof(double) * static_cast<size_t>(lp->data->ncols_next));
  if (lp->solution->method == kMethodPrimal) return primal_ray(lp, dir, holds);
  if (!dual_ray(lp, dir)) return false;
  *holds = splx_ray_holds(lp, dir);
  return true;
}

bool splx_run_verdict_holds(const Problem *lp) {
  const RunCertificate kind = splx_run_certificate(lp);
  if (kind == RunCertificate::kNone) return true;
  const ProblemData *d = lp->data;
  const size_t count = static_cast<size_t>(kind == RunCertificate::kFarkas ? d->nrows : d->ncols_next);
  double *v = mem_calloc_n<double>(count + 1);
  if (!v) return true;
  bool holds = true;
  double gap = 0.0;
  const bool formed = kind == RunCertificate::kFarkas ? splx_run_farkas(lp, v, &gap, &holds)
                                                      : splx_run_ray(lp, v, &holds);
  mem_free(v);
  return !formed || holds;
}
