// The condition number of the factored basis in the infinity norm,
// ||B||inf * ||B^-1||inf, computed exactly: the row sums of |B| from the basic
// columns, those of |B^-1| from one forward solve per unit vector.
#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/quality.h"
#include "env/env.h"
#include "env/param.h"
#include "env/run_options.h"
#include "env/workvec.h"
#include "factor/lu.h"
#include "problem/cache.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "problem/valid.h"
#include "zolva.h"

namespace {

double largest(const std::vector<double> &h) {
  double v = 0.0;
  for (double e : h) v = std::max(v, e);
  return v;
}

// Largest row sum of |B| over the basic columns (a slack counts 1.0).
double basis_norm(const Problem *lp) {
  const ProblemData *p = lp->data;
  std::vector<double> h(static_cast<size_t>(p->nrows), 0.0);
  ColumnView col;
  for (int k = 0; k < p->nrows; ++k) {
    const int j = lp->solution->head[k];
    colview_get(lp, j, &col);
    for (int e = 0; e < col.count; ++e) h[col.rows[e]] += j < p->ncols_rng ? std::fabs(col.values[e]) : 1.0;
  }
  return largest(h);
}

// Largest row sum of |B^-1|, or ZLV_ERR_TIME_LIMIT_REACHED_COMPUTING_CONDITION when the time limit
// runs out between two solves.
int inverse_norm(Environment *env, Problem *lp, double t0, double *norm) {
  const int m = lp->data->nrows;
  WorkVector w;
  if (vec_create(&w, m) != 0) return ZLV_ERR_NO_MEMORY;
  std::vector<double> h(static_cast<size_t>(m), 0.0);
  const double one = 1.0;
  int status = 0;
  for (int i = 0; i < m && status == 0; ++i) {
    const ColumnView unit{1, &i, &one};
    vec_clear(&w);
    lu_ftran_sparse(lp->lu, &unit, &w);
    vec_add_abs_into(h.data(), &w);
    if (elapsed_seconds(env) - t0 >= run_general(env)->time_limit) {
      status = ZLV_ERR_TIME_LIMIT_REACHED_COMPUTING_CONDITION;
    }
  }
  vec_free(&w);
  *norm = largest(h);
  return status;
}

}  // namespace

int quality_kappa(Environment *env, Problem *lp, double *value) {
  const double t0 = elapsed_seconds(env);
  *value = -1.0;
  int status = lp_flush_cache(env, lp);
  if (status != 0) return status;
  if (!lp_has_factor(lp) || !lp_has_simplex_solution(lp)) return ZLV_ERR_NO_LU_FACTORIZATION_EXISTS;
  double inv = 0.0;
  status = inverse_norm(env, lp, t0, &inv);
  if (status == 0) *value = basis_norm(lp) * inv;
  return status;
}
