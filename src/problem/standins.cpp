// Stand-ins for problem routines that are not written yet.
#include "env/env.h"
#include "zolva.h"

// Frees a problem with all its data; for now no problem can exist.
extern "C" ZLV_EXPORT int ZLVfreeprob(ZLVenv env, ZLVlp *lp) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  if (!lp) return ZLV_ERR_NULL_POINTER;
  env_unregister_object(env, OWNED_PROBLEM, *lp);
  *lp = nullptr;
  return 0;
}
