// Natives of the MIP search's control callbacks that act on the search:
// cuts, branches, pruning, node selection, heuristic solutions, node LP
// solves and starts, and the rejection of incumbents.
//
// A native that decides for the search sets the callback's user action to
// 2 (use the callback's result).  Every count, start and index taken from
// Java is tested against the arrays it reads and the vectors it writes
// before anything is read or written: the library's vectors carry no length
// the native could trust otherwise.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "argument_checks.h"
#include "callback_queries.h"
#include "java_arrays.h"
#include "native_peer.h"
#include "vexa_zolva_ZlvBranchCallback.h"
#include "vexa_zolva_ZlvCutCallback.h"
#include "vexa_zolva_ZlvHeuristicCallback.h"
#include "vexa_zolva_ZlvIncumbentCallback.h"
#include "vexa_zolva_ZlvNodeCallback.h"
#include "vexa_zolva_ZlvSolveCallback.h"

namespace zolvajni {

namespace {

constexpr int kUseResult = 2;  // user action: the search takes the callback's result
constexpr double kInfinite = 1e20;

// The arrays of a list of count entries, each given and long enough.
void require_entries(NativePeer &owner, const char *native, std::initializer_list<jarray> arrays,
                     int count) {
  require_count(owner, native, "count", count);
  for (jarray a : arrays) {
    require_array(owner, native, "entries", a, count);
    require_length(owner, native, "entries", a, count);
  }
}

// A slice start..start+count-1 of index and value arrays, each index within
// 0..size-1.
void require_slice(NativePeer &owner, const char *native, jintArray index, jdoubleArray values,
                   int start, int count, int size) {
  require_count(owner, native, "count", count);
  if (count == 0) return;
  require_range(owner, native, "start", start, 0, java_length(owner.jenv, index));
  long long end = static_cast<long long>(start) + count;
  require_array(owner, native, "indices", index, end);
  require_array(owner, native, "values", values, end);
  require_length(owner, native, "indices", index, end);
  require_length(owner, native, "values", values, end);
  JniIntArray ind(owner.jenv, index);
  for (int k = start; k < start + count; ++k)
    require_range(owner, native, "indices", ind.data()[k], 0, size - 1);
}

void add_cut(CallbackPeer &p, int nzcnt, const int *ind, const double *val, int sense, double rhs) {
  CallbackManager &m = *p.manager;
  check(ZLVcutcallbackadd(m.cb_env, m.cb_data, m.wherefrom, nzcnt, rhs, sense, ind, val));
}

// The integer bound of a branch: the smallest integer not below a lower
// bound, the largest not above an upper bound, with values within half of
// an integer taken at that integer first.
int branch_bound(double bound, bool lower) {
  double r = std::floor(bound + 0.5);
  if (lower) return static_cast<int>(bound > r ? r + 1 : r);
  return static_cast<int>(bound < r ? r - 1 : r);
}

// Runs the optimizer of `method` on the node LP and answers its status.
int solve_node_lp(CallbackPeer &p, int method) {
  ZLVenv env = p.manager->cb_env;
  ZLVlp node = callback_node_lp(p);
  switch (method) {
    case 1:
      return ZLVprimopt(env, node);
    case 3:
      return ZLVhybnetopt(env, node, 'd');
    case 4:
      return ZLVhybbaropt(env, node, 0);
    default:
      return ZLVdualopt(env, node);
  }
}

ZLVlp reduced_lp(CallbackPeer &p) {
  ZLVlp red = nullptr;
  check(ZLVgetredlp(p.env, p.lp, &red));
  return red;
}

// vector[index[k]] := values[k] over the slice (already tested).
void scatter(JNIEnv *jenv, double *vector, jintArray index, jdoubleArray values, int start,
             int count) {
  if (count == 0) return;
  JniIntArray ind(jenv, index);
  JniDoubleArray val(jenv, values);
  for (int k = start; k < start + count; ++k) vector[ind.data()[k]] = val.data()[k];
}

}  // namespace
}  // namespace zolvajni

using namespace zolvajni;

extern "C" {

// lb = ub gives one 'E' cut; otherwise a finite ub an 'L' cut and then a
// finite lb a 'G' cut.  A NaN bound is refused: it would make a cut of
// nothing the caller meant.
JNIEXPORT void JNICALL Java_vexa_zolva_ZlvCutCallback_addCut(JNIEnv *e, jobject cb, jdouble lb,
                                                             jint nzcnt, jintArray ind,
                                                             jdoubleArray val, jdouble ub) {
  callback_action(e, cb, [&](CallbackPeer &p) {
    NativePeer &owner = owner_of(p);
    require_number(owner, "addCut", "lb", lb);
    require_number(owner, "addCut", "ub", ub);
    require_entries(owner, "addCut", {ind, val}, nzcnt);
    JniIntArray index(e, ind);
    JniDoubleArray value(e, val);
    if (lb == ub) {
      add_cut(p, nzcnt, index.data(), value.data(), 'E', lb);
      return;
    }
    if (ub < kInfinite) add_cut(p, nzcnt, index.data(), value.data(), 'L', ub);
    if (lb > -kInfinite) add_cut(p, nzcnt, index.data(), value.data(), 'G', lb);
  });
}

JNIEXPORT jint JNICALL Java_vexa_zolva_ZlvBranchCallback_makeBranch(JNIEnv *e, jobject cb,
                                                                    jint count, jintArray vars,
                                                                    jdoubleArray bounds,
                                                                    jintArray dirs,
                                                                    jdouble estimate) {
  return callback_native<jint>(e, cb, [&](CallbackPeer &p) {
    BranchPeer &b = peer_of_kind<BranchPeer>(p);
    require_entries(owner_of(p), "makeBranch", {vars, bounds, dirs}, count);
    JniIntArray index(e, vars);
    JniIntArray dir(e, dirs);
    JniDoubleArray value(e, bounds);
    std::vector<char> lu(count + 1);
    std::vector<int> bd(count + 1);
    for (int i = 0; i < count; ++i) {
      bool lower = dir.data()[i] == 1;
      lu[i] = lower ? 'L' : 'U';
      bd[i] = branch_bound(value.data()[i], lower);
    }
    int seqnum = 0;
    CallbackManager &m = *p.manager;
    check(ZLVbranchcallbackbranch(m.cb_env, m.cb_data, m.wherefrom, estimate, count, index.data(),
                                  lu.data(), bd.data(), &seqnum));
    *b.useraction = kUseResult;
    return seqnum;
  });
}

// The node gets no children.
JNIEXPORT void JNICALL Java_vexa_zolva_ZlvBranchCallback_prune(JNIEnv *e, jobject cb) {
  callback_action(e, cb,
                  [](CallbackPeer &p) { *peer_of_kind<BranchPeer>(p).useraction = kUseResult; });
}

JNIEXPORT void JNICALL Java_vexa_zolva_ZlvNodeCallback_selectNode(JNIEnv *e, jobject cb,
                                                                  jint node) {
  callback_action(e, cb, [&](CallbackPeer &p) {
    NodePeer &n = peer_of_kind<NodePeer>(p);
    *n.nodeindex = node;
    *n.useraction = kUseResult;
  });
}

JNIEXPORT void JNICALL Java_vexa_zolva_ZlvHeuristicCallback_solve(JNIEnv *e, jobject cb,
                                                                  jint method) {
  callback_action(e, cb, [&](CallbackPeer &p) { check(solve_node_lp(p, method)); });
}

// Bounds of the node LP, given in the user's columns and moved onto the
// presolved ones; the lower bounds are changed first.
JNIEXPORT void JNICALL Java_vexa_zolva_ZlvHeuristicCallback_setBounds(
    JNIEnv *e, jobject cb, jintArray vars, jdoubleArray lbs, jdoubleArray ubs, jint count) {
  callback_action(e, cb, [&](CallbackPeer &p) {
    NativePeer &owner = owner_of(p);
    require_entries(owner, "setBounds", {vars, lbs, ubs}, count);
    int n = callback_peer_num_cols(p);
    JniIntArray index(e, vars);
    for (int i = 0; i < count; ++i)
      require_range(owner, "setBounds", "vars", index.data()[i], 0, n - 1);
    std::vector<int> cols(index.data(), index.data() + count);
    if (reduced_lp(p)) {
      std::vector<int> prestat(n + 1);
      check(ZLVgetprestat(p.env, p.lp, nullptr, prestat.data(), nullptr, nullptr, nullptr));
      for (int &j : cols) {
        j = prestat[j];
        if (j < 0) fail(ZLV_ERR_COL_INDEX_RANGE);  // presolve removed the column
      }
    }
    JniDoubleArray lower(e, lbs);
    JniDoubleArray upper(e, ubs);
    ZLVlp node = callback_node_lp(p);
    ZLVenv env = p.manager->cb_env;
    std::vector<char> lu(count + 1, 'L');
    check(ZLVchgbds(env, node, count, cols.data(), lu.data(), lower.data()));
    std::fill(lu.begin(), lu.end(), 'U');
    check(ZLVchgbds(env, node, count, cols.data(), lu.data(), upper.data()));
  });
}

// The node LP values with vals[i] put at vars[i] over the slice; the
// search checks the candidate before it takes it.
JNIEXPORT void JNICALL Java_vexa_zolva_ZlvHeuristicCallback_setSolution(JNIEnv *e, jobject cb,
                                                                        jintArray vars,
                                                                        jdoubleArray vals,
                                                                        jint start, jint count,
                                                                        jdouble objValue) {
  callback_action(e, cb, [&](CallbackPeer &p) {
    HeuristicPeer &h = peer_of_kind<HeuristicPeer>(p);
    int n = callback_peer_num_cols(p);
    require_slice(owner_of(p), "setSolution", vars, vals, start, count, n);
    callback_node_x(p, h.x, 0, n - 1);
    scatter(e, h.x, vars, vals, start, count);
    *h.objval = objValue;
    *h.checkfeas = 1;
    *h.useraction = kUseResult;
  });
}

// Status ZLV_ERR_PRESOLVE_INF_OR_UNBD (presolve found the node infeasible or unbounded) is an
// answer here, not a failure: the callback reads it with getZolvaStatus.
JNIEXPORT void JNICALL Java_vexa_zolva_ZlvSolveCallback_solve(JNIEnv *e, jobject cb, jint method) {
  callback_action(e, cb, [&](CallbackPeer &p) {
    int status = solve_node_lp(p, method);
    if (status != ZLV_ERR_PRESOLVE_INF_OR_UNBD) check(status);
  });
}

JNIEXPORT void JNICALL Java_vexa_zolva_ZlvSolveCallback_useSolution(JNIEnv *e, jobject cb) {
  callback_action(e, cb,
                  [](CallbackPeer &p) { *peer_of_kind<SolvePeer>(p).useraction = kUseResult; });
}

// A start of the node LP from column values and row duals given over the
// user's problem (absent entries 0), crushed onto the presolved problem
// when there is one.
JNIEXPORT void JNICALL Java_vexa_zolva_ZlvSolveCallback_setVectors(
    JNIEnv *e, jobject cb, jdoubleArray x, jintArray xVars, jint xStart, jint xCount,
    jdoubleArray pi, jintArray piRows, jint piStart, jint piCount) {
  callback_action(e, cb, [&](CallbackPeer &p) {
    peer_of_kind<SolvePeer>(p);
    NativePeer &owner = owner_of(p);
    int n = callback_peer_num_cols(p);
    int m = callback_peer_num_rows(p);
    bool with_x = x && xVars;
    bool with_pi = pi && piRows;
    if (with_x) require_slice(owner, "setVectors", xVars, x, xStart, xCount, n);
    if (with_pi) require_slice(owner, "setVectors", piRows, pi, piStart, piCount, m);
    std::vector<double> X(n + 1, 0.0);
    std::vector<double> PI(m + 1, 0.0);
    if (with_x) scatter(e, X.data(), xVars, x, xStart, xCount);
    if (with_pi) scatter(e, PI.data(), piRows, pi, piStart, piCount);
    ZLVlp node = callback_node_lp(p);
    ZLVenv env = p.manager->cb_env;
    if (reduced_lp(p)) {
      std::vector<double> cx(ZLVgetnumcols(env, node) + 1);
      std::vector<double> cpi(ZLVgetnumrows(env, node) + 1);
      if (with_x) check(ZLVcrushx(p.env, p.lp, X.data(), cx.data()));
      if (with_pi) check(ZLVcrushpi(p.env, p.lp, PI.data(), cpi.data()));
      check(ZLVcopystart(env, node, nullptr, nullptr, with_x ? cx.data() : nullptr, nullptr,
                         nullptr, with_pi ? cpi.data() : nullptr));
      return;
    }
    check(ZLVcopystart(env, node, nullptr, nullptr, with_x ? X.data() : nullptr, nullptr, nullptr,
                       with_pi ? PI.data() : nullptr));
  });
}

JNIEXPORT void JNICALL Java_vexa_zolva_ZlvIncumbentCallback_reject(JNIEnv *e, jobject cb) {
  callback_action(e, cb, [](CallbackPeer &p) {
    IncumbentPeer &inc = peer_of_kind<IncumbentPeer>(p);
    *inc.isfeas = 0;
    *inc.useraction = kUseResult;
  });
}

}  // extern "C"
