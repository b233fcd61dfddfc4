// The exported functions that keep the MIP callback in the MIP parameter group.
#include "env/callback.h"
#include "mip/mip_param.h"

namespace {

CallbackSlot<ZLVmipcbfunc> mip_callback_slot(Environment *env) {
  return {&env->mip->mip_callback, &env->mip->mip_callback_handle};
}

}  // namespace

extern "C" {

ZLV_EXPORT int ZLVsetmipcallbackfunc(ZLVenv env, ZLVmipcbfunc callback, void *cbhandle) {
  return callback_store(env, callback, cbhandle, mip_callback_slot);
}

ZLV_EXPORT int ZLVgetmipcallbackfunc(ZLVenv env, ZLVmipcbfunc *callback_p, void **cbhandle_p) {
  return callback_fetch(env, callback_p, cbhandle_p, mip_callback_slot);
}

}  // extern "C"
