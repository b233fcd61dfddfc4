// Working tolerances of the simplex loops: the tightening and loosening
// ladders, the Markowitz raise after numerical trouble, the raises of a
// tolerance to the size of the residual noise, and the two end-state shares.
#include <cmath>

#include "env/env.h"
#include "env/param.h"
#include "env/run_options.h"
#include "env/workvec.h"
#include "factor/lu.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/dual/dual_state.h"
#include "simplex/primal/primal_state.h"
#include "simplex/simplex.h"

// ---- Ladders -------------------------------------------------------------------
// The thresholds sit just above the powers of ten, so a tolerance that is
// exactly a power of ten takes the factor of the next rung.

void tolerance_tighten(double *t) {
  const double v = *t;
  double r;
  if (v > 1.0000001e-6) {
    r = std::fmax(1e-6, 0.1 * v);
  } else if (v > 1.000001e-7) {
    r = std::fmax(1e-7, v * 0.31545741324921134);  // 1 / 3.17
  } else if (v > 1.00001e-8) {
    r = std::fmax(1e-8, v * 0.7518796992481203);  // 1 / 1.33
  } else if (v > 1.0001e-9) {
    r = std::fmax(1e-9, v * 0.8620689655172414);  // 1 / 1.16
  } else if (v > 1.001e-10) {
    r = 0.9 * v + 1e-11;
  } else {
    r = v * 0.9900990099009901;  // 1 / 1.01
  }
  *t = r;
}

void tolerance_tighten_fine(double *t) {
  const double v = *t;
  double r;
  if (v > 1.000001e-7) {
    r = std::fmax(1e-7, 0.1 * v);
  } else if (v > 1.0001e-9) {
    r = std::fmax(1e-9, v * 0.21551724137931036);  // 1 / 4.64
  } else if (v > 1.01e-11) {
    r = 0.5 * v + 5e-12;
  } else {
    r = v * 0.9900990099009901;
  }
  *t = r;
}

void tolerance_loosen(double *t) {
  const double v = *t;
  *t = v >= 9.99999999e-5 ? 1.1 * v : std::fmin(2.0 * v, 1e-4);
}

void tolerance_relax_cap(double *t) {
  const double v = *t;
  *t = v >= 9.999999e-7 ? 10.0 * v : 1e-6;
}

// ---- Residual-based raises -------------------------------------------------------

namespace {

// Raises largest to |v|.  A compare instead of std::fmax, which is a call
// into the maths library per element here; the result is the same, a NaN
// leaving largest as it is.
inline void keep_largest(double *largest, double v) {
  const double a = std::fabs(v);
  if (a > *largest) *largest = a;
}

// Common tail of both raises: g is twice the largest residual; in phase 1 of
// the given state the tolerance follows g (at least 1e-10) from the first
// raise on, otherwise it only grows; the result never exceeds the relax cap
// of the entry value.
void raise_to_residual(double g, bool in_phase1, int *raised_flag, double *tol) {
  double cap = *tol;
  tolerance_relax_cap(&cap);
  double t = *tol;
  if (in_phase1) {
    g = std::fmax(g, 1e-10);
    if (!*raised_flag || g > t) t = g;
    *raised_flag = 1;
  } else {
    t = std::fmax(t, g);
  }
  *tol = std::fmin(t, cap);
}

}  // namespace

void dual_tol_from_residual(Problem *lp, double *tol) {
  const Solution *s = lp->solution;
  const int m = lp->data->nrows;
  double largest = 0.0;
  ColumnView col;
  for (int i = 0; i < m; ++i) {
    colview_get(lp, s->head[i], &col);
    double r = s->cost_b[i];
    for (int k = 0; k < col.count; ++k) r -= s->pi[col.rows[k]] * col.values[k];
    keep_largest(&largest, r);
  }
  PrimalSimplexState *ps = lp->primal;
  int unused = 0;
  raise_to_residual(2.0 * largest, ps && ps->phase == 1, ps ? &ps->tol_raised : &unused, tol);
}

void primal_tol_from_residual(Problem *lp, double *tol) {
  const Solution *s = lp->solution;
  const int m = lp->data->nrows;
  LuFactor *lu = lp->lu;
  if (!lu || !lu->work) return;
  // The basic system's right-hand side is the SimplexState's work array.
  const double *rhs = lp->splx ? lp->splx->work : lp->data->rhs;
  double *w = lu->work;
  for (int i = 0; i < m; ++i) w[i] = rhs[i];
  ColumnView col;
  for (int i = 0; i < m; ++i) {
    const double x = s->x_b[i];
    if (x == 0.0) continue;
    colview_get(lp, s->head[i], &col);
    colview_axpy_into(w, -x, &col);
  }
  double largest = 0.0;
  for (int i = 0; i < m; ++i) {
    keep_largest(&largest, w[i]);
    w[i] = 0.0;  // the solves expect the work array cleared
  }
  DualSimplexState *ds = lp->dual;
  int unused = 0;
  raise_to_residual(2.0 * largest, ds && ds->phase == 1, ds ? &ds->tol_loosened : &unused, tol);
}

// ---- End-state shares ----------------------------------------------------------

double share_basics_at_bound(Environment *env, Problem *lp) {
  const Solution *s = lp->solution;
  const int m = lp->data->nrows;
  if (m <= 0) return 0.0;
  const double tol = run_general(env)->feasibility_tol;
  int count = 0;
  for (int i = 0; i < m; ++i) {
    const double x = s->x_b[i];
    if (std::fabs(x - s->lb_b[i]) <= tol || std::fabs(s->ub_b[i] - x) <= tol) ++count;
  }
  return static_cast<double>(count) / m;
}

double share_small_reduced_costs(Environment *env, Problem *lp) {
  const Solution *s = lp->solution;
  const int n = lp->data->ncols_slk;
  if (n <= 0) return 0.0;
  const double tol = run_general(env)->optimality_tol;
  int count = 0;
  for (int j = 0; j < n; ++j) {
    if (std::fabs(s->dj[j]) < tol) ++count;
  }
  return static_cast<double>(count) / n;
}
