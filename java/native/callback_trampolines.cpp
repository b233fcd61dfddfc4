// The library callbacks that forward to Java.
//
// Each trampoline keeps the callback context (environment, callback data,
// where-from code) in the manager, so that the callback natives called from
// Java can query it, picks the slot of the call and runs
// ZolvaI.callCallback(slot).  What it returns to the library is the slot's
// result word: 0 to go on, 1 after ZlvCallback.abort.  A Java exception
// thrown by the callback stops the optimizer the same way, and no further
// call into Java is made until the solve native returns and the exception
// reaches the Java caller.  A callback that comes on another thread than the
// solve's (possible only when the caller raised a thread parameter again)
// cannot reach Java and stops the optimizer too.
#include "callback_bridge.h"
#include "native_peer.h"

namespace zolvajni {
namespace {

constexpr int kNoSlot = -1;
// Returned to the library when Java has thrown: the value of an abort.
constexpr int kStop = 1;

// Keeps the context of a library callback in the manager while it runs and
// puts the previous one back when it returns: an optimizer run from a Java
// callback (a node LP solved by the heuristic callback, say) calls the LP
// callbacks in between, and the outer callback's queries must find their
// own context again afterwards, not that of an optimizer that has ended.
class ContextScope {
 public:
  ContextScope(void *handle, ZLVenv env, void *cbdata, int wherefrom)
      : m(*static_cast<CallbackManager *>(handle)),
        env_(m.cb_env),
        data_(m.cb_data),
        wherefrom_(m.wherefrom) {
    m.cb_env = env;
    m.cb_data = cbdata;
    m.wherefrom = wherefrom;
  }
  ~ContextScope() {
    m.cb_env = env_;
    m.cb_data = data_;
    m.wherefrom = wherefrom_;
  }
  ContextScope(const ContextScope &) = delete;
  ContextScope &operator=(const ContextScope &) = delete;

  CallbackManager &m;

 private:
  ZLVenv env_;
  void *data_;
  int wherefrom_;
};

// Runs the Java callback of a slot and returns what the library gets.
int run_slot(CallbackManager &m, int slot) {
  if (slot == kNoSlot || !m.slots[slot]) return 0;
  NativePeer &owner = *m.owner;
  // Java has thrown, or the library calls from a thread that cannot reach
  // Java: the optimizer stops as after an abort.
  if (!java_reachable(owner)) return kStop;
  // The callback natives of the slot's object answer only while it runs:
  // the arguments its peer keeps belong to this call.
  CallbackPeer &peer = *m.slots[slot];
  bool was_running = peer.running;
  peer.running = true;
  m.jenv->CallVoidMethod(m.object, callback_call_method, slot);
  peer.running = was_running;
  if (m.jenv->ExceptionCheck()) {
    owner.java_blocked = 1;
    return kStop;
  }
  return m.slots[slot]->result;
}

int lp_slot(int wherefrom) {
  switch (wherefrom) {
    case ZLV_CB_PRESOLVE:
      return kSlotPresolve;
    case ZLV_CB_PRIMAL:
      return kSlotPrimal;
    case ZLV_CB_DUAL:
      return kSlotDual;
    case ZLV_CB_BARRIER:
      return kSlotBarrier;
    case ZLV_CB_PRIMAL_CROSSOVER:
    case ZLV_CB_DUAL_CROSSOVER:
      return kSlotCrossover;
    default:
      return kNoSlot;  // the network's code among them
  }
}

int mip_slot(int wherefrom) {
  switch (wherefrom) {
    case ZLV_CB_MIP_PROBE:
      return kSlotProbing;
    case ZLV_CB_MIP_FRACCUT:
      return kSlotFractionalCuts;
    case ZLV_CB_MIP_DISJCUT:
      return kSlotDisjunctiveCuts;
    case ZLV_CB_MIP_FLOWMIR:
      return kSlotFlowMirCuts;
    default:
      return kSlotMipInfo;
  }
}

// The peer of a control callback's slot, to receive the callback's arguments.
template <class Peer>
Peer *slot_peer(CallbackManager &m, int slot) {
  return static_cast<Peer *>(m.slots[slot]);
}

}  // namespace

int lp_callback_trampoline(ZLVenv env, void *cbdata, int wherefrom, void *handle) {
  ContextScope scope(handle, env, cbdata, wherefrom);
  CallbackManager &m = scope.m;
  return run_slot(m, lp_slot(wherefrom));
}

int net_callback_trampoline(ZLVenv env, void *cbdata, int wherefrom, void *handle) {
  ContextScope scope(handle, env, cbdata, wherefrom);
  return run_slot(scope.m, kSlotNetwork);
}

int mip_callback_trampoline(ZLVenv env, void *cbdata, int wherefrom, void *handle) {
  ContextScope scope(handle, env, cbdata, wherefrom);
  CallbackManager &m = scope.m;
  return run_slot(m, mip_slot(wherefrom));
}

// Lazy constraints are asked before user cuts; a non-zero answer of the
// first ends the call.  The user action is left to the library's default.
int cut_callback_trampoline(ZLVenv env, void *cbdata, int wherefrom, void *handle,
                            int * /*useraction*/) {
  ContextScope scope(handle, env, cbdata, wherefrom);
  CallbackManager &m = scope.m;
  int result = run_slot(m, kSlotLazyCut);
  if (result != 0) return result;
  return run_slot(m, kSlotUserCut);
}

int branch_callback_trampoline(ZLVenv env, void *cbdata, int wherefrom, void *handle, int type,
                               int sos, int nodecnt, int bdcnt, double *nodeest, int *nodebeg,
                               int *indices, char *lu, int *bd, int *useraction) {
  ContextScope scope(handle, env, cbdata, wherefrom);
  CallbackManager &m = scope.m;
  if (auto *p = slot_peer<BranchPeer>(m, kSlotBranch)) {
    p->type = type;
    p->sos = sos;
    p->nodecnt = nodecnt;
    p->bdcnt = bdcnt;
    p->nodeest = nodeest;
    p->nodebeg = nodebeg;
    p->indices = indices;
    p->lu = lu;
    p->bd = bd;
    p->useraction = useraction;
  }
  return run_slot(m, kSlotBranch);
}

int heuristic_callback_trampoline(ZLVenv env, void *cbdata, int wherefrom, void *handle,
                                  double *objval, double *x, int *checkfeas, int *useraction) {
  ContextScope scope(handle, env, cbdata, wherefrom);
  CallbackManager &m = scope.m;
  if (auto *p = slot_peer<HeuristicPeer>(m, kSlotHeuristic)) {
    p->objval = objval;
    p->x = x;
    p->checkfeas = checkfeas;
    p->useraction = useraction;
  }
  return run_slot(m, kSlotHeuristic);
}

int incumbent_callback_trampoline(ZLVenv env, void *cbdata, int wherefrom, void *handle,
                                  double objval, double *x, int *isfeas, int *useraction) {
  ContextScope scope(handle, env, cbdata, wherefrom);
  CallbackManager &m = scope.m;
  if (auto *p = slot_peer<IncumbentPeer>(m, kSlotIncumbent)) {
    p->objval = objval;
    p->x = x;
    p->isfeas = isfeas;
    p->useraction = useraction;
  }
  return run_slot(m, kSlotIncumbent);
}

int solve_callback_trampoline(ZLVenv env, void *cbdata, int wherefrom, void *handle,
                              int *useraction) {
  ContextScope scope(handle, env, cbdata, wherefrom);
  CallbackManager &m = scope.m;
  if (auto *p = slot_peer<SolvePeer>(m, kSlotSolve)) p->useraction = useraction;
  return run_slot(m, kSlotSolve);
}

int node_callback_trampoline(ZLVenv env, void *cbdata, int wherefrom, void *handle, int *nodeindex,
                             int *useraction) {
  ContextScope scope(handle, env, cbdata, wherefrom);
  CallbackManager &m = scope.m;
  if (auto *p = slot_peer<NodePeer>(m, kSlotNode)) {
    p->nodeindex = nodeindex;
    p->useraction = useraction;
  }
  return run_slot(m, kSlotNode);
}

}  // namespace zolvajni
