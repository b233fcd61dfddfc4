// Callback registration of the LP callback and ZLVgetcallbackinfo, which hands
// the call to the answerer that the optimizer of the where-from code
// registered.  None of these functions goes through the error report: they
// print nothing.
#include "env/callback.h"

#include "env/env.h"
#include "env/param.h"

namespace {

// Answerers of the where-from codes 1-7 and 101-111.
constexpr int kLpCodes = ZLV_CB_PRESOLVE - ZLV_CB_PRIMAL + 1;
constexpr int kMipCodes = ZLV_CB_MIP_INCUMBENT - ZLV_CB_MIP + 1;
CbAnswerer g_answerers[kLpCodes + kMipCodes];

// The table entry of a where-from code, or null for a code without a getter.
CbAnswerer *answerer_slot(int where_from) {
  if (where_from >= ZLV_CB_PRIMAL && where_from <= ZLV_CB_PRESOLVE)
    return &g_answerers[where_from - ZLV_CB_PRIMAL];
  if (where_from >= ZLV_CB_MIP && where_from <= ZLV_CB_MIP_INCUMBENT)
    return &g_answerers[kLpCodes + where_from - ZLV_CB_MIP];
  return nullptr;
}

CallbackSlot<ZLVlpcbfunc> lp_callback_slot(Environment *env) {
  return {&env->general->lp_callback, &env->general->lp_callback_handle};
}

}  // namespace

void cb_answerer_register(int first, int last, CbAnswerer fn) {
  for (int w = first; w <= last; ++w) {
    CbAnswerer *slot = answerer_slot(w);
    if (slot) *slot = fn;
  }
}

extern "C" {

ZLV_EXPORT int ZLVsetlpcallbackfunc(ZLVenv env, ZLVlpcbfunc callback, void *cbhandle) {
  return callback_store(env, callback, cbhandle, lp_callback_slot);
}

ZLV_EXPORT int ZLVgetlpcallbackfunc(ZLVenv env, ZLVlpcbfunc *callback_p, void **cbhandle_p) {
  return callback_fetch(env, callback_p, cbhandle_p, lp_callback_slot);
}

ZLV_EXPORT int ZLVgetcallbackinfo(ZLVenv env, void *cbdata, int wherefrom, int whichinfo,
                                  void *result) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  CbAnswerer *slot = answerer_slot(wherefrom);
  if (!slot) return ZLV_ERR_BAD_ARGUMENT;
  if (!result) return ZLV_ERR_NULL_POINTER;
  if (!*slot) return ZLV_ERR_CALLBACK;
  return (*slot)(env, cbdata, wherefrom, whichinfo, result);
}

}  // extern "C"
