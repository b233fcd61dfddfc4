// The right-hand side of the basic system: B x_B = b - N x_N, with the
// nonbasic columns at their bounds and the primal superbasic columns at
// their values.  Shared by the primal and the dual simplex.
//
// The sums are compensated: each row keeps the rounding error of its
// products and additions beside it and adds it at the end, so that a row
// whose nonbasic terms cancel keeps its right-hand side to the last bits of
// the result, not of its largest term.  A row of terms near 1.49e6 that
// cancel to -21.96 loses up to 2.3e-10 in plain sums; beside a basic entry
// of 3.9e-6 that moves its basic column by 6e-5, and the objective with it.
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
  CompensatedSums sums;
  compsum_begin(&sums, m);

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
    compsum_axpy(&sums, out, -x, &col);
  }

  const SparseBuffer &psb = sol->psb;
  for (int k = 0; k < psb.length; ++k) {
    colview_get(lp, psb.indices[k], &col);
    compsum_axpy(&sums, out, -psb.values[k], &col);
  }
  compsum_finish(&sums, out);
}
