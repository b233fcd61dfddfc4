// Views of the internal column space of a problem over the vector records
// of the environment: one column, a combination of columns, and the scatter
// of a sparse buffer into column and slack values.
#include "env/sparsebuf.h"
#include "env/workvec.h"
#include "problem/problem.h"

void colview_get(const Problem *lp, int j, ColumnView *view) {
  const ProblemData *d = lp->data;
  if (j < d->ncols_rng) {
    const int beg = d->matbeg[j];
    view->count = d->colend[j] - beg;
    view->rows = d->matind + beg;
    view->values = d->matval + beg;
  } else {
    const int k = j - d->ncols_rng;
    view->count = 1;
    view->rows = d->slackrow + k;
    view->values = d->slackcoef + k;
  }
}

void spvec_neg_combination(const Problem *lp, PackedVector *result, const PackedVector *columns,
                           int32_t *marker) {
  int32_t *rix = result->index;
  double *rval = result->values;
  int len = result->length;
  for (int c = 0; c < columns->length; c++) {
    ColumnView col;
    colview_get(lp, columns->index[c], &col);
    const double xj = columns->values[c];
    for (int k = 0; k < col.count; k++) {
      const int r = col.rows[k];
      const double t = -xj * col.values[k];
      if (marker[r] == 0) {
        rix[len] = r;
        rval[len] = t;
        marker[r] = ++len;
      } else {
        rval[marker[r] - 1] += t;
      }
    }
  }
  result->length = len;
  for (int k = 0; k < len; k++) marker[rix[k]] = 0;
}

void sbuf_scatter_solution(const SparseBuffer *b, const Problem *lp, double *x, double *slack) {
  const ProblemData *d = lp->data;
  const int n = d->ncols;
  const int nr = d->ncols_rng;
  for (int p = 0; p < b->length; p++) {
    const int i = b->indices[p];
    const double v = b->values[p];
    if (i < n)
      x[i] = v;
    else if (i < nr)
      slack[d->matind[d->matbeg[i]]] = v;
    else
      slack[d->slackrow[i - nr]] = v;
  }
}
