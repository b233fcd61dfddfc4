// Callback peers and their installation around a solve.
#include "callback_bridge.h"

#include <initializer_list>
#include <new>

#include "binding_status.h"
#include "native_peer.h"

namespace zolvajni {

jfieldID callback_jnicb_field = nullptr;
jmethodID callback_call_method = nullptr;

namespace {

// A peer of the slot's kind: the control callbacks that pass arguments of
// their own (branch, node, heuristic, incumbent, solve) have a kind each;
// every other slot (LP, network, MIP information and progress, cut) holds a
// plain peer.
CallbackPeer *new_peer(int slot, JNIEnv *jenv, jobject object, CallbackManager *m) {
  switch (slot) {
    case kSlotBranch:
      return new (std::nothrow) BranchPeer(jenv, object, m);
    case kSlotNode:
      return new (std::nothrow) NodePeer(jenv, object, m);
    case kSlotHeuristic:
      return new (std::nothrow) HeuristicPeer(jenv, object, m);
    case kSlotIncumbent:
      return new (std::nothrow) IncumbentPeer(jenv, object, m);
    case kSlotSolve:
      return new (std::nothrow) SolvePeer(jenv, object, m);
    default:
      return new (std::nothrow) CallbackPeer(jenv, object, m);
  }
}

bool filled(const CallbackManager &m, int slot) { return m.slots[slot] != nullptr; }

bool any_filled(const CallbackManager &m, std::initializer_list<int> slots) {
  for (int slot : slots)
    if (filled(m, slot)) return true;
  return false;
}

// Handle for a library callback: the manager when the callback has a slot to
// serve, else none (and the function is null too).
template <class Fn>
void install(int (*setter)(ZLVenv, Fn, void *), CallbackManager &m, bool wanted, Fn function) {
  setter(m.env, wanted ? function : nullptr, wanted ? &m : nullptr);
}

// The Java callback array of the object; slots past its end count as empty.
jobjectArray callback_array(JNIEnv *jenv, jobject object) {
  jclass cls = jenv->FindClass("vexa/zolva/ZolvaI");
  if (!cls) fail(kNoMemory);
  jfieldID field = jenv->GetFieldID(cls, "_cb", "[Lvexa/zolva/ZlvCallback;");
  callback_call_method = jenv->GetMethodID(cls, "callCallback", "(I)V");
  jenv->DeleteLocalRef(cls);
  if (!field || !callback_call_method) fail(kNoMemory);
  return static_cast<jobjectArray>(jenv->GetObjectField(object, field));
}

void make_peers(CallbackManager &m, JNIEnv *jenv, jobject object) {
  jobjectArray array = callback_array(jenv, object);
  if (!array) return;
  jsize length = jenv->GetArrayLength(array);
  for (int slot = 0; slot < kCallbackSlots && slot < length; ++slot) {
    jobject element = jenv->GetObjectArrayElement(array, slot);
    if (!element) continue;
    CallbackPeer *peer = nullptr;
    try {
      peer = callback_peer_create(jenv, element, m, slot);
    } catch (...) {
      jenv->DeleteLocalRef(element);
      jenv->DeleteLocalRef(array);
      throw;
    }
    jenv->DeleteLocalRef(element);
    peer->env = m.env;
    peer->lp = m.lp;
    m.slots[slot] = peer;
  }
  jenv->DeleteLocalRef(array);
}

void install_library_callbacks(CallbackManager &m) {
  install(ZLVsetnetcallbackfunc, m, filled(m, kSlotNetwork), net_callback_trampoline);
  install(ZLVsetlpcallbackfunc, m,
          any_filled(m, {kSlotPresolve, kSlotPrimal, kSlotDual, kSlotBarrier, kSlotCrossover}),
          lp_callback_trampoline);
  install(ZLVsetmipcallbackfunc, m,
          any_filled(m, {kSlotMipInfo, kSlotProbing, kSlotFractionalCuts, kSlotDisjunctiveCuts,
                         kSlotFlowMirCuts}),
          mip_callback_trampoline);
  install(ZLVsetincumbentcallbackfunc, m, filled(m, kSlotIncumbent), incumbent_callback_trampoline);
  install(ZLVsetnodecallbackfunc, m, filled(m, kSlotNode), node_callback_trampoline);
  install(ZLVsetsolvecallbackfunc, m, filled(m, kSlotSolve), solve_callback_trampoline);
  install(ZLVsetbranchcallbackfunc, m, filled(m, kSlotBranch), branch_callback_trampoline);
  install(ZLVsetheuristiccallbackfunc, m, filled(m, kSlotHeuristic), heuristic_callback_trampoline);
  install(ZLVsetcutcallbackfunc, m, any_filled(m, {kSlotLazyCut, kSlotUserCut}),
          cut_callback_trampoline);
}

// Lazy constraints may cut off points that dual reductions rely on, so they
// allow primal reductions only (reduce 1); user cuts and branching decisions
// given over the user's columns must map linearly onto the presolved ones,
// so they rule out reductions whose undoing is not linear (prelinear 0).
// Neither setting is put back after the solve.
void set_presolve_parameters(CallbackManager &m) {
  if (filled(m, kSlotLazyCut) || m.lazy_constraints) {
    ZLVsetintparam(m.env, ZLV_PARAM_REDUCE, 1);
  } else {
    bool keep_linear = filled(m, kSlotUserCut) || filled(m, kSlotBranch) || m.user_cuts;
    ZLVsetintparam(m.env, ZLV_PARAM_PRELINEAR, keep_linear ? 0 : 1);
  }
}

}  // namespace

CallbackPeer::~CallbackPeer() {
  JNIEnv *e = manager->jenv;
  // A callback native called after the solve finds no peer instead of a
  // freed one.
  e->SetLongField(object, callback_jnicb_field, 0);
  e->DeleteGlobalRef(object);
}

CallbackManager::~CallbackManager() {
  for (CallbackPeer *peer : slots)
    if (peer) {
      jni_remove_callback_peers(*this);
      break;
    }
}

void callback_manager_init(CallbackManager &m, NativePeer &owner) {
  for (CallbackPeer *&peer : m.slots) peer = nullptr;
  m.user_cuts = 0;
  m.lazy_constraints = 0;
  m.owner = &owner;
}

CallbackPeer *callback_peer_create(JNIEnv *jenv, jobject object, CallbackManager &m, int slot) {
  jclass cls = jenv->FindClass("vexa/zolva/ZlvCallback");
  if (!cls) fail(kNoMemory);
  callback_jnicb_field = jenv->GetFieldID(cls, "_jnicb", "J");
  jenv->DeleteLocalRef(cls);
  if (!callback_jnicb_field) fail(kNoMemory);
  jobject global = jenv->NewGlobalRef(object);
  if (!global) fail(kNoMemory);
  CallbackPeer *peer = new_peer(slot, jenv, global, &m);
  if (!peer) {
    jenv->DeleteGlobalRef(global);
    fail(kNoMemory);
  }
  jenv->SetLongField(global, callback_jnicb_field, reinterpret_cast<jlong>(peer));
  return peer;
}

void jni_install_callbacks(CallbackManager &m, JNIEnv *jenv, jobject object, ZLVenv env, ZLVlp lp) {
  m.jenv = jenv;
  m.object = object;
  m.env = env;
  m.lp = lp;
  make_peers(m, jenv, object);
  install_library_callbacks(m);
  set_presolve_parameters(m);
}

void jni_remove_callback_peers(CallbackManager &m) {
  JNIEnv *jenv = m.jenv;
  // A Java callback may have thrown: its exception is set aside while the
  // peers clear their Java objects, and raised again after.
  jthrowable pending = nullptr;
  bool any = false;
  for (CallbackPeer *peer : m.slots) any = any || peer;
  if (!any) return;
  pending = jenv->ExceptionOccurred();
  if (pending) jenv->ExceptionClear();
  for (CallbackPeer *&peer : m.slots) {
    delete peer;
    peer = nullptr;
  }
  if (pending) {
    jenv->Throw(pending);
    jenv->DeleteLocalRef(pending);
  }
}

CallbackScope::CallbackScope(CallbackManager &m, JNIEnv *jenv, jobject object, ZLVenv env, ZLVlp lp)
    : m_(m) {
  try {
    jni_install_callbacks(m, jenv, object, env, lp);
  } catch (...) {
    jni_remove_callback_peers(m);
    throw;
  }
}

CallbackScope::~CallbackScope() { jni_remove_callback_peers(m_); }

}  // namespace zolvajni
