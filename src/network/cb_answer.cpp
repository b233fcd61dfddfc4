// The network optimizer's answers to ZLVgetcallbackinfo, and the exported
// functions that keep the network callback in the network parameter group.
#include "env/callback.h"
#include "network/net_param.h"
#include "network/net_tree.h"

int cbinfo_network_answer(const NetProgress *np, int display, int code, void *result) {
  switch (code) {
    case ZLV_CB_INFO_PRIMAL_OBJ:
      // As the network's own objective query reports it.
      return cb_put_dbl(result, np->objsen * np->objval[display == 2 ? 1 : 0]);
    case ZLV_CB_INFO_PRIMAL_INFMEAS:
      return cb_put_dbl(result, np->infeas);
    case ZLV_CB_INFO_PRIMAL_FEAS:
      return cb_put_int(result, (np->status >= 6 && np->status <= 10) ? 1 : 0);
    case ZLV_CB_INFO_ITCOUNT:
      return cb_put_int(result, np->iterations);
    default:
      return ZLV_ERR_BAD_ARGUMENT;
  }
}

int cbinfo_network(Environment *env, NetProblem *net, int code, void *result) {
  if (!net || !net_has_solution(net)) return ZLV_ERR_CALLBACK;
  // The run does not keep the objective up to date: computed on request.
  if (code == ZLV_CB_INFO_PRIMAL_OBJ || code == ZLV_CB_INFO_PRIMAL_INFMEAS) {
    net_compute_objective(net);
  }
  NetProgress np{};
  net_cb_progress(net, &np);
  int display = 0;
  net_get_int_param(env, ZLV_PARAM_NET_DISPLAY, &display);
  return cbinfo_network_answer(&np, display, code, result);
}

void network_cb_register() {
  cb_answerer_register(ZLV_CB_NETWORK, ZLV_CB_NETWORK,
                       [](Environment *env, void *cbdata, int, int code, void *result) {
                         return cbinfo_network(env, static_cast<NetProblem *>(cbdata), code,
                                               result);
                       });
}

namespace {

CallbackSlot<ZLVnetcbfunc> net_callback_slot(Environment *env) {
  return {&env->net->callback, &env->net->callback_handle};
}

}  // namespace

extern "C" {

ZLV_EXPORT int ZLVsetnetcallbackfunc(ZLVenv env, ZLVnetcbfunc callback, void *cbhandle) {
  return callback_store(env, callback, cbhandle, net_callback_slot);
}

ZLV_EXPORT int ZLVgetnetcallbackfunc(ZLVenv env, ZLVnetcbfunc *callback_p, void **cbhandle_p) {
  return callback_fetch(env, callback_p, cbhandle_p, net_callback_slot);
}

}  // extern "C"
