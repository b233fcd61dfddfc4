// Stand-ins for the routines of later work that the invalidation table and
// the merge of pending additions call.  Until their owners exist no record of
// theirs can hang on a problem, so the effect routines have nothing to do;
// each owner replaces its routine here by the real one.
#include "env/env.h"
#include "mip/mip.h"
#include "problem/cache.h"
#include "problem/invalidate.h"
#include "problem/problem.h"
#include "problem/standins.h"
#include "problem/valid.h"
#include "simplex/simplex.h"

// ---- Mixed-integer model ---------------------------------------------------------------

// Frees the user-cut set of the problem data (the real one is exported by the
// mixed-integer model and frees the set's five arrays as well).
extern "C" int ZLVfreeusercuts(ZLVenv env, ZLVlp lp) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  if (lp_is_valid(lp)) cutset_free(&lp->data->usercuts);
  return 0;
}

// Frees the lazy-constraint set of the problem data (as ZLVfreeusercuts).
extern "C" int ZLVfreelazyconstraints(ZLVenv env, ZLVlp lp) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  if (lp_is_valid(lp)) cutset_free(&lp->data->lazycons);
  return 0;
}
