// The bridge that carries the library's callbacks into Java.
//
// A ZolvaI object holds 18 callback slots (_cb).  Around every solve the
// bridge makes one CallbackPeer per filled slot, installs the trampolines
// below as the library's callbacks (handle = the CallbackManager), and
// deletes the peers afterwards.  A trampoline keeps the callback context of
// the library call, then calls ZolvaI.callCallback(slot) and hands the
// slot's result word (set by ZlvCallback.abort) back to the library.
//
// Slots: 0 presolve, 1 primal simplex, 2 dual simplex, 3 barrier,
// 4 crossover (LP callback); 5 network; 6 MIP information and 7 probing,
// 8 fractional cuts, 9 disjunctive cuts, 17 flow and MIR cuts (MIP
// callback); 10 branch, 11 user cuts, 12 node, 13 heuristic, 14 incumbent,
// 15 node solve, 16 lazy constraints (the search's control callbacks).
#pragma once

#include <jni.h>

#include "zolva.h"

namespace zolvajni {

struct NativePeer;
struct CallbackManager;

inline constexpr int kCallbackSlots = 18;

// Slot numbers shared by _cb, the manager and callCallback.
enum CallbackSlot {
  kSlotPresolve = 0,
  kSlotPrimal = 1,
  kSlotDual = 2,
  kSlotBarrier = 3,
  kSlotCrossover = 4,
  kSlotNetwork = 5,
  kSlotMipInfo = 6,
  kSlotProbing = 7,
  kSlotFractionalCuts = 8,
  kSlotDisjunctiveCuts = 9,
  kSlotBranch = 10,
  kSlotUserCut = 11,
  kSlotNode = 12,
  kSlotHeuristic = 13,
  kSlotIncumbent = 14,
  kSlotSolve = 15,
  kSlotLazyCut = 16,
  kSlotFlowMirCuts = 17,
};

// What one filled slot holds for one solve.  Each kind adds the arguments of
// its library callback that the callback natives read or set.
struct CallbackPeer {
  JNIEnv *jenv;    // refreshed by every callback native
  jobject object;  // the Java callback (a global reference)
  CallbackManager *manager;
  int result = 0;        // returned to the library; 1 after abort
  bool running = false;  // the object's main runs for a library callback now
  ZLVenv env = nullptr;  // the user's environment and problem
  ZLVlp lp = nullptr;

  CallbackPeer(JNIEnv *jenv, jobject object, CallbackManager *manager)
      : jenv(jenv), object(object), manager(manager) {}
  // Clears the Java object's _jnicb and lets go of the object.
  virtual ~CallbackPeer();
  CallbackPeer(const CallbackPeer &) = delete;
  CallbackPeer &operator=(const CallbackPeer &) = delete;
};

struct BranchPeer : CallbackPeer {
  using CallbackPeer::CallbackPeer;
  int type = 0;  // '0' column, '1' or '2' SOS of that type
  int sos = -1;
  int nodecnt = 0;
  int bdcnt = 0;
  double *nodeest = nullptr;
  int *nodebeg = nullptr;
  int *indices = nullptr;
  char *lu = nullptr;
  int *bd = nullptr;
  int *useraction = nullptr;
};

struct NodePeer : CallbackPeer {
  using CallbackPeer::CallbackPeer;
  int *nodeindex = nullptr;
  int *useraction = nullptr;
};

struct HeuristicPeer : CallbackPeer {
  using CallbackPeer::CallbackPeer;
  double *objval = nullptr;
  double *x = nullptr;
  int *checkfeas = nullptr;
  int *useraction = nullptr;
};

struct IncumbentPeer : CallbackPeer {
  using CallbackPeer::CallbackPeer;
  double objval = 0.0;
  double *x = nullptr;
  int *isfeas = nullptr;
  int *useraction = nullptr;
};

struct SolvePeer : CallbackPeer {
  using CallbackPeer::CallbackPeer;
  int *useraction = nullptr;
};

// One per NativePeer.
struct CallbackManager {
  JNIEnv *jenv = nullptr;    // of the solve in progress
  jobject object = nullptr;  // the ZolvaI object of the solve in progress
  ZLVenv env = nullptr;
  ZLVlp lp = nullptr;
  CallbackPeer *slots[kCallbackSlots] = {};
  // The first three arguments of the library callback that is running.
  ZLVenv cb_env = nullptr;
  void *cb_data = nullptr;
  int wherefrom = 0;
  int user_cuts = 0;            // user cuts were added to the problem
  int lazy_constraints = 0;     // lazy constraints were added to the problem
  NativePeer *owner = nullptr;  // the peer whose object the callbacks reach

  ~CallbackManager();
};

// Clears the slots and both flags; owner is the peer that holds the manager.
void callback_manager_init(CallbackManager &m, NativePeer &owner);

// The peer of the slot's kind for the Java callback object; its address goes
// into the object's _jnicb.  Signals ZLV_ERR_NO_MEMORY when it cannot be made.
CallbackPeer *callback_peer_create(JNIEnv *jenv, jobject object, CallbackManager &m, int slot);

// Before a solve: makes the peers of the filled slots, installs the library
// callbacks and sets the presolve parameters.
void jni_install_callbacks(CallbackManager &m, JNIEnv *jenv, jobject object, ZLVenv env, ZLVlp lp);
// After a solve, whatever its outcome: deletes every peer.
void jni_remove_callback_peers(CallbackManager &m);

// Installs the callbacks of a solve and removes the peers again when the
// solve native's scope ends, on every way out.
class CallbackScope {
 public:
  CallbackScope(CallbackManager &m, JNIEnv *jenv, jobject object, ZLVenv env, ZLVlp lp);
  ~CallbackScope();
  CallbackScope(const CallbackScope &) = delete;
  CallbackScope &operator=(const CallbackScope &) = delete;

 private:
  CallbackManager &m_;
};

// The JNI identifiers of ZlvCallback._jnicb and ZolvaI.callCallback, kept
// for the process.
extern jfieldID callback_jnicb_field;
extern jmethodID callback_call_method;

// The trampolines installed as the library's callbacks.
int lp_callback_trampoline(ZLVenv env, void *cbdata, int wherefrom, void *handle);
int net_callback_trampoline(ZLVenv env, void *cbdata, int wherefrom, void *handle);
int mip_callback_trampoline(ZLVenv env, void *cbdata, int wherefrom, void *handle);
int cut_callback_trampoline(ZLVenv env, void *cbdata, int wherefrom, void *handle, int *useraction);
int branch_callback_trampoline(ZLVenv env, void *cbdata, int wherefrom, void *handle, int type,
                               int sos, int nodecnt, int bdcnt, double *nodeest, int *nodebeg,
                               int *indices, char *lu, int *bd, int *useraction);
int heuristic_callback_trampoline(ZLVenv env, void *cbdata, int wherefrom, void *handle,
                                  double *objval, double *x, int *checkfeas, int *useraction);
int incumbent_callback_trampoline(ZLVenv env, void *cbdata, int wherefrom, void *handle,
                                  double objval, double *x, int *isfeas, int *useraction);
int solve_callback_trampoline(ZLVenv env, void *cbdata, int wherefrom, void *handle,
                              int *useraction);
int node_callback_trampoline(ZLVenv env, void *cbdata, int wherefrom, void *handle, int *nodeindex,
                             int *useraction);

}  // namespace zolvajni

namespace zolvajni {

// The peer of a Java callback object while its solve runs, else null; the
// JNIEnv of the calling native becomes the peer's.
CallbackPeer *callback_peer_of(JNIEnv *jenv, jobject callback);

}  // namespace zolvajni
