// The unscaled solution vectors the quality measures read, and a stand-in
// for the incumbent's column values until the MIP result queries are built.
#include <cstdlib>

#include "analysis/quality.h"
#include "env/env.h"
#include "env/error.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "zolva.h"

extern "C" int ZLVgetmipx(ZLVenv env, ZLVlp lp, double *x, int begin, int end);
extern "C" int ZLVgetmipslack(ZLVenv env, ZLVlp lp, double *slack, int begin, int end);

// Real: the incumbent's column values.  Without a search there is none: 3017
// (after the environment test), printed.
extern "C" __attribute__((weak)) int ZLVgetmipx(ZLVenv env, ZLVlp, double *, int, int) {
  return error_return(env, env_is_valid(env) ? ZLV_ERR_NO_INT_SOLUTION : ZLV_ERR_NO_ENVIRONMENT);
}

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
