// The exported functions that keep the six control callbacks of the search
// and their handles in the MIP parameter group of an environment.
#include "env/callback.h"
#include "mip/mip_param.h"

namespace {

// Stores the pair; ZLV_ERR_NO_ENVIRONMENT for an invalid environment.
template <typename Fn>
int put(Environment *env, Fn callback, void *handle, Fn MipParamBlock::*fn,
        void *MipParamBlock::*hd) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  env->mip->*fn = callback;
  env->mip->*hd = handle;
  return 0;
}

// Reads the pair (null for both when the environment is not valid); either
// out pointer may be null.
template <typename Fn>
void get(Environment *env, Fn *callback_p, void **handle_p, Fn MipParamBlock::*fn,
         void *MipParamBlock::*hd) {
  const bool valid = env_is_valid(env);
  if (callback_p) *callback_p = valid ? env->mip->*fn : nullptr;
  if (handle_p) *handle_p = valid ? env->mip->*hd : nullptr;
}

}  // namespace

// The setter and the getter of one callback kept in the pair of slots
// `name`_callback and `name`_handle.
#define ZLV_CONTROL_CALLBACK(name, Type)                                                        \
  ZLV_EXPORT int ZLVset##name##callbackfunc(ZLVenv env, Type callback, void *cbhandle) {        \
    return put(env, callback, cbhandle, &MipParamBlock::name##_callback,                        \
               &MipParamBlock::name##_handle);                                                  \
  }                                                                                             \
  ZLV_EXPORT void ZLVget##name##callbackfunc(ZLVenv env, Type *callback_p, void **cbhandle_p) { \
    get(env, callback_p, cbhandle_p, &MipParamBlock::name##_callback,                           \
        &MipParamBlock::name##_handle);                                                         \
  }

extern "C" {

ZLV_CONTROL_CALLBACK(branch, ZLVbranchcbfunc)
ZLV_CONTROL_CALLBACK(cut, ZLVcutcbfunc)
ZLV_CONTROL_CALLBACK(node, ZLVnodecbfunc)
ZLV_CONTROL_CALLBACK(heuristic, ZLVheuristiccbfunc)
ZLV_CONTROL_CALLBACK(solve, ZLVsolvecbfunc)
ZLV_CONTROL_CALLBACK(incumbent, ZLVincumbentcbfunc)

}  // extern "C"
