// Residuals of the row equations (b - A x) and of the dual equations
// (c_B - B^T pi for a basis, c - d - A^T pi per column without one), in the
// units of the stored data (scaled) and in the caller's units.
#include <cmath>
#include <vector>

#include "analysis/quality.h"
#include "env/env.h"
#include "problem/cache.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "problem/valid.h"
#include "qp/qp.h"
#include "simplex/common/scaling.h"
#include "simplex/simplex.h"
#include "zolva.h"

namespace {

// The figures of |res| as the scaled ones and of |res_i r_i| as the unscaled
// ones (the same without scale factors).
void row_residual_figures(const Problem *lp, const std::vector<double> &res, QualityResidual *out) {
  const bool scaled = lp_is_scaled(lp);
  for (int i = 0; i < static_cast<int>(res.size()); ++i) {
    quality_add(&out->scaled, std::fabs(res[i]), i);
    if (scaled) quality_add(&out->unscaled, std::fabs(res[i] * lp->data->rowscale[i]), i);
  }
  if (!scaled) out->unscaled = out->scaled;
}

// b - s - A x (b + s - A x for a ranged row, whose slack is its range
// column's value) from the unscaled solution values, in stored units.
int row_residual_from_values(Environment *env, Problem *lp, std::vector<double> *res) {
  const ProblemData *p = lp->data;
  std::vector<double> x(static_cast<size_t>(p->ncols)), s(static_cast<size_t>(p->nrows));
  const int status = quality_fetch(env, lp, x.data(), nullptr, s.data(), nullptr);
  if (status != 0) return status;
  const bool scaled = lp_is_scaled(lp);
  for (int i = 0; i < p->nrows; ++i) {
    const double si = scaled ? s[i] / p->rowscale[i] : s[i];
    (*res)[i] = p->sense[i] == 'R' ? p->rhs[i] + si : p->rhs[i] - si;
  }
  ColumnView col;
  for (int j = 0; j < p->ncols; ++j) {
    const double xj = scaled ? x[j] * p->colscale[j] : x[j];
    if (xj == 0.0) continue;
    colview_get(lp, j, &col);
    colview_axpy_into(res->data(), -xj, &col);
  }
  return 0;
}

// The right-hand side less the nonbasic columns at their bounds, less the
// basic columns times their values: the residual of a basic solution whose
// values the simplex holds (a dual simplex that stopped before primal
// feasibility has no consistent slacks to rebuild it from).
void row_residual_from_basis(Problem *lp, std::vector<double> *res) {
  const Solution *sol = lp->solution;
  compute_basic_rhs(lp, res->data());
  ColumnView col;
  for (int k = 0; k < lp->data->nrows; ++k) {
    colview_get(lp, sol->head[k], &col);
    colview_axpy_into(res->data(), -sol->x_b[k], &col);
  }
}

// Index of internal column h in the caller's form: j, or -1-i for a range or
// slack column of row i.
int caller_index(const Problem *lp, int h, const ColumnView &col) {
  return h < lp->data->ncols ? h : -1 - col.rows[0];
}

void basis_dual_residual(const Problem *lp, QualityResidual *out) {
  const ProblemData *p = lp->data;
  const Solution *sol = lp->solution;
  const bool scaled = lp_is_scaled(lp);
  ColumnView col;
  for (int k = 0; k < p->nrows; ++k) {
    const int h = sol->head[k];
    colview_get(lp, h, &col);
    double rho = sol->cost_b[k];
    for (int e = 0; e < col.count; ++e) rho -= sol->pi[col.rows[e]] * col.values[e];
    double u = rho;
    if (scaled) u = h < p->ncols_rng ? rho * p->colscale[h] : rho / p->rowscale[col.rows[0]];
    const int index = caller_index(lp, h, col);
    quality_add(&out->unscaled, std::fabs(u), index);
    quality_add(&out->scaled, std::fabs(rho), index);
  }
  if (!scaled) out->scaled = out->unscaled;
}

// (Q x)_j of a quadratic objective as stored.
std::vector<double> q_times_x(const Problem *lp, const std::vector<double> &x) {
  std::vector<double> qx(x.size(), 0.0);
  QView q;
  qp_view(lp, &q);
  if (q.nonzeros == 0) return qx;
  if (!q.general) {
    for (int j = 0; j < q.nonzeros && j < static_cast<int>(x.size()); ++j) qx[j] = q.value[j] * x[j];
    return qx;
  }
  for (int j = 0; j < static_cast<int>(x.size()); ++j) {
    for (int e = q.begin[j]; e < q.begin[j] + q.count[j]; ++e) qx[j] += q.value[e] * x[q.index[e]];
  }
  return qx;
}

// sigma (c_j - d_j + (Q x)_j) - sigma pi^T a_j per structural column of a
// solution without a basis, on the unscaled data.
int column_dual_residual(Environment *env, Problem *lp, QualityResidual *out) {
  const ProblemData *p = lp->data;
  const size_t n = static_cast<size_t>(p->ncols);
  std::vector<double> x(n), d(n), pi(static_cast<size_t>(p->nrows));
  const int status = quality_fetch(env, lp, x.data(), pi.data(), nullptr, d.data());
  if (status != 0) return status;
  const double sigma = p->objsen;
  const std::vector<double> qx = lp_is_qp(lp) ? q_times_x(lp, x) : std::vector<double>(n, 0.0);
  ColumnView col;
  for (int j = 0; j < p->ncols; ++j) {
    colview_get(lp, j, &col);
    double rho = sigma * (p->obj[j] - d[j] + qx[j]);
    for (int e = 0; e < col.count; ++e) rho -= sigma * pi[col.rows[e]] * col.values[e];
    quality_add(&out->unscaled, std::fabs(rho), j);
  }
  out->scaled = out->unscaled;
  return 0;
}

}  // namespace

int quality_row_residual(Environment *env, Problem *lp, QualityResidual *out) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  if (!lp_resolve_parent_in(env, &lp)) return ZLV_ERR_NO_PROBLEM;
  int status = lp_flush_cache(env, lp);
  if (status != 0) return status;
  std::vector<double> res(static_cast<size_t>(lp->data->nrows), 0.0);
  const bool from_basis = soln_is_dual(lp) && !lp_stat_is_primal_feasible(lp) &&
                          lp_has_simplex_solution(lp) && !lp_is_mip(lp);
  if (from_basis) {
    row_residual_from_basis(lp, &res);
  } else {
    status = row_residual_from_values(env, lp, &res);
    if (status != 0) return status;
  }
  row_residual_figures(lp, res, out);
  return 0;
}

int quality_basis_dual_residual(Environment *env, Problem *lp, QualityResidual *out) {
  if (lp_is_mip(lp)) return ZLV_ERR_NOT_FOR_MIP;
  if (lp_has_simplex_solution(lp)) {
    basis_dual_residual(lp, out);
    return 0;
  }
  // Without a basis the residual is taken on the caller's data.
  const bool unscale = lp_is_scaled(lp);
  if (unscale) scale_matrix_unapply(lp);
  const int status = column_dual_residual(env, lp, out);
  if (unscale) scale_matrix_apply(lp);
  return status;
}
