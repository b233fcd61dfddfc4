// Stand-ins for presolve routines that later work provides.  Each is weak,
// so the real routine takes over once it is built.
#include "presolve/standins.h"

#include "env/error.h"
#include "problem/problem.h"

// Crushes column values onto the reduced problem; without a record: 1103, reported.
__attribute__((weak)) int ZLVcrushx(ZLVenv env, ZLVlp, const double *, double *) {
  return error_return(env, ZLV_ERR_NO_PRESOLVED_PROBLEM_CREATED);
}

// Crushes row duals onto the reduced problem; without a record: 1103, reported.
__attribute__((weak)) int ZLVcrushpi(ZLVenv env, ZLVlp, const double *, double *) {
  return error_return(env, ZLV_ERR_NO_PRESOLVED_PROBLEM_CREATED);
}

// Real: the bounds the rows imply and the rows they make redundant.  Here
// every column keeps its own bounds and every row may bind.
extern "C" __attribute__((weak)) int ZLVbasicpresolve(ZLVenv env, ZLVlp lp, double *redlb,
                                                      double *redub, int *rstat) {
  if (!env) return ZLV_ERR_NO_ENVIRONMENT;
  if (!lp || !lp->data) return error_return(env, ZLV_ERR_NO_PROBLEM);
  const ProblemData *d = lp->data;
  for (int j = 0; j < d->ncols; ++j) {
    if (redlb) redlb[j] = d->lb[j];
    if (redub) redub[j] = d->ub[j];
  }
  for (int i = 0; rstat && i < d->nrows; ++i) rstat[i] = 0;
  return 0;
}
