// Test hooks: what the tests of the Java binding need of an object's problem
// before the binding's own model natives exist (loading a model, writing a basis,
// printing on a channel, looking at the installed callbacks).  Each hook runs
// inside the object's native peer the way a native of the binding does, so
// that messages and name requests reach the object.
#include <jni.h>

#include "binding_status.h"
#include "java_arrays.h"
#include "mip_status.h"
#include "native_peer.h"
#include "vexa_zolva_TestHooks.h"

using zolvajni::NativePeer;

namespace {

// Makes this call the peer's current one and puts the previous one back.
class Inside {
 public:
  Inside(JNIEnv *jenv, jlong impl, jobject object)
      : peer(*reinterpret_cast<NativePeer *>(impl)),
        jenv_(peer.jenv),
        object_(peer.object),
        thread_(peer.thread) {
    peer.jenv = jenv;
    peer.object = object;
    peer.thread = std::this_thread::get_id();
    peer.java_blocked = 0;
    peer.name_status = 0;
  }
  ~Inside() {
    peer.jenv = jenv_;
    peer.object = object_;
    peer.thread = thread_;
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
  std::thread::id thread_;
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
  return in.status(ZLVcopylp(in.peer.env, in.peer.lp, n, rows, 1, obj, rhs, sense, beg, cnt, ind,
                             val, lb, ub, nullptr));
}

// The model of loadUnnamed with one row, loaded over arrays of this library
// (room for 6 columns) in place of the object's problem: the library adds
// columns there but refuses to make it a MIP (no column types can be
// allocated in the caller's arrays).  One such problem at a time.
JNIEXPORT jint JNICALL Java_vexa_zolva_TestHooks_loadOnCallerArrays(JNIEnv *jenv, jclass,
                                                                    jlong impl, jobject object) {
  Inside in(jenv, impl, object);
  constexpr int space = 6;
  static double obj[space], lb[space], ub[space], val[space], rhs[1];
  static int beg[space], cnt[space], ind[space];
  static char sense[1];
  for (int j = 0; j < space; ++j) {
    obj[j] = 1.0, lb[j] = 0.0, ub[j] = 1.0, val[j] = 1.0;
    beg[j] = j, cnt[j] = j < 2 ? 1 : 0, ind[j] = 0;
  }
  rhs[0] = 1.0;
  sense[0] = 'G';
  ZLVlp lp = ZLVloadlp(in.peer.env, "caller", 2, 1, 1, obj, rhs, sense, beg, cnt, ind, val, lb, ub,
                       nullptr, space, 1, space);
  if (!lp) return -1;
  ZLVfreeprob(in.peer.env, &in.peer.lp);
  in.peer.lp = lp;
  return 0;
}

JNIEXPORT void JNICALL Java_vexa_zolva_TestHooks_print(JNIEnv *jenv, jclass, jlong impl,
                                                       jobject object, jint channel, jstring text) {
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
JNIEXPORT jint JNICALL Java_vexa_zolva_TestHooks_installedCallbacks(JNIEnv *, jclass, jlong impl) {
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

// What the tests read of an object's problem and peer by a code: 0 problem
// type, 1 the peer's integer counter, 2 nonzeros, 3 columns, 4 rows, 5 type
// of column index, 6 objective sense, 7 SOS sets, 8 the fix-basis flag.
JNIEXPORT jint JNICALL Java_vexa_zolva_TestHooks_query(JNIEnv *, jclass, jlong impl, jint code,
                                                       jint index) {
  auto &peer = *reinterpret_cast<NativePeer *>(impl);
  char type = '?';
  switch (code) {
    case 0: return ZLVgetprobtype(peer.env, peer.lp);
    case 1: return peer.integer_count;
    case 2: return ZLVgetnumnz(peer.env, peer.lp);
    case 3: return ZLVgetnumcols(peer.env, peer.lp);
    case 4: return ZLVgetnumrows(peer.env, peer.lp);
    case 5: ZLVgetctype(peer.env, peer.lp, &type, index, index); return type;
    case 6: return ZLVgetobjsen(peer.env, peer.lp);
    case 7: return ZLVgetnumsos(peer.env, peer.lp);
    case 8: return peer.fix_basis;
    default: return -1;
  }
}

// Bound (upper or lower) of column j, or the coefficient (i, j) of the matrix
// when i >= 0.
JNIEXPORT jdouble JNICALL Java_vexa_zolva_TestHooks_value(JNIEnv *, jclass, jlong impl, jint i,
                                                          jint j, jboolean upper) {
  auto &peer = *reinterpret_cast<NativePeer *>(impl);
  double v = -7.0;
  if (i >= 0)
    ZLVgetcoef(peer.env, peer.lp, i, j, &v);
  else if (upper)
    ZLVgetub(peer.env, peer.lp, &v, j, j);
  else
    ZLVgetlb(peer.env, peer.lp, &v, j, j);
  return v;
}

// The stored name of column (kind 'C') or row index, null when there is none.
JNIEXPORT jstring JNICALL Java_vexa_zolva_TestHooks_storedName(JNIEnv *jenv, jclass, jlong impl,
                                                               jchar kind, jint index) {
  auto &peer = *reinterpret_cast<NativePeer *>(impl);
  char *name = nullptr;
  char store[256];
  int surplus = 0;
  int status = kind == 'C' ? ZLVgetcolname(peer.env, peer.lp, &name, store, sizeof store,
                                           &surplus, index, index)
                           : ZLVgetrowname(peer.env, peer.lp, &name, store, sizeof store,
                                           &surplus, index, index);
  return status == 0 && name ? jenv->NewStringUTF(name) : nullptr;
}

// Sense, right-hand side and range value of row i.
JNIEXPORT jdoubleArray JNICALL Java_vexa_zolva_TestHooks_rowForm(JNIEnv *jenv, jclass, jlong impl,
                                                                 jint i) {
  auto &peer = *reinterpret_cast<NativePeer *>(impl);
  char sense = '?';
  double form[3] = {0, 0, 0};
  ZLVgetsense(peer.env, peer.lp, &sense, i, i);
  ZLVgetrhs(peer.env, peer.lp, &form[1], i, i);
  ZLVgetrngval(peer.env, peer.lp, &form[2], i, i);
  form[0] = sense;
  jdoubleArray result = jenv->NewDoubleArray(3);
  jenv->SetDoubleArrayRegion(result, 0, 3, form);
  return result;
}

// The stored user cuts (or lazy constraints): sense, rhs and number of
// nonzeros of each row, one after another.
JNIEXPORT jdoubleArray JNICALL Java_vexa_zolva_TestHooks_cutRows(JNIEnv *jenv, jclass, jlong impl,
                                                                 jboolean lazy) {
  auto &peer = *reinterpret_cast<NativePeer *>(impl);
  int rows = 0, nz = 0;
  double *rhs = nullptr;
  char *sense = nullptr;
  int *beg = nullptr;
  (lazy ? ZLVEgetlazyconstraints : ZLVEgetusercuts)(peer.env, peer.lp, &rows, &nz, &rhs, &sense,
                                                    &beg, nullptr, nullptr);
  jdoubleArray result = jenv->NewDoubleArray(3 * rows);
  for (int r = 0; r < rows; ++r) {
    double row[3] = {static_cast<double>(sense[r]), rhs[r], static_cast<double>(beg[r + 1] - beg[r])};
    jenv->SetDoubleArrayRegion(result, 3 * r, 3, row);
  }
  return result;
}

// The status table of the solve natives (compiled into this library as well).
JNIEXPORT jint JNICALL Java_vexa_zolva_TestHooks_lpStatusOfMipStatus(JNIEnv *, jclass,
                                                                     jint status) {
  return zolvajni::lp_status_of_mip_status(status);
}

// The array helpers of the binding (compiled into this library as well).
// multiplyInts: every entry of a's working copy times ten, written back when
// asked, then a failure with status ZLV_ERR_NULL_POINTER when asked; the status is returned.
JNIEXPORT jint JNICALL Java_vexa_zolva_TestHooks_multiplyInts(JNIEnv *jenv, jclass, jintArray a,
                                                              jboolean write_back,
                                                              jboolean fail_after) {
  return zolvajni::status_boundary([&] {
    zolvajni::JniIntArray ints(jenv, a);
    jsize length = a ? jenv->GetArrayLength(a) : 0;
    for (jsize i = 0; i < length; ++i) ints.data()[i] *= 10;
    ints.write_back = write_back ? 1 : 0;
    if (fail_after) zolvajni::fail(ZLV_ERR_NULL_POINTER);
    return 0;
  });
}

JNIEXPORT jintArray JNICALL Java_vexa_zolva_TestHooks_minMax(JNIEnv *jenv, jclass, jintArray a) {
  int lo = 7, hi = 7;
  zolvajni::java_int_array_min_max(jenv, a, &lo, &hi);
  jintArray result = jenv->NewIntArray(2);
  jint both[2] = {lo, hi};
  jenv->SetIntArrayRegion(result, 0, 2, both);
  return result;
}

// The list query of the binding: entries first..last of 100 + k (ints) and
// 0.5 + k (doubles), gathered for the indices of index.
JNIEXPORT void JNICALL Java_vexa_zolva_TestHooks_gather(JNIEnv *jenv, jclass, jintArray index,
                                                        jintArray ints, jdoubleArray doubles) {
  int first = 0, last = -1;
  zolvajni::java_int_array_min_max(jenv, index, &first, &last);
  zolvajni::WorkBuffer iv(sizeof(int)), dv(sizeof(double));
  if (last >= first) {
    zolvajni::work_buffer_reserve(iv, last - first + 1);
    zolvajni::work_buffer_reserve(dv, last - first + 1);
    for (int k = first; k <= last; ++k) {
      iv.as<int>()[k - first] = 100 + k;
      dv.as<double>()[k - first] = 0.5 + k;
    }
  }
  zolvajni::jni_gather_int_range(jenv, ints, iv.as<int>(), index, first);
  zolvajni::jni_gather_double_range(jenv, doubles, dv.as<double>(), index, first);
}

// Grows a buffer of doubles by each step and answers its capacity after each.
JNIEXPORT jintArray JNICALL Java_vexa_zolva_TestHooks_growCapacities(JNIEnv *jenv, jclass,
                                                                     jint reserve,
                                                                     jintArray steps) {
  zolvajni::WorkBuffer b(sizeof(double));
  if (reserve > 0) zolvajni::work_buffer_reserve(b, reserve);
  jsize n = jenv->GetArrayLength(steps);
  jint *step = jenv->GetIntArrayElements(steps, nullptr);
  jintArray result = jenv->NewIntArray(n);
  for (jsize k = 0; k < n; ++k) {
    zolvajni::work_buffer_grow(b, step[k]);
    for (int e = 0; e < b.count; ++e) b.as<double>()[e] = e;  // every counted element is usable
    jint capacity = b.capacity;
    jenv->SetIntArrayRegion(result, k, 1, &capacity);
  }
  jenv->ReleaseIntArrayElements(steps, step, JNI_ABORT);
  return result;
}

}  // extern "C"
