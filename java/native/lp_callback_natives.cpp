// Natives of the LP and network callbacks: the progress of the optimizer
// whose callback is running, one ZLVgetcallbackinfo each.
//
// The dual simplex reports its own objective, the dual one, as the
// objective value, and judges primal feasibility by the infeasibility
// measure (feasible exactly when it is 0); the primal simplex judges dual
// feasibility the same way.  Every other optimizer answers the flags.
#include "callback_queries.h"
#include "vexa_zolva_ZlvLPCallback.h"
#include "vexa_zolva_ZlvNetworkCallback.h"

namespace zolvajni {

// Answers Java's questions about the progress of an LP or network optimizer from inside its
// callback. A native hands an item code to a small helper, whose lambda receives the CallbackPeer
// from callback_native and reads the item with the cb_env, cb_data and wherefrom held by the
// peer's manager. Those three describe the running callback, so running_peer refuses with
// ZLV_ERR_CALLBACK an object that has no peer or whose peer is not running. For a few LP natives
// wherefrom also decides which item is asked, so one Java object can answer from different items
// as the optimizer changes.
CallbackPeer &running_peer(JNIEnv *jenv, jobject callback) {
  CallbackPeer *peer = callback_peer_of(jenv, callback);
  if (!peer || !peer->running) fail(ZLV_ERR_CALLBACK);
  return *peer;
}

// The same library call serves int and double items, and the compiler cannot tell which kind a
// code names. The caller must pick this function only for codes whose value is an int, because the
// library writes straight into the local variable.
int callback_info_int(CallbackPeer &peer, int info) {
  CallbackManager &m = *peer.manager;
  int value = 0;
  check(ZLVgetcallbackinfo(m.cb_env, m.cb_data, m.wherefrom, info, &value));
  return value;
}

// The counterpart for double items. Asking for an int item here would compile just as well and
// leave a meaningless double, so check the type of a new code before choosing between the two
// functions.
double callback_info_double(CallbackPeer &peer, int info) {
  CallbackManager &m = *peer.manager;
  double value = 0.0;
  check(ZLVgetcallbackinfo(m.cb_env, m.cb_data, m.wherefrom, info, &value));
  return value;
}

}  // namespace zolvajni

using namespace zolvajni;

namespace {

jint int_info(JNIEnv *jenv, jobject callback, int info) {
  return callback_native<jint>(jenv, callback,
                               [&](CallbackPeer &peer) { return callback_info_int(peer, info); });
}

jdouble double_info(JNIEnv *jenv, jobject callback, int info) {
  return callback_native<jdouble>(
      jenv, callback, [&](CallbackPeer &peer) { return callback_info_double(peer, info); });
}

// Any nonzero int becomes JNI_TRUE by comparison, not by a cast: jboolean has eight bits, so a
// cast would turn 256 into 0.
jboolean flag_info(JNIEnv *jenv, jobject callback, int info) {
  return callback_native<jboolean>(jenv, callback, [&](CallbackPeer &peer) {
    return callback_info_int(peer, info) != 0 ? JNI_TRUE : JNI_FALSE;
  });
}

// Feasible in the sense `flag`, except for the simplex `judged_by_measure`,
// which answers from its infeasibility measure `measure`.
jboolean feasibility(JNIEnv *jenv, jobject callback, int judged_by_measure, int measure, int flag) {
  return callback_native<jboolean>(jenv, callback, [&](CallbackPeer &peer) {
    // The test has to sit inside the lambda, since wherefrom is known only once the peer is. No
    // tolerance is applied: a measure of 0.0 answers true and one of 1e-9 answers false.
    if (peer.manager->wherefrom == judged_by_measure)
      return callback_info_double(peer, measure) > 0.0 ? JNI_FALSE : JNI_TRUE;
    return callback_info_int(peer, flag) != 0 ? JNI_TRUE : JNI_FALSE;
  });
}

}  // namespace

extern "C" {

JNIEXPORT jdouble JNICALL Java_vexa_zolva_ZlvNetworkCallback_getObjValue(JNIEnv *jenv,
                                                                         jobject callback) {
  // The network natives ask for fixed items and never look at wherefrom, unlike getObjValue of the
  // LP callback below.
  return double_info(jenv, callback, ZLV_CB_INFO_PRIMAL_OBJ);
}
JNIEXPORT jdouble JNICALL Java_vexa_zolva_ZlvNetworkCallback_getInfeasibility(JNIEnv *jenv,
                                                                              jobject callback) {
  return double_info(jenv, callback, ZLV_CB_INFO_PRIMAL_INFMEAS);
}
JNIEXPORT jboolean JNICALL Java_vexa_zolva_ZlvNetworkCallback_isFeasible(JNIEnv *jenv,
                                                                         jobject callback) {
  // Here the library's flag is the whole answer; no infeasibility measure is consulted.
  return flag_info(jenv, callback, ZLV_CB_INFO_PRIMAL_FEAS);
}
JNIEXPORT jint JNICALL Java_vexa_zolva_ZlvNetworkCallback_getNiterations(JNIEnv *jenv,
                                                                         jobject callback) {
  return int_info(jenv, callback, ZLV_CB_INFO_ITCOUNT);
}

JNIEXPORT jdouble JNICALL Java_vexa_zolva_ZlvLPCallback_getObjValue(JNIEnv *jenv,
                                                                    jobject callback) {
  return callback_native<jdouble>(jenv, callback, [&](CallbackPeer &peer) {
    // Read afresh on each call. With wherefrom equal to ZLV_CB_DUAL the item is
    // ZLV_CB_INFO_DUAL_OBJ; with ZLV_CB_PRIMAL, or any other value, it is ZLV_CB_INFO_PRIMAL_OBJ.
    bool dual = peer.manager->wherefrom == ZLV_CB_DUAL;
    return callback_info_double(peer, dual ? ZLV_CB_INFO_DUAL_OBJ : ZLV_CB_INFO_PRIMAL_OBJ);
  });
}
JNIEXPORT jdouble JNICALL Java_vexa_zolva_ZlvLPCallback_getDualObjValue(JNIEnv *jenv,
                                                                        jobject callback) {
  // Asks for the dual objective under any optimizer. While the dual simplex runs, this is the same
  // item that getObjValue reads.
  return double_info(jenv, callback, ZLV_CB_INFO_DUAL_OBJ);
}
JNIEXPORT jdouble JNICALL Java_vexa_zolva_ZlvLPCallback_getInfeasibility(JNIEnv *jenv,
                                                                         jobject callback) {
  // The same measure that isFeasible compares with 0 under the dual simplex, so there the two
  // natives agree.
  return double_info(jenv, callback, ZLV_CB_INFO_PRIMAL_INFMEAS);
}
JNIEXPORT jdouble JNICALL Java_vexa_zolva_ZlvLPCallback_getDualInfeasibility(JNIEnv *jenv,
                                                                             jobject callback) {
  return double_info(jenv, callback, ZLV_CB_INFO_DUAL_INFMEAS);
}
JNIEXPORT jboolean JNICALL Java_vexa_zolva_ZlvLPCallback_isFeasible(JNIEnv *jenv,
                                                                    jobject callback) {
  // The simplex named here is the dual one, although the question is primal feasibility: the dual
  // simplex works towards primal feasibility, so its measure is what tells. A measure of 0.5
  // answers false without the flag being asked.
  return feasibility(jenv, callback, ZLV_CB_DUAL, ZLV_CB_INFO_PRIMAL_INFMEAS,
                     ZLV_CB_INFO_PRIMAL_FEAS);
}
JNIEXPORT jboolean JNICALL Java_vexa_zolva_ZlvLPCallback_isDualFeasible(JNIEnv *jenv,
                                                                        jobject callback) {
  // The mirror of isFeasible. Simplex, measure and flag must be swapped together; mixing a primal
  // code with a dual one would still compile and answer a different question.
  return feasibility(jenv, callback, ZLV_CB_PRIMAL, ZLV_CB_INFO_DUAL_INFMEAS,
                     ZLV_CB_INFO_DUAL_FEAS);
}
JNIEXPORT jint JNICALL Java_vexa_zolva_ZlvLPCallback_getNiterations(JNIEnv *jenv,
                                                                    jobject callback) {
  return int_info(jenv, callback, ZLV_CB_INFO_ITCOUNT);
}
JNIEXPORT jint JNICALL Java_vexa_zolva_ZlvLPCallback_getNremovedRows(JNIEnv *jenv,
                                                                     jobject callback) {
  // This native and those after it differ only in the item code. None tests whether the running
  // optimizer has such a count; that is left to the library, whose status goes through check.
  return int_info(jenv, callback, ZLV_CB_INFO_PRESOLVE_ROWS_GONE);
}
JNIEXPORT jint JNICALL Java_vexa_zolva_ZlvLPCallback_getNremovedCols(JNIEnv *jenv,
                                                                     jobject callback) {
  return int_info(jenv, callback, ZLV_CB_INFO_PRESOLVE_COLS_GONE);
}
JNIEXPORT jint JNICALL Java_vexa_zolva_ZlvLPCallback_getNaggregations(JNIEnv *jenv,
                                                                      jobject callback) {
  return int_info(jenv, callback, ZLV_CB_INFO_PRESOLVE_AGGSUBST);
}
JNIEXPORT jint JNICALL Java_vexa_zolva_ZlvLPCallback_getNmodifiedCoeffs(JNIEnv *jenv,
                                                                        jobject callback) {
  return int_info(jenv, callback, ZLV_CB_INFO_PRESOLVE_COEFFS);
}
JNIEXPORT jint JNICALL Java_vexa_zolva_ZlvLPCallback_getNprimalPushes(JNIEnv *jenv,
                                                                      jobject callback) {
  return int_info(jenv, callback, ZLV_CB_INFO_PRIMAL_PUSHES);
}
JNIEXPORT jint JNICALL Java_vexa_zolva_ZlvLPCallback_getNprimalExchanges(JNIEnv *jenv,
                                                                         jobject callback) {
  return int_info(jenv, callback, ZLV_CB_INFO_PRIMAL_EXCHANGES);
}
JNIEXPORT jint JNICALL Java_vexa_zolva_ZlvLPCallback_getNdualPushes(JNIEnv *jenv,
                                                                    jobject callback) {
  return int_info(jenv, callback, ZLV_CB_INFO_DUAL_PUSHES);
}
JNIEXPORT jint JNICALL Java_vexa_zolva_ZlvLPCallback_getNdualExchanges(JNIEnv *jenv,
                                                                       jobject callback) {
  return int_info(jenv, callback, ZLV_CB_INFO_DUAL_EXCHANGES);
}
JNIEXPORT jint JNICALL Java_vexa_zolva_ZlvLPCallback_getNsuperbasics(JNIEnv *jenv,
                                                                     jobject callback) {
  return int_info(jenv, callback, ZLV_CB_INFO_SUPERBASICS);
}

}  // extern "C"
