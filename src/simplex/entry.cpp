// The exported functions of the simplex methods that need no presolve: pivots
// in and out, strong branching.  Each forwards its arguments unchanged to the
// routine that owns the work and returns its status unchanged: nothing here
// prints or reports.
#include "env/env.h"
#include "simplex/simplex.h"
#include "zolva.h"

extern "C" {

ZLV_EXPORT int ZLVpivotin(ZLVenv env, ZLVlp lp, const int *rlist, int rlen) {
  return pivotin_api(env, lp, rlist, rlen);
}

ZLV_EXPORT int ZLVpivotout(ZLVenv env, ZLVlp lp, const int *clist, int clen) {
  return pivotout_api(env, lp, clist, clen);
}

ZLV_EXPORT int ZLVstrongbranch(ZLVenv env, ZLVlp lp, const int *goodlist, int goodlen,
                               double *downpen, double *uppen, int itlim) {
  return strong_branch_api(env, lp, goodlist, goodlen, downpen, uppen, itlim);
}

}  // extern "C"
