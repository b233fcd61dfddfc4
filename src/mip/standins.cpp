// Stand-ins for mixed-integer routines that the problem object calls.  They
// are weak, so that the real definitions take over once they are built.
#include "env/error.h"
#include "env/mem.h"
#include "mip/mip_data.h"
#include "mip/mip_services.h"
#include "problem/problem.h"
#include "problem/valid.h"

// Row slacks (right-hand side minus activity) of the integer solution for
// rows begin..end; the real query checks its arguments and reads the
// incumbent.  No integer solution can exist before the search is built, so
// this one reports 3017 (after the environment test) and returns it.
extern "C" __attribute__((weak)) int ZLVgetmipslack(ZLVenv env, ZLVlp, double *, int, int) {
  int status = env_is_valid(env) ? ZLV_ERR_NO_INT_SOLUTION : ZLV_ERR_NO_ENVIRONMENT;
  error_report(env, &status);
  return status;
}

// Real: the MIP model adjusts the working bounds and types of presolve.
// Column types as stored need no adjustment here.
__attribute__((weak)) void mip_presolve_adjust_columns(const Problem *, double *, double *,
                                                       char *) {}

// Real: rewrites the semi-continuous and semi-integer columns for the MIP
// presolve.  The stand-in MIP presolve reduces nothing, so nothing needs it.
__attribute__((weak)) int semicont_transform(Environment *, Problem *) { return 0; }
// Real: undoes semicont_transform.
__attribute__((weak)) void semicont_untransform(Environment *, Problem *) {}

// Records of the MIP start and the semi-continuous reformulation: nothing
// creates them yet, so there is nothing to free.
__attribute__((weak)) void mipstart_free(MipStart **) {}
__attribute__((weak)) void semicont_free(SemicontRecord **) {}

// Real: whether the last search left an incumbent or finished.  No search
// state exists before the search is built.
__attribute__((weak)) int search_fixed_lp_ready(const SearchState *) { return 0; }

// Real: fixes the integer columns of the derived LP at the incumbent.  It is
// reached only after a search with an integer solution.
__attribute__((weak)) int mip_build_fixed_lp(Environment *, Problem *) {
  return ZLV_ERR_NO_INT_SOLUTION;
}
