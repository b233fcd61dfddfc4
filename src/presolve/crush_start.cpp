// Row slacks from column values and reduced costs from duals, in the
// caller's (unscaled) terms, computed from the stored matrix.
#include "presolve/presolve.h"

#include "problem/problem.h"
#include "problem/valid.h"

// Row slacks start at the right-hand side and lose each column's contribution; reduced costs start
// from a column's objective and lose its priced entries. Both walk the stored columns and undo the
// scaling through one relation: the caller's coefficient is rowscale times the stored value times
// colscale.
void slack_from_x(Problem *lp, const double *x, double *slack, int include_range) {
  const ProblemData *d = lp->data;
  const int m = d->nrows;
  // With include_range set, x must hold ncols_rng entries, not just ncols.
  const int ncols = include_range ? d->ncols_rng : d->ncols;
  const bool scaled = lp_is_scaled(lp);
  for (int i = 0; i < m; ++i) slack[i] = d->rhs[i];
  for (int j = 0; j < ncols; ++j) {
    const double xj = scaled ? x[j] * d->colscale[j] : x[j];
    const int end = d->matbeg[j] + d->matcnt[j];
    for (int p = d->matbeg[j]; p < end; ++p) slack[d->matind[p]] -= d->matval[p] * xj;
  }
  if (scaled) {
    for (int i = 0; i < m; ++i) slack[i] *= d->rowscale[i];
  }
  // Without the range columns, an 'R' row reports activity minus right-hand side: side 4 and
  // activity 6 give 2, not -2.
  if (!include_range && d->ncols_rng > d->ncols) {
    for (int i = 0; i < m; ++i) {
      if (d->sense[i] == 'R') slack[i] = -slack[i];
    }
  }
}

// dj needs room for ncols_rng entries, since range columns are priced too.
void dj_from_pi(Problem *lp, const double *pi, double *dj) {
  const ProblemData *d = lp->data;
  const bool scaled = lp_is_scaled(lp);
  for (int j = 0; j < d->ncols_rng; ++j) {
    double sum = 0.0;
    const int end = d->matbeg[j] + d->matcnt[j];
    for (int p = d->matbeg[j]; p < end; ++p) {
      const int i = d->matind[p];
      sum += d->matval[p] * (scaled ? pi[i] * d->rowscale[i] : pi[i]);
    }
    dj[j] = d->obj[j] - sum;
    if (scaled) dj[j] *= d->colscale[j];
  }
}
