// Natives of ZolvaI for the analysis of a solved problem: sensitivity
// ranging, one solution quality item at a time, and the irreducible
// infeasible subsystem.
//
// Every Java array the native itself writes (the quality answers, the IIS
// sizes) must be given and long enough; the ranging arrays must hold an
// entry per row or column of the range, and a null one is passed on as
// null for the library to judge.
#include <initializer_list>

#include "argument_checks.h"
#include "binding_status.h"
#include "java_arrays.h"
#include "native_peer.h"
#include "vexa_zolva_ZolvaI.h"

namespace zolvajni {
namespace {

using PairRanging = int (*)(ZLVenv, ZLVlp, int, int, double *, double *);
using QuadRanging = int (*)(ZLVenv, ZLVlp, int, int, double *, double *, double *, double *);

// Tests every array of a ranging against the entries begin..end.
void check_ranging_arrays(NativePeer &peer, const char *native, int begin, int end,
                          std::initializer_list<jdoubleArray> arrays) {
  for (jdoubleArray a : arrays) require_length(peer, native, "ranges", a, range_size(begin, end));
}

jint pair_ranging(JNIEnv *jenv, jobject object, const char *native, PairRanging ranging, jint begin,
                  jint end, jdoubleArray lower, jdoubleArray upper) {
  return peer_status_native(jenv, object, [&](NativePeer &peer) {
    check_ranging_arrays(peer, native, begin, end, {lower, upper});
    JniDoubleArray lo(jenv, lower);
    JniDoubleArray up(jenv, upper);
    check_library(peer, ranging(peer.env, peer.lp, begin, end, lo.data(), up.data()));
  });
}

jint quad_ranging(JNIEnv *jenv, jobject object, const char *native, QuadRanging ranging, jint begin,
                  jint end, jdoubleArray lblower, jdoubleArray lbupper, jdoubleArray ublower,
                  jdoubleArray ubupper) {
  return peer_status_native(jenv, object, [&](NativePeer &peer) {
    check_ranging_arrays(peer, native, begin, end, {lblower, lbupper, ublower, ubupper});
    JniDoubleArray a(jenv, lblower);
    JniDoubleArray b(jenv, lbupper);
    JniDoubleArray c(jenv, ublower);
    JniDoubleArray d(jenv, ubupper);
    check_library(peer,
                  ranging(peer.env, peer.lp, begin, end, a.data(), b.data(), c.data(), d.data()));
  });
}

// The quality ids whose measure has a place (a column, or a row given as
// -1-i) besides its value.
bool quality_has_index(int id) {
  switch (id) {
    case 1:
    case 2:
    case 5:
    case 6:
    case 9:
    case 11:
    case 12:
    case 15:
    case 16:
    case 19:
      return true;
    default:
      return id >= 23 && id <= 30;
  }
}

// Both write-required arrays of one element each.
void require_element(NativePeer &peer, const char *native, const char *what, jarray array,
                     int needed) {
  require_array(peer, native, what, array, needed);
  require_length(peer, native, what, array, needed);
}

// ZLVgetmethod's answer for a solution of the dual simplex.
constexpr int kDualSimplexMethod = 2;

// The IIS search failed on a problem that presolve declared infeasible or
// unbounded (the library then holds no solution, and the object's last
// solve ended with status 19), or that a simplex found infeasible in its own
// terms: the primal infeasible (2; for the dual simplex its dual infeasible,
// which leaves the primal open), the dual simplex's dual unbounded (3).  The
// search starts only from a primal simplex basis, which a solve without
// presolve gives it.
bool worth_a_second_solve(NativePeer &peer, int status) {
  if (status == ZLV_ERR_PRESOLVE_INF_OR_UNBD) return true;
  if (peer.solve_status == ZLV_STAT_UNBOUNDED_OR_INFEASIBLE) return true;
  switch (ZLVgetstat(peer.env, peer.lp)) {
    case ZLV_STAT_INFEASIBLE:
    case ZLV_STAT_UNBOUNDED_OR_INFEASIBLE:
      return true;
    case ZLV_STAT_UNBOUNDED:
      return ZLVgetmethod(peer.env, peer.lp) == kDualSimplexMethod;
    default:
      return false;
  }
}

// The problem once more through the primal simplex with presolve off, the
// presolve setting put back whatever the simplex answers.
void resolve_without_presolve(NativePeer &peer) {
  int presolve = 0;
  check_library(peer, ZLVgetintparam(peer.env, ZLV_PARAM_PRESOLVE, &presolve));
  check_library(peer, ZLVsetintparam(peer.env, ZLV_PARAM_PRESOLVE, 0));
  int status = ZLVprimopt(peer.env, peer.lp);
  ZLVsetintparam(peer.env, ZLV_PARAM_PRESOLVE, presolve);
  check_library(peer, status);
}

}  // namespace
}  // namespace zolvajni

using namespace zolvajni;

extern "C" {

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1rhssa(JNIEnv *jenv, jobject object, jint begin,
                                                      jint end, jdoubleArray lower,
                                                      jdoubleArray upper) {
  return pair_ranging(jenv, object, "_rhssa", ZLVrhssa, begin, end, lower, upper);
}

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1objsa(JNIEnv *jenv, jobject object, jint begin,
                                                      jint end, jdoubleArray lower,
                                                      jdoubleArray upper) {
  return pair_ranging(jenv, object, "_objsa", ZLVobjsa, begin, end, lower, upper);
}

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1boundsa(JNIEnv *jenv, jobject object, jint begin,
                                                        jint end, jdoubleArray lblower,
                                                        jdoubleArray lbupper, jdoubleArray ublower,
                                                        jdoubleArray ubupper) {
  return quad_ranging(jenv, object, "_boundsa", ZLVboundsa, begin, end, lblower, lbupper, ublower,
                      ubupper);
}

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1rangesa(JNIEnv *jenv, jobject object, jint begin,
                                                        jint end, jdoubleArray lblower,
                                                        jdoubleArray lbupper, jdoubleArray ublower,
                                                        jdoubleArray ubupper) {
  return quad_ranging(jenv, object, "_rangesa", ZLVErangesa, begin, end, lblower, lbupper, ublower,
                      ubupper);
}

// The place of the measure is split by its sign: a column into first[0], a
// row (the library's -1-i) into second[0]; both stay -1 without a place.
// The int answers reach Java only when both library calls succeeded.
JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1getQuality(JNIEnv *jenv, jobject object, jint id,
                                                           jintArray first, jintArray second,
                                                           jdoubleArray value) {
  return peer_status_native(jenv, object, [&](NativePeer &peer) {
    require_element(peer, "_getQuality", "first", first, 1);
    require_element(peer, "_getQuality", "second", second, 1);
    require_element(peer, "_getQuality", "value", value, 1);
    JniIntArray column(jenv, first);
    JniIntArray row(jenv, second);
    JniDoubleArray measure(jenv, value);
    column.data()[0] = -1;
    row.data()[0] = -1;
    if (quality_has_index(id)) {
      int place = 0;
      check_library(peer, ZLVgetintquality(peer.env, peer.lp, &place, id));
      if (place >= 0) {
        column.data()[0] = place;
      } else {
        row.data()[0] = -place - 1;
      }
    }
    double v = 0.0;
    check_library(peer, ZLVgetdblquality(peer.env, peer.lp, &v, id));
    measure.data()[0] = v;
    column.write_back = 1;
    row.write_back = 1;
  });
}

// A problem that presolve found infeasible or unbounded, or that a solve
// left infeasible (in the terms of either simplex), is solved once more
// without presolve, which leaves the primal simplex basis the IIS search
// starts from.
JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1getIISsize(JNIEnv *jenv, jobject object,
                                                           jintArray sizes) {
  return peer_status_native(jenv, object, [&](NativePeer &peer) {
    require_element(peer, "_getIISsize", "sizes", sizes, 2);
    int rows = 0;
    int cols = 0;
    int status = ZLVfindiis(peer.env, peer.lp, &rows, &cols);
    if (status != 0) {
      if (!worth_a_second_solve(peer, status)) check_library(peer, status);
      resolve_without_presolve(peer);
      check_library(peer, ZLVfindiis(peer.env, peer.lp, &rows, &cols));
    }
    JniIntArray out(jenv, sizes);
    out.data()[0] = rows;
    out.data()[1] = cols;
    out.write_back = 1;
  });
}

// The arrays receive as many entries as _getIISsize reported; null ones
// are skipped.
JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1getIIS(JNIEnv *jenv, jobject object,
                                                       jintArray rowind, jintArray rowbdstat,
                                                       jintArray colind, jintArray colbdstat) {
  return peer_status_native(jenv, object, [&](NativePeer &peer) {
    int rows = 0;
    int cols = 0;
    check_library(peer, ZLVgetiis(peer.env, peer.lp, nullptr, nullptr, nullptr, &rows, nullptr,
                                  nullptr, &cols));
    require_length(peer, "_getIIS", "rowind", rowind, rows);
    require_length(peer, "_getIIS", "rowbdstat", rowbdstat, rows);
    require_length(peer, "_getIIS", "colind", colind, cols);
    require_length(peer, "_getIIS", "colbdstat", colbdstat, cols);
    JniIntArray ri(jenv, rowind);
    JniIntArray rs(jenv, rowbdstat);
    JniIntArray ci(jenv, colind);
    JniIntArray cs(jenv, colbdstat);
    check_library(peer, ZLVgetiis(peer.env, peer.lp, nullptr, ri.data(), rs.data(), nullptr,
                                  ci.data(), cs.data(), nullptr));
    ri.write_back = rs.write_back = ci.write_back = cs.write_back = 1;
  });
}

}  // extern "C"
