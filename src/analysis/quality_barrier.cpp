// Measures of a barrier solution: the complementarity of primal values and
// reduced costs (columns) and of slacks and duals (rows), and the primal and
// dual objective values.  Both need a barrier solution with a status
// (ZLV_ERR_NO_BARRIER_SOLUTION_EXISTS otherwise).
#include <cmath>
#include <vector>

#include "analysis/quality.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "qp/qp.h"
#include "simplex/common/scaling.h"
#include "zolva.h"

namespace {

// The solution vectors of a barrier solution, unscaled.
struct BarrierValues {
  std::vector<double> x, pi, slack, dj;
};

int barrier_values(Environment *env, Problem *lp, BarrierValues *v) {
  if (!lp_has_barrier_solution_stat(lp)) return ZLV_ERR_NO_BARRIER_SOLUTION_EXISTS;
  const size_t n = static_cast<size_t>(lp->data->ncols), m = static_cast<size_t>(lp->data->nrows);
  v->x.resize(n);
  v->dj.resize(n);
  v->pi.resize(m);
  v->slack.resize(m);
  return quality_fetch(env, lp, v->x.data(), v->pi.data(), v->slack.data(), v->dj.data());
}

// Column term of x_j against its bounds with signed reduced cost s.
double column_term(double x, double l, double u, double s) {
  const bool lf = lower_finite(l), uf = upper_finite(u);
  if (!lf && !uf) return std::fabs(s) * std::fabs(x);
  if (lf && s > 0.0 && x > l) return (x - l) * s;
  if (uf && s < 0.0 && x < u) return (x - u) * s;
  return 0.0;
}

void complementarity_terms(const Problem *lp, const BarrierValues &v, QualityComplementarity *out) {
  const ProblemData *p = lp->data;
  const double sigma = p->objsen;
  for (int j = 0; j < p->ncols; ++j) {
    quality_add(&out->cols, column_term(v.x[j], p->lb[j], p->ub[j], sigma * v.dj[j]), j);
  }
  for (int i = 0; i < p->nrows; ++i) {
    const double k = sigma * v.pi[i], s = v.slack[i];
    const bool term = (p->sense[i] == 'L' && s > 0.0 && k < 0.0) ||
                      (p->sense[i] == 'G' && s < 0.0 && k > 0.0);
    if (term) quality_add(&out->rows, -k * s, i);
  }
}

// sigma x^T Q x of a quadratic objective as stored.
double quadratic_value(const Problem *lp, const std::vector<double> &x) {
  QView q;
  qp_view(lp, &q);
  double v = 0.0;
  if (q.nonzeros == 0) return v;
  if (!q.general) {
    for (int j = 0; j < q.nonzeros && j < static_cast<int>(x.size()); ++j) v += q.value[j] * x[j] * x[j];
    return v;
  }
  for (int j = 0; j < static_cast<int>(x.size()); ++j) {
    for (int e = q.begin[j]; e < q.begin[j] + q.count[j]; ++e) v += x[j] * q.value[e] * x[q.index[e]];
  }
  return v;
}

// The dual objective's share of a ranged row's range value v under K.
double range_share(double v, double k) { return (v > 0.0 && k < 0.0) || (v < 0.0 && k > 0.0) ? k * v : 0.0; }

}  // namespace

void quality_complementarity_total(QualityComplementarity *c) {
  c->total.sum = c->cols.sum + c->rows.sum;
  if (c->cols.max > c->rows.max || c->rows.index < 0) {
    // With no row term the column side answers, -1 included when no column
    // has a term either: a bare -1 must not turn into column 0.
    c->total.max = c->cols.max;
    c->total.index = c->cols.index;
  } else {
    c->total.max = c->rows.max;
    c->total.index = -1 - c->rows.index;
  }
}

int quality_complementarity(Environment *env, Problem *lp, QualityComplementarity *out) {
  if (!lp_has_barrier_solution_stat(lp)) return ZLV_ERR_NO_BARRIER_SOLUTION_EXISTS;
  const bool unscale = lp_is_scaled(lp);
  if (unscale) scale_matrix_unapply(lp);
  BarrierValues v;
  const int status = barrier_values(env, lp, &v);
  if (status == 0) complementarity_terms(lp, v, out);
  if (unscale) scale_matrix_apply(lp);
  quality_complementarity_total(out);
  return status;
}

int quality_objective_values(Environment *env, Problem *lp, QualityObjectives *out) {
  BarrierValues v;
  const int status = barrier_values(env, lp, &v);
  if (status != 0) return status;
  const ProblemData *p = lp->data;
  const double sigma = p->objsen;
  double primal = 0.0, dual = 0.0;
  for (int j = 0; j < p->ncols; ++j) {
    const double s = sigma * v.dj[j];
    primal += sigma * p->obj[j] * v.x[j];
    if (lower_finite(p->lb[j]) && s > 0.0) dual += s * p->lb[j];
    if (upper_finite(p->ub[j]) && s < 0.0) dual += s * p->ub[j];
  }
  for (int i = 0; i < p->nrows; ++i) {
    const double k = sigma * v.pi[i];
    dual += k * p->rhs[i];
    if (p->sense[i] == 'R' && p->rngval) dual += range_share(p->rngval[i], k);
  }
  if (lp_is_qp(lp)) {
    const double q = quadratic_value(lp, v.x);
    primal += 0.5 * sigma * q;
    dual -= 0.5 * sigma * q;
  }
  out->primal = sigma * primal;
  out->dual = sigma * dual;
  out->gap = sigma * (primal - dual);
  return 0;
}
