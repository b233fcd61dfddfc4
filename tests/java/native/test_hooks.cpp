// Test hooks: what the tests of the Java binding need of an object's problem
// before the binding's own model natives exist (loading a model, writing a basis,
// printing on a channel, looking at the installed callbacks).  Each hook runs
// inside the object's native peer the way a native of the binding does, so
// that messages and name requests reach the object.
#include <jni.h>

#include "native_peer.h"
#include "vexa_zolva_TestHooks.h"

using zolvajni::NativePeer;

namespace {

// Makes this call the peer's current one and puts the previous one back.
class Inside {
 public:
  Inside(JNIEnv *jenv, jlong impl, jobject object)
      : peer(*reinterpret_cast<NativePeer *>(impl)), jenv_(peer.jenv), object_(peer.object) {
    peer.jenv = jenv;
    peer.object = object;
    peer.java_blocked = 0;
    peer.name_status = 0;
  }
  ~Inside() {
    peer.jenv = jenv_;
    peer.object = object_;
    peer.java_blocked = 0;
    peer.name_status = 0;
  }
  // The library's status, else the failure of a name request.
  int status(int library_status) const {
    return library_status != 0 ? library_status : peer.name_status;
  }
  NativePeer &peer;

 private:
  JNIEnv *jenv_;
  jobject object_;
};

class Utf {
 public:
  Utf(JNIEnv *jenv, jstring s) : jenv_(jenv), s_(s), chars(jenv->GetStringUTFChars(s, nullptr)) {}
  ~Utf() { jenv_->ReleaseStringUTFChars(s_, chars); }
  JNIEnv *jenv_;
  jstring s_;
  const char *chars;
};

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL Java_vexa_zolva_TestHooks_readModel(JNIEnv *jenv, jclass, jlong impl,
                                                           jobject object, jstring path) {
  Inside in(jenv, impl, object);
  Utf name(jenv, path);
  return in.status(ZLVreadcopyprob(in.peer.env, in.peer.lp, name.chars, nullptr));
}

// The basis file names every row and column (through the name functions
// when the problem has no names).
JNIEXPORT jint JNICALL Java_vexa_zolva_TestHooks_writeBasis(JNIEnv *jenv, jclass, jlong impl,
                                                            jobject object, jstring path) {
  Inside in(jenv, impl, object);
  Utf name(jenv, path);
  return in.status(ZLVmbasewrite(in.peer.env, in.peer.lp, name.chars));
}

// min sum x_j subject to x_0 + ... + x_{n-1} >= 1 row by row (rows copies of
// that row), 0 <= x <= 1: a model without names.
JNIEXPORT jint JNICALL Java_vexa_zolva_TestHooks_loadUnnamed(JNIEnv *jenv, jclass, jlong impl,
                                                             jobject object, jint rows) {
  Inside in(jenv, impl, object);
  constexpr int n = 2;
  double obj[n] = {1.0, 1.0}, lb[n] = {0.0, 0.0}, ub[n] = {1.0, 1.0};
  double rhs[8], val[16];
  char sense[8];
  int beg[n], cnt[n], ind[16];
  if (rows < 1 || rows > 8) return -1;
  for (int j = 0; j < n; ++j) {
    beg[j] = j * rows;
    cnt[j] = rows;
    for (int i = 0; i < rows; ++i) {
      ind[j * rows + i] = i;
      val[j * rows + i] = 1.0;
    }
  }
  for (int i = 0; i < rows; ++i) {
    rhs[i] = 1.0;
    sense[i] = 'G';
  }
  return in.status(ZLVcopylp(in.peer.env, in.peer.lp, n, rows, 1, obj, rhs, sense, beg, cnt,
                             ind, val, lb, ub, nullptr));
}

JNIEXPORT void JNICALL Java_vexa_zolva_TestHooks_print(JNIEnv *jenv, jclass, jlong impl,
                                                       jobject object, jint channel,
                                                       jstring text) {
  Inside in(jenv, impl, object);
  Utf message(jenv, text);
  ZLVchannel channels[4];
  ZLVgetchannels(in.peer.env, &channels[0], &channels[1], &channels[2], &channels[3]);
  ZLVmsgstr(channels[channel], message.chars);
}

JNIEXPORT jint JNICALL Java_vexa_zolva_TestHooks_numRows(JNIEnv *, jclass, jlong impl) {
  auto &peer = *reinterpret_cast<NativePeer *>(impl);
  return ZLVgetnumrows(peer.env, peer.lp);
}

// One bit per library callback installed, in the order network, LP, MIP,
// incumbent, node, solve, branch, heuristic, cut.
JNIEXPORT jint JNICALL Java_vexa_zolva_TestHooks_installedCallbacks(JNIEnv *, jclass,
                                                                    jlong impl) {
  ZLVenv env = reinterpret_cast<NativePeer *>(impl)->env;
  void *fn[9] = {};
  ZLVgetnetcallbackfunc(env, reinterpret_cast<ZLVnetcbfunc *>(&fn[0]), nullptr);
  ZLVgetlpcallbackfunc(env, reinterpret_cast<ZLVlpcbfunc *>(&fn[1]), nullptr);
  ZLVgetmipcallbackfunc(env, reinterpret_cast<ZLVmipcbfunc *>(&fn[2]), nullptr);
  ZLVgetincumbentcallbackfunc(env, reinterpret_cast<ZLVincumbentcbfunc *>(&fn[3]), nullptr);
  ZLVgetnodecallbackfunc(env, reinterpret_cast<ZLVnodecbfunc *>(&fn[4]), nullptr);
  ZLVgetsolvecallbackfunc(env, reinterpret_cast<ZLVsolvecbfunc *>(&fn[5]), nullptr);
  ZLVgetbranchcallbackfunc(env, reinterpret_cast<ZLVbranchcbfunc *>(&fn[6]), nullptr);
  ZLVgetheuristiccallbackfunc(env, reinterpret_cast<ZLVheuristiccbfunc *>(&fn[7]), nullptr);
  ZLVgetcutcallbackfunc(env, reinterpret_cast<ZLVcutcbfunc *>(&fn[8]), nullptr);
  int bits = 0;
  for (int k = 0; k < 9; ++k)
    if (fn[k]) bits |= 1 << k;
  return bits;
}

}  // extern "C"
