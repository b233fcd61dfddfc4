// Stand-ins for the branch-and-cut search that the optimizer entry points
// call.  Weak, so the real definitions take over once they are built.
#include "env/error.h"
#include "problem/valid.h"
#include "search/search.h"

// Real: the MIP driver (presolve, root, tree search, postsolve).  Until it
// exists: 1002, 1009 (reported) or 1292 reported: not available.
__attribute__((weak)) int mipopt_body(Environment *env, Problem *lp) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  int status = lp_is_valid(lp) ? ZLV_ERR_INVALID_CHOICE_OPTIMIZATION_METHOD : ZLV_ERR_NO_PROBLEM;
  error_report(env, &status);
  return status;
}
