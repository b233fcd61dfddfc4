// The exported functions that keep the six control callbacks of the search
// and their handles in the MIP parameter group of an environment.
#include "env/callback.h"
#include "mip/mip_param.h"

namespace {

// Stores the pair; 1002 for an invalid environment.
template <typename Fn>
int put(Environment *env, Fn callback, void *handle, Fn MipParamBlock::*fn,
        void *MipParamBlock::*hd) {
  // Must come before the stores: env->mip is followed only once the environment has passed the
  // check. On failure neither field is touched, so the pair stored earlier stays in force.
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  // The member pointer picks the field. Fn is deduced from both callback and fn, so a callback
  // whose type differs from its field's does not compile. Null is stored like any other value.
  env->mip->*fn = callback;
  // Every handle field is a void *, so the compiler cannot catch a handle member that belongs to
  // another callback; each caller has to name the matching one.
  env->mip->*hd = handle;
  return 0;
}

// Reads the pair (null for both when the environment is not valid); either
// out pointer may be null.
template <typename Fn>
void get(Environment *env, Fn *callback_p, void **handle_p, Fn MipParamBlock::*fn,
         void *MipParamBlock::*hd) {
  // Tested once for both outputs, so they always agree on whether the environment was usable.
  const bool valid = env_is_valid(env);
  // The conditional evaluates env->mip only when valid is true. With no status returned, a null
  // callback means either that null is stored or that the environment was refused.
  if (callback_p) *callback_p = valid ? env->mip->*fn : nullptr;
  // Does not depend on the callback: after a set with a null callback and handle h, this still
  // yields h.
  if (handle_p) *handle_p = valid ? env->mip->*hd : nullptr;
}

}  // namespace

extern "C" {

// Replaces callback and handle together; passing null for both empties the pair, and the other
// five pairs are unaffected.
ZLV_EXPORT int ZLVsetbranchcallbackfunc(ZLVenv env, ZLVbranchcbfunc callback, void *cbhandle) {
  return put(env, callback, cbhandle, &MipParamBlock::branch_callback,
             &MipParamBlock::branch_handle);
}
ZLV_EXPORT void ZLVgetbranchcallbackfunc(ZLVenv env, ZLVbranchcbfunc *callback_p,
                                         void **cbhandle_p) {
  get(env, callback_p, cbhandle_p, &MipParamBlock::branch_callback,
      &MipParamBlock::branch_handle);
}

ZLV_EXPORT int ZLVsetcutcallbackfunc(ZLVenv env, ZLVcutcbfunc callback, void *cbhandle) {
  return put(env, callback, cbhandle, &MipParamBlock::cut_callback, &MipParamBlock::cut_handle);
}
ZLV_EXPORT void ZLVgetcutcallbackfunc(ZLVenv env, ZLVcutcbfunc *callback_p, void **cbhandle_p) {
  get(env, callback_p, cbhandle_p, &MipParamBlock::cut_callback, &MipParamBlock::cut_handle);
}

ZLV_EXPORT int ZLVsetnodecallbackfunc(ZLVenv env, ZLVnodecbfunc callback, void *cbhandle) {
  return put(env, callback, cbhandle, &MipParamBlock::node_callback,
             &MipParamBlock::node_handle);
}
ZLV_EXPORT void ZLVgetnodecallbackfunc(ZLVenv env, ZLVnodecbfunc *callback_p,
                                       void **cbhandle_p) {
  get(env, callback_p, cbhandle_p, &MipParamBlock::node_callback, &MipParamBlock::node_handle);
}

ZLV_EXPORT int ZLVsetheuristiccallbackfunc(ZLVenv env, ZLVheuristiccbfunc callback,
                                           void *cbhandle) {
  return put(env, callback, cbhandle, &MipParamBlock::heuristic_callback,
             &MipParamBlock::heuristic_handle);
}
ZLV_EXPORT void ZLVgetheuristiccallbackfunc(ZLVenv env, ZLVheuristiccbfunc *callback_p,
                                            void **cbhandle_p) {
  get(env, callback_p, cbhandle_p, &MipParamBlock::heuristic_callback,
      &MipParamBlock::heuristic_handle);
}

ZLV_EXPORT int ZLVsetsolvecallbackfunc(ZLVenv env, ZLVsolvecbfunc callback, void *cbhandle) {
  return put(env, callback, cbhandle, &MipParamBlock::solve_callback,
             &MipParamBlock::solve_handle);
}
ZLV_EXPORT void ZLVgetsolvecallbackfunc(ZLVenv env, ZLVsolvecbfunc *callback_p,
                                        void **cbhandle_p) {
  get(env, callback_p, cbhandle_p, &MipParamBlock::solve_callback, &MipParamBlock::solve_handle);
}

ZLV_EXPORT int ZLVsetincumbentcallbackfunc(ZLVenv env, ZLVincumbentcbfunc callback,
                                           void *cbhandle) {
  return put(env, callback, cbhandle, &MipParamBlock::incumbent_callback,
             &MipParamBlock::incumbent_handle);
}
// A caller that wants only one of the two values passes null for the other.
ZLV_EXPORT void ZLVgetincumbentcallbackfunc(ZLVenv env, ZLVincumbentcbfunc *callback_p,
                                            void **cbhandle_p) {
  get(env, callback_p, cbhandle_p, &MipParamBlock::incumbent_callback,
      &MipParamBlock::incumbent_handle);
}

}  // extern "C"
