// Stand-ins for presolve routines that later work provides.  No presolve
// record can exist on a problem yet.
#include "presolve/standins.h"

#include "env/error.h"

// Crushes column values onto the reduced problem; without a record: 1103, reported.
int ZLVcrushx(ZLVenv env, ZLVlp, const double *, double *) {
  return error_return(env, ZLV_ERR_NO_PRESOLVED_PROBLEM_CREATED);
}

// Crushes row duals onto the reduced problem; without a record: 1103, reported.
int ZLVcrushpi(ZLVenv env, ZLVlp, const double *, double *) {
  return error_return(env, ZLV_ERR_NO_PRESOLVED_PROBLEM_CREATED);
}
