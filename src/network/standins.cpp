// Stand-ins for network routines that are not written yet.
#include "env/env.h"
#include "zolva.h"

// Frees a network problem; for now no network problem can exist.
extern "C" ZLV_EXPORT int ZLVNETfreeprob(ZLVenv env, ZLVnet *net) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  if (!net) return ZLV_ERR_NULL_POINTER;
  env_unregister_object(env, OWNED_NET_PROBLEM, *net);
  *net = nullptr;
  return 0;
}
