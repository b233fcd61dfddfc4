// Natives of ZolvaI that solve the object's problem, and those that read and
// set its parameters, version and messages.
//
// The solve natives run the callback bridge around the optimizer and keep
// the outcome in the peer, with a status of the MIP search turned into the
// status of the same outcome among the LP statuses.
#include <cstring>

#include "binding_status.h"
#include "callback_bridge.h"
#include "java_arrays.h"
#include "mip_status.h"
#include "native_peer.h"
#include "problem_type.h"
#include "vexa_zolva_ZolvaI.h"

namespace zolvajni {
namespace {

// Keeps the outcome of an optimizer run; a failed run is signalled (the
// caller's CallbackScope removes the peers on the way out).  Presolve's
// "infeasible or unbounded" is an outcome, not a failure.
void keep_outcome(NativePeer &peer, int status) {
  peer.solve_status = 0;
  if (status == ZLV_ERR_PRESOLVE_INF_OR_UNBD) {
    peer.solve_status = ZLV_STAT_UNBOUNDED_OR_INFEASIBLE;
    return;
  }
  check_library(peer, status);
  peer.solve_status = lp_status_of_mip_status(ZLVgetstat(peer.env, peer.lp));
}

int optimize(NativePeer &peer) {
  switch (ZLVgetprobtype(peer.env, peer.lp)) {
    case ZLV_PROB_MIP:
      return ZLVmipopt(peer.env, peer.lp);
    case ZLV_PROB_QP:
      return ZLVbaropt(peer.env, peer.lp);
    default:
      return ZLVlpopt(peer.env, peer.lp);
  }
}

// A solve of the problem turned into a derived type first (relaxed or fixed
// MIP, zeroed QP); the problem keeps that type until the next solve or edit.
jint solve_as(JNIEnv *jenv, jobject object, int type) {
  return status_boundary([&] {
    PeerEntry entry(jenv, object);
    entry.refuse_nested();
    NativePeer &peer = entry.peer();
    CallbackScope callbacks(*peer.callbacks, jenv, object, peer.env, peer.lp);
    check_library(peer, ZLVchgprobtype(peer.env, peer.lp, type));
    keep_outcome(peer, ZLVlpopt(peer.env, peer.lp));
    return 0;
  });
}

// Removes every newline at the end of the text, in place.
void trim_final_newlines(char *text) {
  std::size_t length = std::strlen(text);
  while (length > 0 && text[length - 1] == '\n') text[--length] = '\0';
}

}  // namespace
}  // namespace zolvajni

using namespace zolvajni;

extern "C" {

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1solve(JNIEnv *jenv, jobject object) {
  return status_boundary([&] {
    PeerEntry entry(jenv, object);
    entry.refuse_nested();
    NativePeer &peer = entry.peer();
    restore_problem_type(peer);
    CallbackScope callbacks(*peer.callbacks, jenv, object, peer.env, peer.lp);
    keep_outcome(peer, optimize(peer));
    return 0;
  });
}

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1solveRelaxed(JNIEnv *jenv, jobject object) {
  return solve_as(jenv, object, ZLV_PROB_RELAXED_MIP);
}

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1solveFixed(JNIEnv *jenv, jobject object) {
  return solve_as(jenv, object, ZLV_PROB_FIXED_MIP);
}

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1solveZeroedQP(JNIEnv *jenv, jobject object) {
  return solve_as(jenv, object, ZLV_PROB_ZEROED_QP);
}

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI_getZolvaStatus(JNIEnv *jenv, jobject object) {
  return raising_boundary(
      jenv, [&] { return static_cast<jint>(PeerEntry(jenv, object).peer().solve_status); },
      [](int) { return static_cast<jint>(kNoPeer); });
}

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1setIntParam(JNIEnv *jenv, jobject object,
                                                            jint number, jint value) {
  return status_boundary([&] {
    PeerEntry entry(jenv, object);
    check_library(entry.peer(), ZLVsetintparam(entry.peer().env, number, value));
    return 0;
  });
}

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1getIntParam(JNIEnv *jenv, jobject object,
                                                            jint number, jintArray out) {
  return status_boundary([&] {
    PeerEntry entry(jenv, object);
    int value = 0;
    check_library(entry.peer(), ZLVgetintparam(entry.peer().env, number, &value));
    JniIntArray result(jenv, out);
    if (result.data() && jenv->GetArrayLength(out) > 0) {
      result.data()[0] = value;
      result.write_back = 1;
    }
    return 0;
  });
}

JNIEXPORT jstring JNICALL Java_vexa_zolva_ZolvaI_getVersion(JNIEnv *jenv, jobject object) {
  return native_boundary(
      [&] {
        PeerEntry entry(jenv, object);
        return java_result_string(jenv, ZLVversion(entry.peer().env));
      },
      [&](int status) { return dummy_string_then_raise(jenv, status); });
}

JNIEXPORT jstring JNICALL Java_vexa_zolva_ZolvaI__1getErrorMessage__(JNIEnv *jenv, jobject object) {
  return native_boundary(
      [&] {
        PeerEntry entry(jenv, object);
        trim_final_newlines(entry.peer().error_message);
        return java_result_string(jenv, entry.peer().error_message);
      },
      [&](int status) { return dummy_string_then_raise(jenv, status); });
}

JNIEXPORT jstring JNICALL Java_vexa_zolva_ZolvaI__1getErrorMessage__I(JNIEnv *jenv, jobject,
                                                                      jint code) {
  char buffer[1024] = "";
  ZLVgeterrorstring(nullptr, code, buffer);
  return java_string(jenv, buffer);
}

}  // extern "C"
