// Stand-ins for the mixed-integer model's routines that it registers with the
// problem's invalidation.  Until the search exists no search state can hang
// on a problem, so freeing it has nothing to do; the user-cut and
// lazy-constraint sets are freed with their arrays.
#include "env/env.h"
#include "mip/mip.h"
#include "problem/cache.h"
#include "problem/invalidate.h"
#include "problem/problem.h"
#include "problem/standins.h"
#include "problem/valid.h"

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
