// Stand-ins for the basic-solution routines of the dual and primal loops
// that the basis change calls and that the loops' own files will provide.
// Each is weak and does the plain computation its comment names, so that
// the basis change can be exercised before the loops exist.
#include "env/sparsebuf.h"
#include "env/workvec.h"
#include "factor/lu.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/dual_state.h"
#include "simplex/primal_state.h"
#include "simplex/simplex.h"
#include "simplex/splx_const.h"

namespace {

// y -= a * column j.
void subtract_column(const Problem *lp, int j, double a, double *y) {
  ColumnView cv;
  colview_get(lp, j, &cv);
  for (int k = 0; k < cv.count; ++k) y[cv.rows[k]] -= a * cv.values[k];
}

bool excluded(const Problem *lp, int j) {
  return j < lp->data->ncols_rng && lp->splx && lp->splx->colmark &&
         lp->splx->colmark[j] == kMarkFixed;
}

int lower_kind(double v) {
  return v == 0.0 ? kBoundZero : (v > -kBoundThreshold ? kBoundFinite : kBoundInfinite);
}
int upper_kind(double v) {
  return v == 0.0 ? kBoundZero : (v < kBoundThreshold ? kBoundFinite : kBoundInfinite);
}

}  // namespace

// Real: the dual loops' phase-1 right-hand side, minus every structural and
// slack column times its nonzero phase-1 value.
__attribute__((weak)) void dual_phase1_rhs(Problem *lp, double *out) {
  const ProblemData *d = lp->data;
  for (int i = 0; i < d->nrows; ++i) out[i] = 0.0;
  const DualSimplexState *ds = lp->dual;
  if (!ds || !ds->phase1_value) return;
  for (int j = 0; j < d->ncols_slk; ++j) {
    const double v = ds->phase1_value[j];
    if (v != 0.0) subtract_column(lp, j, v, out);
  }
}

// Real: the dual loops' phase-1 value (+1, -1 or 0) and feasible/infeasible
// marks of column j from its signed reduced cost.
__attribute__((weak)) void dual_phase1_costs(Problem *lp, int j, double tol) {
  DualSimplexState *ds = lp->dual;
  if (!ds || !ds->phase1_value || j < 0 || j >= lp->data->ncols_slk) return;
  ds->phase1_value[j] = 0.0;
  ds->above_mark[j] = 0;
  ds->below_mark[j] = 0;
  const int status = lp->solution->cstat[j];
  if (status == COL_BASIC || excluded(lp, j)) return;
  const double dj = lp->solution->dj[j];
  if (status == COL_FREE) {
    const bool feasible = dj >= -tol;
    (feasible ? ds->above_mark : ds->below_mark)[j] = 1;
    ds->phase1_value[j] = feasible ? -1.0 : 1.0;
  } else if (dj < -tol) {
    ds->below_mark[j] = 1;
    ds->phase1_value[j] = status == COL_AT_UPPER ? -1.0 : 1.0;
  } else {
    ds->above_mark[j] = 1;
  }
}

// Real: the primal iteration's basic right-hand side: right-hand sides less
// the nonbasic columns at nonzero bounds and the primal superbasics.
__attribute__((weak)) void compute_basic_rhs(Problem *lp, double *out) {
  const ProblemData *d = lp->data;
  const PrimalSimplexState *ps = lp->primal;
  const double *rhs = ps && ps->rhs ? ps->rhs : d->rhs;
  const double *lb = ps && ps->lb ? ps->lb : d->lb;
  const double *ub = ps && ps->ub ? ps->ub : d->ub;
  for (int i = 0; i < d->nrows; ++i) out[i] = rhs[i];
  const Solution *sol = lp->solution;
  for (int j = 0; j < d->ncols_rng; ++j) {
    if (sol->cstat[j] == COL_AT_UPPER)
      subtract_column(lp, j, ub[j], out);
    else if (sol->cstat[j] == COL_AT_LOWER && lb[j] != 0.0)
      subtract_column(lp, j, lb[j], out);
  }
  for (int k = 0; k < sol->psb.length; ++k)
    subtract_column(lp, sol->psb.indices[k], sol->psb.values[k], out);
}

// Real: the dual loops' duals from a transposed solve of the basic costs and
// the reduced costs through the pivot-row matrix copies.
__attribute__((weak)) void splx_compute_pi_dj(Problem *lp, double *dj, double *pi) {
  const ProblemData *d = lp->data;
  Solution *sol = lp->solution;
  lu_btran(lp->lu, sol->cost_b, pi);
  sol->dsb.changes = 0;
  const DualSimplexState *ds = lp->dual;
  const PrimalSimplexState *ps = lp->primal;
  const bool dual = ds && ds->cost && sol->method != kMethodPrimal;
  const double sense = d->objsen;
  for (int j = 0; j < d->ncols_next; ++j) {
    if (sol->cstat[j] == COL_BASIC || excluded(lp, j)) {
      dj[j] = kSplxBasicMark;
      continue;
    }
    double c = 0.0;
    if (dual)
      c = j < d->ncols_slk ? ds->cost[j] : 0.0;
    else if (!ps || ps->phase != 1)
      c = j < d->ncols_rng ? d->obj[j] : 0.0;
    ColumnView cv;
    colview_get(lp, j, &cv);
    double v = sense * c;
    for (int k = 0; k < cv.count; ++k) v -= pi[cv.rows[k]] * cv.values[k];
    dj[j] = sol->cstat[j] == COL_AT_UPPER ? -v : v;
  }
}

// Real: the primal iteration's phase-1 classification of basis position i:
// its phase-1 cost, box and bound kinds from its basic value.
__attribute__((weak)) void primal_classify_basic(Problem *lp, int i) {
  const ProblemData *d = lp->data;
  const PrimalSimplexState *ps = lp->primal;
  Solution *sol = lp->solution;
  const int a = sol->head[i];
  const double x = sol->x_b[i];
  const double t = ps ? ps->class_tol : 0.0;
  double lo = -kInfBound, up = kInfBound, cost = 0.0;
  if (a >= d->ncols_rng) {
    if (x < -t) {
      cost = -1.0;
      up = 0.0;
    } else {
      cost = a < d->ncols_slk ? 0.0 : 1.0;
      lo = 0.0;
    }
  } else {
    const double wl = ps && ps->lb ? ps->lb[a] : d->lb[a];
    const double wu = ps && ps->ub ? ps->ub[a] : d->ub[a];
    if (d->lbkind[a] != kBoundInfinite && wl - t > x) {
      cost = -1.0;
      up = wl;
    } else if (d->ubkind[a] != kBoundInfinite && x > t + wu) {
      cost = 1.0;
      lo = wu;
    } else {
      lo = wl;
      up = wu;
    }
  }
  sol->cost_b[i] = cost;
  sol->lb_b[i] = lo;
  sol->ub_b[i] = up;
  sol->lbkind_b[i] = lower_kind(lo);
  sol->ubkind_b[i] = upper_kind(up);
}
