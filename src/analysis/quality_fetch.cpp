// The unscaled solution vectors the quality measures read: the incumbent's
// for a MIP, the stored solution's otherwise.
#include <cstdlib>

#include "analysis/quality.h"
#include "env/env.h"
#include "env/error.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "zolva.h"

int quality_fetch(Environment *env, Problem *lp, double *x, double *pi, double *slack, double *dj) {
  int status = 0;
  if (lp_is_mip(lp)) {
    const ProblemData *p = lp->data;
    if (x && p->ncols > 0) status = ZLVgetmipx(env, lp, x, 0, p->ncols - 1);
    if (status == 0 && slack && p->nrows > 0) status = ZLVgetmipslack(env, lp, slack, 0, p->nrows - 1);
  } else {
    status = ZLVsolution(env, lp, nullptr, nullptr, x, pi, slack, dj);
  }
  return -std::abs(status);
}
