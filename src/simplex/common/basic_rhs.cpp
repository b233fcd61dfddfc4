// The right-hand side of the basic system: B x_B = b - N x_N, with the
// nonbasic columns at their bounds and the primal superbasic columns at
// their values.  Shared by the primal and the dual simplex.
#include "env/sparsebuf.h"
#include "env/workvec.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/dual/dual_phase1.h"
#include "simplex/primal/primal_state.h"

void compute_basic_rhs(Problem *lp, double *out) {
  const ProblemData *d = lp->data;
  const Solution *sol = lp->solution;
  const PrimalSimplexState *ps = lp->primal;
  const double *rhs = ps && ps->rhs ? ps->rhs : d->rhs;
  const double *lb = ps && ps->lb ? ps->lb : d->lb;
  const double *ub = ps && ps->ub ? ps->ub : d->ub;
  const int m = d->nrows;
  for (int i = 0; i < m; ++i) out[i] = rhs[i];

  const int *cstat = sol->cstat;
  ColumnView col;
  for (int j = 0; j < d->ncols_rng; ++j) {
    double x;
    if (cstat[j] == COL_AT_UPPER) {
      x = ub[j];
    } else if (cstat[j] == COL_AT_LOWER && lb[j] != 0.0) {
      x = lb[j];
    } else {
      continue;
    }
    colview_get(lp, j, &col);
    colview_axpy_into(out, -x, &col);
  }

  const SparseBuffer &psb = sol->psb;
  for (int k = 0; k < psb.length; ++k) {
    colview_get(lp, psb.indices[k], &col);
    colview_axpy_into(out, -psb.values[k], &col);
  }
}
