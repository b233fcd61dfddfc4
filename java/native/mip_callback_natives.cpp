// Natives of the MIP search's callbacks that read the search: counters and
// the incumbent (every MIP callback), the node being processed (control
// callbacks), open nodes (node callback), the branches the search proposes
// (branch callback) and the candidate of the incumbent callback.
//
// Column and row indices are the user's: the peer's environment asks the
// library to translate them.  A list query asks the library once for the
// range from the smallest to the largest index of the list and gathers the
// list's entries from it.  Arrays the native writes must hold an entry per
// index asked for, and indices the native itself reads an array by
// (slacks, the incumbent candidate) must lie inside that array.
#include <vector>

#include "argument_checks.h"
#include "callback_queries.h"
#include "java_arrays.h"
#include "native_peer.h"
#include "vexa_zolva_ZlvBranchCallback.h"
#include "vexa_zolva_ZlvControlCallback.h"
#include "vexa_zolva_ZlvDisjunctiveCutCallback.h"
#include "vexa_zolva_ZlvFlowMIRCutCallback.h"
#include "vexa_zolva_ZlvFractionalCutCallback.h"
#include "vexa_zolva_ZlvHeuristicCallback.h"
#include "vexa_zolva_ZlvIncumbentCallback.h"
#include "vexa_zolva_ZlvMIPCallback.h"
#include "vexa_zolva_ZlvNodeCallback.h"
#include "vexa_zolva_ZlvProbingCallback.h"
#include "vexa_zolva_ZlvSolveCallback.h"

namespace zolvajni {

// Answers Java's questions about a running MIP search from three sources: library queries made
// with the manager's cb_env, cb_data and wherefrom, queries on the user's problem in peer.env and
// peer.lp, and values that the branch and incumbent peers hold themselves. A native for one column
// asks for the range j..j into a local variable. A native for a list first tests the output array,
// then fetches one range into a WorkBuffer and picks the listed entries out of it. Slacks are
// instead computed for all rows from the node's column values. The functions ahead of the unnamed
// namespace also serve the natives that act on the search.
NativePeer &owner_of(CallbackPeer &peer) { return *peer.manager->owner; }

// Counts the columns of the user's problem, not of the node LP, which presolve may have made
// smaller. The index tests use count - 1 as their upper limit, so with 0 columns the limit is -1
// and no index passes.
int callback_peer_num_cols(CallbackPeer &peer) { return ZLVgetnumcols(peer.env, peer.lp); }
// The row counterpart, which limits the indices of getSlack and getSlacks and sizes the slack
// buffer.
int callback_peer_num_rows(CallbackPeer &peer) { return ZLVgetnumrows(peer.env, peer.lp); }

// The handle is asked for on each use and not kept in the peer. The LP may be the presolved one,
// which is why setBounds maps its columns through prestat and setVectors crushes its vectors
// before they touch this handle.
ZLVlp callback_node_lp(CallbackPeer &peer) {
  CallbackManager &m = *peer.manager;
  ZLVlp node = nullptr;
  check(ZLVgetcallbacknodelp(m.cb_env, m.cb_data, m.wherefrom, &node));
  return node;
}

// x must have room for last - first + 1 values, and x[0] receives column first. Both setSolution
// and callback_node_slacks pass 0..n-1, so their arrays need an entry per column of the user's
// problem.
void callback_node_x(CallbackPeer &peer, double *x, int first, int last) {
  CallbackManager &m = *peer.manager;
  check(ZLVgetcallbacknodex(m.cb_env, m.cb_data, m.wherefrom, x, first, last));
}

namespace {

using DoubleRange = int (*)(ZLVenv, void *, int, double *, int, int);
using IntRange = int (*)(ZLVenv, void *, int, int *, int, int);

// node is the position the library knows the node by, and info must name a double item. The
// library writes through an untyped pointer, so an int item belongs in node_info_int.
double node_info_double(CallbackPeer &peer, int node, int info) {
  CallbackManager &m = *peer.manager;
  double value = 0.0;
  check(ZLVgetcallbacknodeinfo(m.cb_env, m.cb_data, m.wherefrom, node, info, &value));
  return value;
}

// For int items only, such as sequence number, depth and branching variable.
int node_info_int(CallbackPeer &peer, int node, int info) {
  CallbackManager &m = *peer.manager;
  int value = 0;
  check(ZLVgetcallbacknodeinfo(m.cb_env, m.cb_data, m.wherefrom, node, info, &value));
  return value;
}

// One library call over the columns first..last into values (null for an
// empty range, which the library judges).
void double_range(CallbackPeer &peer, DoubleRange query, double *values, int first, int last) {
  CallbackManager &m = *peer.manager;
  // The shared signature lets the incumbent, the node's values and either kind of bound pass
  // through this one call. On return values[0] belongs to column first, not to column 0.
  check(query(m.cb_env, m.cb_data, m.wherefrom, values, first, last));
}

void int_range(CallbackPeer &peer, IntRange query, int *values, int first, int last) {
  CallbackManager &m = *peer.manager;
  check(query(m.cb_env, m.cb_data, m.wherefrom, values, first, last));
}

// The objective coefficients of the user's problem; an empty range asks
// nothing (the problem's query would refuse its missing buffer).
void objective_range(CallbackPeer &peer, double *values, int first, int last) {
  if (last < first) return;
  // The problem itself is asked, without cb_data or wherefrom, so the coefficients do not depend
  // on the node being processed.
  check(ZLVgetobj(peer.env, peer.lp, values, first, last));
}

// The list's smallest and largest index; out must hold an entry per index.
void list_range(CallbackPeer &peer, const char *native, jarray out, jintArray vars, int *first,
                int *last) {
  JNIEnv *jenv = peer.jenv;
  // The length needed is that of the list, not of the range: vars {7, 3, 7} needs 3 entries in out
  // although the range 3..7 has 5. The test precedes the library query, so a short array is
  // refused before anything is fetched.
  require_length(owner_of(peer), native, "out", out, java_length(jenv, vars));
  // Neither order nor repetition in the list matters here; {7, 3, 7} gives first 3 and last 7.
  java_int_array_min_max(jenv, vars, first, last);
}

// A list query over doubles: fill(buffer, first, last) asks the library
// once.  An empty list asks for the empty range without a buffer, which the
// node queries refuse (ZLV_ERR_NULL_POINTER) and the objective query answers with nothing.
template <class Fill>
void double_list(CallbackPeer &peer, const char *native, jdoubleArray out, jintArray vars,
                 Fill &&fill) {
  // The starting values 0 and -1 form the empty range, for which the reserve below is skipped.
  int first = 0;
  int last = -1;
  list_range(peer, native, out, vars, &first, &last);
  WorkBuffer buffer(sizeof(double));
  // The buffer covers the whole span, gaps included: 3..7 takes 5 doubles, while a list of just 0
  // and 999999 takes a million, about 8 MB. One library call is traded for that memory.
  if (last >= first) work_buffer_reserve(buffer, static_cast<int>(range_size(first, last)));
  fill(buffer.as<double>(), first, last);
  // first has to go along because the buffer starts at that column. For vars {7, 3, 7} with first
  // 3, the buffer positions are 4, 0 and 4, in the order of the list.
  jni_gather_double_range(peer.jenv, out, buffer.as<double>(), vars, first);
}

// Returns the library function itself, so the one-column and list natives share the choice; true
// means upper.
DoubleRange bound_query(bool upper) { return upper ? ZLVgetcallbacknodeub : ZLVgetcallbacknodelb; }

// The slacks of every row of the user's problem at the node LP values.
void callback_node_slacks(CallbackPeer &peer, WorkBuffer &slacks) {
  int n = callback_peer_num_cols(peer);
  WorkBuffer x(sizeof(double));
  work_buffer_reserve(x, n);
  // The values of all columns are needed even for a single slack, since a row may use any of them.
  callback_node_x(peer, x.as<double>(), 0, n - 1);
  // Must come before the computation, which writes one value per row of the user's problem into
  // this buffer.
  work_buffer_reserve(slacks, callback_peer_num_rows(peer));
  // Working on peer.lp, not on the node LP, keeps the result indexed by the user's rows, the
  // numbering in which Java asks.
  check(ZLVslackfromx(peer.env, peer.lp, x.as<double>(), slacks.as<double>()));
}

// Relies on callback_info_int from the LP natives, so the rule about matching item and type holds
// here too.
jint info_int(JNIEnv *jenv, jobject cb, int info) {
  return callback_native<jint>(jenv, cb,
                               [&](CallbackPeer &p) { return callback_info_int(p, info); });
}
jdouble info_double(JNIEnv *jenv, jobject cb, int info) {
  return callback_native<jdouble>(jenv, cb,
                                  [&](CallbackPeer &p) { return callback_info_double(p, info); });
}

jdouble one_double(JNIEnv *jenv, jobject cb, DoubleRange query, jint j) {
  return callback_native<jdouble>(jenv, cb, [&](CallbackPeer &p) {
    double v = 0.0;
    // The range j..j makes the library write exactly one value into v; j = 4 asks for 4..4. The
    // native does not test j itself: a refusal by the library comes back as a status and goes
    // through check.
    double_range(p, query, &v, j, j);
    return v;
  });
}

void double_list_native(JNIEnv *jenv, jobject cb, const char *native, DoubleRange query,
                        jdoubleArray out, jintArray vars) {
  // native is the Java method's name as it should appear when the length test refuses out; it has
  // no influence on the query.
  callback_action(jenv, cb, [&](CallbackPeer &p) {
    double_list(p, native, out, vars, [&](double *buffer, int first, int last) {
      double_range(p, query, buffer, first, last);
    });
  });
}

jdouble pseudo_cost(JNIEnv *jenv, jobject cb, jint j, bool up) {
  return callback_native<jdouble>(jenv, cb, [&](CallbackPeer &p) {
    CallbackManager &m = *p.manager;
    double v = 0.0;
    // The library fills two buffers, up costs first and down costs second. The direction not
    // wanted gets null, so up = true passes (&v, null) and up = false passes (null, &v).
    check(ZLVgetcallbackpseudocosts(m.cb_env, m.cb_data, m.wherefrom, up ? &v : nullptr,
                                    up ? nullptr : &v, j, j));
    return v;
  });
}

// The node's position is passed on untested; the library judges it, and its status goes through
// check.
jint node_int(JNIEnv *jenv, jobject cb, jint node, int info) {
  return callback_native<jint>(jenv, cb,
                               [&](CallbackPeer &p) { return node_info_int(p, node, info); });
}
jdouble node_double(JNIEnv *jenv, jobject cb, jint node, int info) {
  return callback_native<jdouble>(jenv, cb,
                                  [&](CallbackPeer &p) { return node_info_double(p, node, info); });
}

jint node_lp_status(JNIEnv *jenv, jobject cb) {
  return callback_native<jint>(jenv, cb, [&](CallbackPeer &p) {
    // The status is the answer and not an error code, so it is returned without check. Failing to
    // get the node LP is still an error, raised inside callback_node_lp.
    return ZLVgetstat(p.manager->cb_env, callback_node_lp(p));
  });
}

// A new Java array of count ints or doubles, filled from values.
jintArray new_int_array(JNIEnv *jenv, const int *values, int count) {
  // A count of 0 gives an empty Java array, not null, so a branch without bound changes still gets
  // its element.
  jintArray a = jenv->NewIntArray(count);
  // JNI returns null when the allocation fails and leaves a Java exception pending, so no further
  // array work may follow.
  if (!a) fail(kNoMemory);
  // The region call copies, so values may be freed afterwards. It is skipped for a count of 0,
  // when the pointer may come from an empty vector. The cast relies on int having the 32 bits of
  // jint.
  if (count > 0) jenv->SetIntArrayRegion(a, 0, count, reinterpret_cast<const jint *>(values));
  return a;
}
// Works like new_int_array, but needs no cast because jdouble is double.
jdoubleArray new_double_array(JNIEnv *jenv, const double *values, int count) {
  jdoubleArray a = jenv->NewDoubleArray(count);
  if (!a) fail(kNoMemory);
  if (count > 0) jenv->SetDoubleArrayRegion(a, 0, count, values);
  return a;
}

void store_element(JNIEnv *jenv, jobjectArray outer, int i, jobject element) {
  jenv->SetObjectArrayElement(outer, i, element);
  // Each branch creates three arrays, and JNI keeps local references until the native returns.
  // Dropping each one once it is stored keeps the number of live references from growing with the
  // number of branches; the outer array still holds the element.
  jenv->DeleteLocalRef(element);
  // Storing can raise a Java exception, for instance when the outer array has another element
  // type. The test comes after the delete, which JNI permits with an exception pending, so the
  // reference is released on this path too.
  if (jenv->ExceptionCheck()) fail(kNoMemory);
}

// Branch i of the branch callback as three new arrays of its bound changes.
void put_branch(BranchPeer &b, int i, jobjectArray vars, jobjectArray bounds, jobjectArray dirs) {
  JNIEnv *jenv = b.jenv;
  int begin = b.nodebeg[i];
  // nodebeg holds only the starts, so the last branch ends at the total bdcnt. With nodecnt 2,
  // nodebeg {0, 1} and bdcnt 3, branch 0 covers entry 0 and branch 1 covers entries 1 and 2.
  int end = i + 1 < b.nodecnt ? b.nodebeg[i + 1] : b.bdcnt;
  int count = end - begin;
  std::vector<double> bd(count);
  std::vector<int> dir(count);
  for (int p = 0; p < count; ++p) {
    // The peer's arrays hold the changes of all branches one after another, hence the offset
    // begin; the new arrays start at 0.
    bd[p] = b.bd[begin + p];
    // The same code that makeBranch reads, where 1 means a lower bound, so directions taken from
    // here can be handed back to it unchanged.
    dir[p] = b.lu[begin + p] == 'L' ? 1 : -1;
  }
  // The columns need no conversion and are copied straight from the peer. The three stores are
  // separate steps: if a later one fails, the earlier elements of branch i are already in place.
  store_element(jenv, vars, i, new_int_array(jenv, b.indices + begin, count));
  store_element(jenv, bounds, i, new_double_array(jenv, bd.data(), count));
  store_element(jenv, dirs, i, new_int_array(jenv, dir.data(), count));
}

}  // namespace
}  // namespace zolvajni

using namespace zolvajni;

extern "C" {

// ---- Every MIP callback: the state of the search.
JNIEXPORT jdouble JNICALL Java_vexa_zolva_ZlvMIPCallback_getBestObjValue(JNIEnv *e, jobject cb) {
  // Asks for the item of the remaining nodes; the incumbent's own objective is the separate item
  // read by getIncumbentObjValue.
  return info_double(e, cb, ZLV_CB_INFO_BEST_REMAINING);
}
JNIEXPORT jdouble JNICALL Java_vexa_zolva_ZlvMIPCallback_getCutoff(JNIEnv *e, jobject cb) {
  return info_double(e, cb, ZLV_CB_INFO_CUTOFF);
}
JNIEXPORT jdouble JNICALL Java_vexa_zolva_ZlvMIPCallback_getIncumbentObjValue(JNIEnv *e,
                                                                              jobject cb) {
  return info_double(e, cb, ZLV_CB_INFO_BEST_INTEGER);
}
JNIEXPORT jdouble JNICALL Java_vexa_zolva_ZlvMIPCallback_getIncumbentValue(JNIEnv *e, jobject cb,
                                                                           jint j) {
  // Nothing here tests that an incumbent exists. The library decides what to answer without one,
  // and an error status goes through check.
  return one_double(e, cb, ZLVgetcallbackincumbent, j);
}
JNIEXPORT jboolean JNICALL Java_vexa_zolva_ZlvMIPCallback_isIntegerFeasible(JNIEnv *e, jobject cb) {
  return callback_native<jboolean>(e, cb, [](CallbackPeer &p) {
    // Compared with 0 and not cast, so that any nonzero int survives the narrowing to jboolean.
    return callback_info_int(p, ZLV_CB_INFO_MIP_FEAS) != 0 ? JNI_TRUE : JNI_FALSE;
  });
}
JNIEXPORT jint JNICALL Java_vexa_zolva_ZlvMIPCallback_getNnodes(JNIEnv *e, jobject cb) {
  return info_int(e, cb, ZLV_CB_INFO_NODE_COUNT);
}
JNIEXPORT jint JNICALL Java_vexa_zolva_ZlvMIPCallback_getNremainingNodes(JNIEnv *e, jobject cb) {
  return info_int(e, cb, ZLV_CB_INFO_NODES_LEFT);
}
JNIEXPORT jint JNICALL Java_vexa_zolva_ZlvMIPCallback_getNiterations(JNIEnv *e, jobject cb) {
  // A different item from the ZLV_CB_INFO_ITCOUNT that getNiterations of the LP and network
  // callbacks reads.
  return info_int(e, cb, ZLV_CB_INFO_MIP_ITERATIONS);
}
JNIEXPORT jint JNICALL Java_vexa_zolva_ZlvMIPCallback_getNcliques(JNIEnv *e, jobject cb) {
  // The cut counters from here to getNimpliedBounds differ only in their item code, and all of
  // them are int items.
  return info_int(e, cb, ZLV_CB_INFO_CLIQUE_COUNT);
}
JNIEXPORT jint JNICALL Java_vexa_zolva_ZlvMIPCallback_getNcovers(JNIEnv *e, jobject cb) {
  return info_int(e, cb, ZLV_CB_INFO_COVER_COUNT);
}
JNIEXPORT jint JNICALL Java_vexa_zolva_ZlvMIPCallback_getNflowCovers(JNIEnv *e, jobject cb) {
  return info_int(e, cb, ZLV_CB_INFO_FLOWCOVER_COUNT);
}
JNIEXPORT jint JNICALL Java_vexa_zolva_ZlvMIPCallback_getNflowPaths(JNIEnv *e, jobject cb) {
  return info_int(e, cb, ZLV_CB_INFO_FLOWPATH_COUNT);
}
JNIEXPORT jint JNICALL Java_vexa_zolva_ZlvMIPCallback_getNGUBcovers(JNIEnv *e, jobject cb) {
  return info_int(e, cb, ZLV_CB_INFO_GUBCOVER_COUNT);
}
JNIEXPORT jint JNICALL Java_vexa_zolva_ZlvMIPCallback_getNfractionalCuts(JNIEnv *e, jobject cb) {
  return info_int(e, cb, ZLV_CB_INFO_FRACCUT_COUNT);
}
JNIEXPORT jint JNICALL Java_vexa_zolva_ZlvMIPCallback_getNdisjunctiveCuts(JNIEnv *e, jobject cb) {
  return info_int(e, cb, ZLV_CB_INFO_DISJCUT_COUNT);
}
JNIEXPORT jint JNICALL Java_vexa_zolva_ZlvMIPCallback_getNMIRs(JNIEnv *e, jobject cb) {
  return info_int(e, cb, ZLV_CB_INFO_MIRCUT_COUNT);
}
JNIEXPORT jint JNICALL Java_vexa_zolva_ZlvMIPCallback_getNimpliedBounds(JNIEnv *e, jobject cb) {
  return info_int(e, cb, ZLV_CB_INFO_IMPLBD_COUNT);
}
JNIEXPORT void JNICALL Java_vexa_zolva_ZlvMIPCallback_getIncumbentValues(JNIEnv *e, jobject cb,
                                                                         jdoubleArray out,
                                                                         jintArray vars) {
  double_list_native(e, cb, "getIncumbentValues", ZLVgetcallbackincumbent, out, vars);
}

// ---- Progress of probing and of the cut generators.
JNIEXPORT jint JNICALL Java_vexa_zolva_ZlvProbingCallback_getPhase(JNIEnv *e, jobject cb) {
  // The phase is an int item while the progress below is a double one, hence the two different
  // helpers.
  return info_int(e, cb, ZLV_CB_INFO_PROBE_PHASE);
}
JNIEXPORT jdouble JNICALL Java_vexa_zolva_ZlvProbingCallback_getProgress(JNIEnv *e, jobject cb) {
  return info_double(e, cb, ZLV_CB_INFO_PROBE_PROGRESS);
}
JNIEXPORT jdouble JNICALL Java_vexa_zolva_ZlvFractionalCutCallback_getProgress(JNIEnv *e,
                                                                               jobject cb) {
  return info_double(e, cb, ZLV_CB_INFO_FRACCUT_PROGRESS);
}
JNIEXPORT jdouble JNICALL Java_vexa_zolva_ZlvDisjunctiveCutCallback_getProgress(JNIEnv *e,
                                                                                jobject cb) {
  return info_double(e, cb, ZLV_CB_INFO_DISJCUT_PROGRESS);
}
JNIEXPORT jdouble JNICALL Java_vexa_zolva_ZlvFlowMIRCutCallback_getProgress(JNIEnv *e, jobject cb) {
  return info_double(e, cb, ZLV_CB_INFO_FLOWMIR_PROGRESS);
}

// ---- Control callbacks: the node being processed.
JNIEXPORT jint JNICALL Java_vexa_zolva_ZlvControlCallback_getSOSFeasibility(JNIEnv *e, jobject cb,
                                                                            jint sos) {
  return callback_native<jint>(e, cb, [&](CallbackPeer &p) {
    CallbackManager &m = *p.manager;
    int v = 0;
    // sos goes to the library untested, and the int answer is returned as it comes, without being
    // reduced to a boolean.
    check(ZLVgetcallbacksosinfo(m.cb_env, m.cb_data, m.wherefrom, sos, 0,
                                ZLV_CB_INFO_SOS_IS_FEASIBLE, &v));
    return v;
  });
}
JNIEXPORT jint JNICALL Java_vexa_zolva_ZlvControlCallback_getFeasibility(JNIEnv *e, jobject cb,
                                                                         jint j) {
  return callback_native<jint>(e, cb, [&](CallbackPeer &p) {
    int v = 0;
    // An int query cannot go through one_double, so the range j..j is asked for here directly.
    int_range(p, ZLVgetcallbacknodeintfeas, &v, j, j);
    return v;
  });
}
JNIEXPORT jdouble JNICALL Java_vexa_zolva_ZlvControlCallback_getLB(JNIEnv *e, jobject cb, jint j) {
  // These are the bounds in force at the node, which branching may have tightened.
  return one_double(e, cb, bound_query(false), j);
}
JNIEXPORT jdouble JNICALL Java_vexa_zolva_ZlvControlCallback_getUB(JNIEnv *e, jobject cb, jint j) {
  return one_double(e, cb, bound_query(true), j);
}
JNIEXPORT jdouble JNICALL Java_vexa_zolva_ZlvControlCallback_getObjCoef(JNIEnv *e, jobject cb,
                                                                        jint j) {
  return callback_native<jdouble>(e, cb, [&](CallbackPeer &p) {
    double v = 0.0;
    // The range j..j is never empty, so the early return in objective_range does not apply: either
    // v is filled or check raises the error.
    objective_range(p, &v, j, j);
    return v;
  });
}
JNIEXPORT jdouble JNICALL Java_vexa_zolva_ZlvControlCallback_getObjValue(JNIEnv *e, jobject cb) {
  return callback_native<jdouble>(e, cb, [&](CallbackPeer &p) {
    CallbackManager &m = *p.manager;
    double v = 0.0;
    check(ZLVgetcallbacknodeobjval(m.cb_env, m.cb_data, m.wherefrom, &v));
    return v;
  });
}
JNIEXPORT jdouble JNICALL Java_vexa_zolva_ZlvControlCallback_getX__I(JNIEnv *e, jobject cb,
                                                                     jint j) {
  // In JNI names the part after the double underscore is the argument signature: __I marks the
  // overload getX(int). Renaming either side breaks the link to the Java method.
  return one_double(e, cb, ZLVgetcallbacknodex, j);
}
JNIEXPORT jdouble JNICALL Java_vexa_zolva_ZlvControlCallback_getSlack(JNIEnv *e, jobject cb,
                                                                      jint i) {
  return callback_native<jdouble>(e, cb, [&](CallbackPeer &p) {
    // This test cannot be left to the library, because the native itself indexes the slack buffer
    // with i. With 5 rows, 0..4 pass.
    require_range(owner_of(p), "getSlack", "row", i, 0, callback_peer_num_rows(p) - 1);
    WorkBuffer slacks(sizeof(double));
    // Computes the slacks of all rows to return one, so a caller wanting several does less work
    // with a single getSlacks.
    callback_node_slacks(p, slacks);
    return slacks.as<double>()[i];
  });
}
JNIEXPORT jdouble JNICALL Java_vexa_zolva_ZlvControlCallback_getDownPseudoCost(JNIEnv *e,
                                                                               jobject cb, jint j) {
  // false selects the second buffer of the query, the down cost.
  return pseudo_cost(e, cb, j, false);
}
JNIEXPORT jdouble JNICALL Java_vexa_zolva_ZlvControlCallback_getUpPseudoCost(JNIEnv *e, jobject cb,
                                                                             jint j) {
  return pseudo_cost(e, cb, j, true);
}
JNIEXPORT void JNICALL Java_vexa_zolva_ZlvControlCallback_getFeasibilities(JNIEnv *e, jobject cb,
                                                                           jintArray out,
                                                                           jintArray vars) {
  callback_action(e, cb, [&](CallbackPeer &p) {
    int first = 0;
    int last = -1;
    // Follows the same steps as double_list, written out because that helper works on double
    // buffers only.
    list_range(p, "getFeasibilities", out, vars, &first, &last);
    WorkBuffer buffer(sizeof(int));
    if (last >= first) work_buffer_reserve(buffer, static_cast<int>(range_size(first, last)));
    int_range(p, ZLVgetcallbacknodeintfeas, buffer.as<int>(), first, last);
    // As in double_list, first tells the gathering which column the buffer starts at.
    jni_gather_int_range(e, out, buffer.as<int>(), vars, first);
  });
}
JNIEXPORT void JNICALL Java_vexa_zolva_ZlvControlCallback_getLBs(JNIEnv *e, jobject cb,
                                                                 jdoubleArray out, jintArray vars) {
  double_list_native(e, cb, "getLBs", bound_query(false), out, vars);
}
JNIEXPORT void JNICALL Java_vexa_zolva_ZlvControlCallback_getUBs(JNIEnv *e, jobject cb,
                                                                 jdoubleArray out, jintArray vars) {
  double_list_native(e, cb, "getUBs", bound_query(true), out, vars);
}
JNIEXPORT void JNICALL Java_vexa_zolva_ZlvControlCallback_getObjCoefs(JNIEnv *e, jobject cb,
                                                                      jdoubleArray out,
                                                                      jintArray vars) {
  callback_action(e, cb, [&](CallbackPeer &p) {
    // objective_range asks the problem and so lacks the DoubleRange signature; this native
    // therefore calls double_list with its own lambda and not double_list_native.
    double_list(p, "getObjCoefs", out, vars, [&](double *buffer, int first, int last) {
      objective_range(p, buffer, first, last);
    });
  });
}
JNIEXPORT void JNICALL Java_vexa_zolva_ZlvControlCallback_getX___3D_3I(JNIEnv *e, jobject cb,
                                                                       jdoubleArray out,
                                                                       jintArray vars) {
  // The suffix ___3D_3I encodes the signature (double[], int[]): in JNI names _3 stands for the
  // bracket of an array type. It tells this overload from getX(int).
  double_list_native(e, cb, "getX", ZLVgetcallbacknodex, out, vars);
}
JNIEXPORT void JNICALL Java_vexa_zolva_ZlvControlCallback_getSlacks(JNIEnv *e, jobject cb,
                                                                    jdoubleArray out,
                                                                    jintArray rows) {
  callback_action(e, cb, [&](CallbackPeer &p) {
    NativePeer &owner = owner_of(p);
    jsize count = java_length(e, rows);
    // The length of out and then each row index are tested before the slacks are computed and
    // before out is opened, so a refused call leaves out as it was.
    require_length(owner, "getSlacks", "out", out, count);
    int m = callback_peer_num_rows(p);
    JniIntArray index(e, rows);
    for (jsize k = 0; k < count; ++k)
      require_range(owner, "getSlacks", "rows", index.data()[k], 0, m - 1);
    WorkBuffer slacks(sizeof(double));
    // Computed once for the whole list, however many rows it names.
    callback_node_slacks(p, slacks);
    JniDoubleArray result(e, out);
    // Entry k answers rows[k], so rows {4, 1, 4} gives the slacks of rows 4, 1 and 4 again.
    for (jsize k = 0; k < count; ++k) result.data()[k] = slacks.as<double>()[index.data()[k]];
  });
}

// ---- Node callback: open nodes.
JNIEXPORT jint JNICALL Java_vexa_zolva_ZlvNodeCallback_getNodeId(JNIEnv *e, jobject cb, jint n) {
  // n is the node's position, the same kind of number that selectNode stores in nodeindex. The
  // sequence number returned here is an identifier and must not be passed where a position is
  // expected.
  return node_int(e, cb, n, ZLV_CB_INFO_NODE_SEQNUM);
}
JNIEXPORT jdouble JNICALL Java_vexa_zolva_ZlvNodeCallback_getObjValue(JNIEnv *e, jobject cb,
                                                                      jint n) {
  return node_double(e, cb, n, ZLV_CB_INFO_NODE_OBJVAL);
}
JNIEXPORT jdouble JNICALL Java_vexa_zolva_ZlvNodeCallback_getEstimatedObjValue(JNIEnv *e,
                                                                               jobject cb, jint n) {
  return node_double(e, cb, n, ZLV_CB_INFO_NODE_ESTIMATE);
}
JNIEXPORT jint JNICALL Java_vexa_zolva_ZlvNodeCallback_getDepth(JNIEnv *e, jobject cb, jint n) {
  return node_int(e, cb, n, ZLV_CB_INFO_NODE_DEPTH);
}
JNIEXPORT jdouble JNICALL Java_vexa_zolva_ZlvNodeCallback_getInfeasibilitySum(JNIEnv *e, jobject cb,
                                                                              jint n) {
  return node_double(e, cb, n, ZLV_CB_INFO_NODE_SUM_INFEAS);
}
JNIEXPORT jint JNICALL Java_vexa_zolva_ZlvNodeCallback_getNinfeasibilities(JNIEnv *e, jobject cb,
                                                                           jint n) {
  return node_int(e, cb, n, ZLV_CB_INFO_NODE_NUM_INFEAS);
}
JNIEXPORT jint JNICALL Java_vexa_zolva_ZlvNodeCallback_getBranchIndex(JNIEnv *e, jobject cb,
                                                                      jint n) {
  // Returns the item as the library gives it, with no special value added here.
  return node_int(e, cb, n, ZLV_CB_INFO_NODE_VAR);
}

// ---- Branch callback: the node and the branches the search proposes.
JNIEXPORT jint JNICALL Java_vexa_zolva_ZlvBranchCallback_getNodeId(JNIEnv *e, jobject cb) {
  // The branch callback has no node argument; position 0 stands for the node it was called for.
  return node_int(e, cb, 0, ZLV_CB_INFO_NODE_SEQNUM);
}
JNIEXPORT jint JNICALL Java_vexa_zolva_ZlvBranchCallback_getNbranches(JNIEnv *e, jobject cb) {
  // Read from the peer without a library call. This is the number of elements that each array
  // given to getBranches must have.
  return callback_native<jint>(e, cb,
                               [](CallbackPeer &p) { return peer_of_kind<BranchPeer>(p).nodecnt; });
}
JNIEXPORT jint JNICALL Java_vexa_zolva_ZlvBranchCallback_getIntBranchType(JNIEnv *e, jobject cb) {
  return callback_native<jint>(e, cb,
                               [](CallbackPeer &p) { return peer_of_kind<BranchPeer>(p).type; });
}
// Element i of each array becomes a new array of the bound changes of
// branch i: columns, integer bounds as doubles, 1 for a lower bound ('L')
// and -1 otherwise.
JNIEXPORT void JNICALL Java_vexa_zolva_ZlvBranchCallback_getBranches(JNIEnv *e, jobject cb,
                                                                     jobjectArray vars,
                                                                     jobjectArray bounds,
                                                                     jobjectArray dirs) {
  callback_action(e, cb, [&](CallbackPeer &p) {
    BranchPeer &b = peer_of_kind<BranchPeer>(p);
    NativePeer &owner = owner_of(p);
    // All three arrays are tested before the first branch is stored, so a short or missing one is
    // refused with none of them changed. Longer arrays are accepted, and their elements from
    // nodecnt on stay as they were.
    for (jobjectArray a : {vars, bounds, dirs}) {
      require_array(owner, "getBranches", "branches", a, b.nodecnt);
      require_length(owner, "getBranches", "branches", a, b.nodecnt);
    }
    for (int i = 0; i < b.nodecnt; ++i) put_branch(b, i, vars, bounds, dirs);
  });
}

// ---- Incumbent callback: the candidate.
JNIEXPORT jdouble JNICALL Java_vexa_zolva_ZlvIncumbentCallback_getObjValue(JNIEnv *e, jobject cb) {
  // The candidate's value is held by the peer, so no library query is made. peer_of_kind gives
  // access to the fields that only the incumbent peer has.
  return callback_native<jdouble>(
      e, cb, [](CallbackPeer &p) { return peer_of_kind<IncumbentPeer>(p).objval; });
}
JNIEXPORT void JNICALL Java_vexa_zolva_ZlvIncumbentCallback_getX(JNIEnv *e, jobject cb,
                                                                 jdoubleArray out, jintArray vars) {
  callback_action(e, cb, [&](CallbackPeer &p) {
    IncumbentPeer &inc = peer_of_kind<IncumbentPeer>(p);
    NativePeer &owner = owner_of(p);
    jsize count = java_length(e, vars);
    // Length first, then indices, then writing: the order matters because both the read of inc.x
    // and the write to out below are plain array accesses that test nothing themselves.
    require_length(owner, "getX", "out", out, count);
    int n = callback_peer_num_cols(p);
    JniIntArray index(e, vars);
    for (jsize k = 0; k < count; ++k)
      require_range(owner, "getX", "vars", index.data()[k], 0, n - 1);
    JniDoubleArray result(e, out);
    // The candidate is indexed by the user's columns, whose count set the limit above. A column
    // listed twice simply has its value written twice.
    for (jsize k = 0; k < count; ++k) result.data()[k] = inc.x[index.data()[k]];
  });
}

// ---- Heuristic and solve callbacks: the status of the node LP.
JNIEXPORT jint JNICALL Java_vexa_zolva_ZlvHeuristicCallback_getZolvaStatus(JNIEnv *e, jobject cb) {
  return node_lp_status(e, cb);
}
JNIEXPORT jint JNICALL Java_vexa_zolva_ZlvSolveCallback_getZolvaStatus(JNIEnv *e, jobject cb) {
  // Reads the node LP's status at the time of the call. After a solve that ended in
  // ZLV_ERR_PRESOLVE_INF_OR_UNBD, which solve does not raise, this is how the callback learns the
  // outcome.
  return node_lp_status(e, cb);
}

}  // extern "C"
