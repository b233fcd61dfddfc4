// The measures that look at one solution vector each: column values against
// their bounds, slacks against the row senses, reduced costs and row duals
// against their sign conditions, and the integrality of a MIP incumbent.
#include <cmath>
#include <vector>

#include "analysis/quality.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "problem/valid.h"
#include "zolva.h"

namespace {

// Sign of the dual conditions: the objective sense while the solution counts
// as primal feasible, else that of a minimization.
double dual_sign(const Problem *lp) {
  return lp_stat_is_primal_feasible(lp) ? static_cast<double>(lp->data->objsen) : 1.0;
}

// Excess of x over its upper bound and under its lower bound; a
// semi-continuous or semi-integer column below its lower bound measures the
// distance to the nearer of 0 and the bound instead.
void column_excess(char type, double x, double l, double u, double *up, double *lo) {
  *up = x - u;
  *lo = l - x;
  if ((type == 'S' || type == 'N') && x < l) {
    *lo = 0.0;
    if (x <= 0.0) {
      *up = -x;
    } else {
      *up = l - x >= x ? x : l - x;
    }
  }
}

// Violation of slack s of a ranged row with range value v: a slack of the
// wrong sign, or one beyond the range.
double ranged_slack_violation(double s, double v) {
  if (s * v < 0.0) return std::fabs(s);
  if (std::fabs(s) <= std::fabs(v) || std::fabs(v) >= kBoundThreshold) return 0.0;
  return std::fabs(s - v);
}

double slack_violation(char sense, double s, double v) {
  switch (sense) {
    case 'E': return std::fabs(s);
    case 'G': return s;
    case 'L': return -s;
    default: return ranged_slack_violation(s, v);
  }
}

// Violation of reduced cost d of column j under sign sigma.
double dj_violation(const Problem *lp, int j, double sd) {
  const ProblemData *p = lp->data;
  const bool lf = lower_finite(p->lb[j]);
  const bool uf = upper_finite(p->ub[j]);
  if (lf && !uf) return -sd;
  if (!lf && uf) return sd;
  if (!lf && !uf) return std::fabs(sd);
  if (p->ub[j] - p->lb[j] < 1e-10 || !lp_has_simplex_solution(lp)) return 0.0;
  const int st = lp->solution->cstat[j];
  if (st == COL_BASIC) return 0.0;
  if (st == COL_AT_LOWER) return -sd;
  if (st == COL_AT_UPPER) return sd;
  return std::fabs(sd);
}

// Per row: 1 when the row is ranged and its range column sits at its upper
// bound; empty without a basis or without range columns.
std::vector<char> ranged_rows_at_upper(const Problem *lp) {
  const ProblemData *p = lp->data;
  std::vector<char> mark;
  if (!lp_has_simplex_solution(lp) || p->ncols_rng == p->ncols) return mark;
  mark.assign(static_cast<size_t>(p->nrows), 0);
  for (int j = p->ncols; j < p->ncols_rng; ++j) {
    if (lp->solution->cstat[j] == COL_AT_UPPER) mark[p->matind[p->matbeg[j]]] = 1;
  }
  return mark;
}

// Without scale factors the scaled figures are the unscaled ones.
void copy_unscaled(const Problem *lp, QualityMeasureSet *out) {
  if (lp_is_scaled(lp)) return;
  out->abs_scaled = out->abs;
  out->viol_scaled = out->viol;
}

// One entry: its absolute value, scaled absolute value, violation and scaled
// violation.
void add_entry(QualityMeasureSet *out, int index, double a, double a_scaled, double v,
               double v_scaled) {
  quality_add(&out->abs, a, index);
  quality_add(&out->abs_scaled, a_scaled, index);
  quality_add(&out->viol, v, index);
  quality_add(&out->viol_scaled, v_scaled, index);
}

// The row duals (rows) or the reduced costs of a problem that has them: ZLV_ERR_NOT_FOR_MIP
// for a MIP.
int fetch_dual_values(Environment *env, Problem *lp, bool rows, std::vector<double> *v) {
  if (lp_is_mip(lp)) return ZLV_ERR_NOT_FOR_MIP;
  v->resize(static_cast<size_t>(rows ? lp->data->nrows : lp->data->ncols));
  return rows ? quality_fetch(env, lp, nullptr, v->data(), nullptr, nullptr)
              : quality_fetch(env, lp, nullptr, nullptr, nullptr, v->data());
}

}  // namespace

int quality_x_measures(Environment *env, Problem *lp, QualityMeasureSet *out) {
  const ProblemData *p = lp->data;
  std::vector<double> x(static_cast<size_t>(p->ncols));
  const int status = quality_fetch(env, lp, x.data(), nullptr, nullptr, nullptr);
  if (status != 0) return status;
  const bool scaled = lp_is_scaled(lp);
  for (int j = 0; j < p->ncols; ++j) {
    const double c = scaled ? p->colscale[j] : 1.0;
    double up = 0.0, lo = 0.0;
    column_excess(p->ctype ? p->ctype[j] : 'C', x[j], p->lb[j] / c, p->ub[j] / c, &up, &lo);
    double v = 0.0;
    if (p->ubkind[j] != kBoundInfinite && up > 0.0) {
      v = up;
    } else if (p->lbkind[j] != kBoundInfinite && lo > 0.0) {
      v = lo;
    }
    add_entry(out, j, std::fabs(x[j]), std::fabs(x[j] * c), v, v * c);
  }
  copy_unscaled(lp, out);
  return 0;
}

int quality_slack_measures(Environment *env, Problem *lp, QualityMeasureSet *out) {
  const ProblemData *p = lp->data;
  std::vector<double> s(static_cast<size_t>(p->nrows));
  const int status = quality_fetch(env, lp, nullptr, nullptr, s.data(), nullptr);
  if (status != 0) return status;
  const bool scaled = lp_is_scaled(lp);
  for (int i = 0; i < p->nrows; ++i) {
    const double r = scaled ? p->rowscale[i] : 1.0;
    const double a = std::fabs(s[i] / r);
    quality_add(&out->abs, std::fabs(s[i]), -1 - i);
    // Equality rows count in the scaled sum but not in the scaled maximum.
    if (p->sense[i] == 'E') {
      out->abs_scaled.sum += a;
    } else {
      quality_add(&out->abs_scaled, a, -1 - i);
    }
    const double t = slack_violation(p->sense[i], s[i], p->rngval ? p->rngval[i] : 0.0);
    quality_add(&out->viol, t, -1 - i);
    quality_add(&out->viol_scaled, t / r, -1 - i);
  }
  copy_unscaled(lp, out);
  return 0;
}

int quality_dj_measures(Environment *env, Problem *lp, QualityMeasureSet *out) {
  std::vector<double> d;
  const int status = fetch_dual_values(env, lp, false, &d);
  if (status != 0) return status;
  const ProblemData *p = lp->data;
  const bool scaled = lp_is_scaled(lp);
  const double sigma = dual_sign(lp);
  for (int j = 0; j < p->ncols; ++j) {
    const double c = scaled ? p->colscale[j] : 1.0;
    const double w = dj_violation(lp, j, sigma * d[j]);
    add_entry(out, j, std::fabs(d[j]), std::fabs(d[j] / c), w, w / c);
  }
  copy_unscaled(lp, out);
  return 0;
}

int quality_pi_measures(Environment *env, Problem *lp, QualityMeasureSet *out) {
  std::vector<double> pi;
  const int status = fetch_dual_values(env, lp, true, &pi);
  if (status != 0) return status;
  const ProblemData *p = lp->data;
  const bool scaled = lp_is_scaled(lp);
  const double sigma = dual_sign(lp);
  const std::vector<char> at_upper = ranged_rows_at_upper(lp);
  for (int i = 0; i < p->nrows; ++i) {
    const double r = scaled ? p->rowscale[i] : 1.0;
    const double k = sigma * pi[i];
    double w = 0.0;
    if (p->sense[i] == 'L') w = k;
    if (p->sense[i] == 'G') w = -k;
    if (p->sense[i] == 'R' && !at_upper.empty()) w = at_upper[i] ? k : -k;
    add_entry(out, i, std::fabs(pi[i]), std::fabs(pi[i] * r), w, w * r);
  }
  copy_unscaled(lp, out);
  return 0;
}

int quality_int_infeas(Environment *env, Problem *lp, QualityFigure *out) {
  if (!lp_is_mip(lp)) return ZLV_ERR_NOT_MIP_TYPE;
  const ProblemData *p = lp->data;
  std::vector<double> x(static_cast<size_t>(p->ncols));
  const int status = quality_fetch(env, lp, x.data(), nullptr, nullptr, nullptr);
  if (status != 0) return status;
  for (int j = 0; j < p->ncols; ++j) {
    const char type = p->ctype ? p->ctype[j] : 'C';
    if (type == 'C' || type == 'S') continue;
    double f = x[j] - std::floor(x[j]);
    if (f > 0.5) f = 1.0 - f;
    quality_add(out, f, j);
  }
  return 0;
}
