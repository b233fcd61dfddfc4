// Natives of ZolvaI that read the object's problem back: its counters and
// the statistics of the last solve (raising natives with the count as
// result), the size queries that tell Java how large to make an array, and
// the array queries of SOS sets, rows, columns and variables.
//
// Begin arrays returned to Java carry one entry more than the library
// fills: the entry after the last set, row or column holds the total, so a
// begin array for k items has k+1 entries.  Every array is tested against
// the entries written into it before the library is asked.
#include <algorithm>
#include <utility>
#include <vector>

#include "argument_checks.h"
#include "binding_status.h"
#include "java_arrays.h"
#include "native_peer.h"
#include "vexa_zolva_ZolvaI.h"

namespace zolvajni {
namespace {

// The method number of a solution the barrier produced.
constexpr int kBarrierMethod = 4;

using Counter = int (*)(ZLVenv, ZLVlp);

// Runs one library counter that takes only the environment and the problem, and hands its value to
// Java unchanged. Whatever the counter returns is the native's result, with no test of the problem
// type or of a status; counters that need such a test go through search_count_native or have a
// body of their own.
jint count_native(JNIEnv *jenv, jobject object, Counter counter) {
  return peer_int_native(jenv, object,
                         [&](NativePeer &peer) { return counter(peer.env, peer.lp); });
}

// A counter of the MIP search, 0 for a problem that is not a MIP.
jint search_count_native(JNIEnv *jenv, jobject object, Counter counter) {
  // Only the exact type ZLV_PROB_MIP reaches the counter. A problem that a solve left relaxed or
  // fixed has another type and answers 0 here, although _getProbType still reports it as a MIP.
  return peer_int_native(jenv, object, [&](NativePeer &peer) {
    return ZLVgetprobtype(peer.env, peer.lp) == ZLV_PROB_MIP ? counter(peer.env, peer.lp) : 0;
  });
}

// The space the library may fill: the room of the index array, and of the
// value array beside it when that one is shorter.
int fill_space(JNIEnv *jenv, jarray indices, jarray values) {
  // The library gets a single space figure for both arrays, so the shorter one has to decide: room
  // for 10 indices and 7 values gives 7. Without a value array the index array decides alone.
  int space = java_length(jenv, indices);
  if (values) space = std::min<int>(space, jenv->GetArrayLength(values));
  return space;
}

using SparseQuery = int (*)(ZLVenv, ZLVlp, int *, int *, int *, double *, int, int *, int, int);

// Entries a sparse query of begin..end needs: 0 for an invalid or empty range.
jint size_native(JNIEnv *jenv, jobject object, SparseQuery query, jint begin, jint end) {
  // Asks with no arrays and a space of 0, so that nothing is written and the library reports the
  // shortfall as a negative surplus: 12 entries give a surplus of -12 and the answer 12. The
  // status of the call is not looked at; surplus starts at 0, so a query that leaves it untouched
  // answers 0.
  return peer_int_native(jenv, object, [&](NativePeer &peer) {
    int total = 0, surplus = 0;
    query(peer.env, peer.lp, &total, nullptr, nullptr, nullptr, 0, &surplus, begin, end);
    return -surplus;
  });
}

// The matrix part of rows or columns begin..end: begins (k+1), indices,
// values.
void sparse_to_java(NativePeer &peer, const char *native, SparseQuery query, int begin, int end,
                    jintArray begins, jintArray indices, jdoubleArray values) {
  // Both callers make sure that begins is there before they come here, _getRows by testing it and
  // _getColumns by require_array; the two writes into beg below depend on that.
  JNIEnv *jenv = peer.jenv;
  // The number of rows or columns is kept as a long long, so that k + 1 cannot wrap around in the
  // length test.
  long long k = range_size(begin, end);
  require_length(peer, native, "begins", begins, k + 1);
  JniIntArray beg(jenv, begins), ind(jenv, indices);
  JniDoubleArray val(jenv, values);
  int total = 0, surplus = 0;
  // The space passed on bounds what the library writes into indices and values, so these need no
  // length test of their own.
  check_library(peer, query(peer.env, peer.lp, &total, beg.data(), ind.data(), val.data(),
                            fill_space(jenv, indices, values), &surplus, begin, end));
  // Closes the begin array, so that item i ends where item i + 1 begins. Rows with 2, 0 and 3
  // entries give the begins 0, 2, 2 and a total of 5 stored in entry 3. With k = 0 both writes hit
  // entry 0 and the total stays.
  beg.data()[0] = 0;
  beg.data()[k] = total;
  // The integer arrays are marked for copying back only after the query has passed check_library
  // and the begins are complete.
  beg.write_back = ind.write_back = 1;
}

// The sides of rows begin..end: (rhs, rhs) for 'E', (-1e20, rhs) for 'L',
// (rhs, 1e20) for 'G', (rhs, rhs + range) for a ranged row.
void sides_to_java(NativePeer &peer, int begin, int end, jdoubleArray lower, jdoubleArray upper) {
  JNIEnv *jenv = peer.jenv;
  // Both sides are written for each of the k rows, so both arrays are tested against k before
  // anything is fetched.
  int k = static_cast<int>(range_size(begin, end));
  require_length(peer, "_getRows", "lower", lower, k);
  require_length(peer, "_getRows", "upper", upper, k);
  JniDoubleArray lo(jenv, lower), up(jenv, upper);
  // At least one element each, so that data() points to real storage even for an empty range.
  std::vector<char> senses(static_cast<std::size_t>(std::max(k, 1)));
  std::vector<double> rhs(static_cast<std::size_t>(std::max(k, 1)));
  // Senses and right-hand sides come in one call each for the whole block; range values are
  // fetched row by row below, and only for the rows that need one.
  check_library(peer, ZLVgetsense(peer.env, peer.lp, senses.data(), begin, end));
  check_library(peer, ZLVgetrhs(peer.env, peer.lp, rhs.data(), begin, end));
  for (int i = 0; i < k; ++i) {
    double r = rhs[static_cast<std::size_t>(i)];
    // The local arrays count from 0 while the library counts rows from the start of the problem:
    // entry i belongs to row begin + i.
    switch (senses[static_cast<std::size_t>(i)]) {
      case 'E':
        lo.data()[i] = up.data()[i] = r;
        break;
      case 'L':
        // The absent side is written as 1e20 in magnitude, the same limit from which row_form
        // takes a side as infinite, so sides read here can be passed to _addRows again.
        lo.data()[i] = -1e20;
        up.data()[i] = r;
        break;
      case 'G':
        lo.data()[i] = r;
        up.data()[i] = 1e20;
        break;
      // Every sense other than 'E', 'L' and 'G' is taken as ranged. The right-hand side is then
      // the lower side and the range the distance to the upper one, as row_form stores it: sides 2
      // and 7 are kept as 2 with range 5 and come back as 2 and 7.
      default: {
        double range = 0.0;
        check_library(peer, ZLVgetrngval(peer.env, peer.lp, &range, begin + i, begin + i));
        lo.data()[i] = r;
        up.data()[i] = r + range;
      }
    }
  }
}

// Gives ZLVgetsos the signature of a SparseQuery so that size_native can call it. The array
// parameters are dropped and null is passed for each output array, so it serves for counting only
// and cannot fetch the sets.
int sos_size_query(ZLVenv env, ZLVlp lp, int *total, int *, int *, double *, int space,
                   int *surplus, int begin, int end) {
  return ZLVgetsos(env, lp, total, nullptr, nullptr, nullptr, nullptr, nullptr, space, surplus,
                   begin, end);
}

}  // namespace
}  // namespace zolvajni

using namespace zolvajni;

extern "C" {

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI_getNNZs(JNIEnv *jenv, jobject object) {
  return count_native(jenv, object, ZLVgetnumnz);
}
JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI_getNintVars(JNIEnv *jenv, jobject object) {
  return count_native(jenv, object, ZLVgetnumint);
}
JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI_getNbinVars(JNIEnv *jenv, jobject object) {
  return count_native(jenv, object, ZLVgetnumbin);
}
JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI_getNsemiContVars(JNIEnv *jenv, jobject object) {
  return count_native(jenv, object, ZLVgetnumsemicont);
}
JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI_getNsemiIntVars(JNIEnv *jenv, jobject object) {
  return count_native(jenv, object, ZLVgetnumsemiint);
}

// The order of the tests matters: the method is looked at before the problem type, so a MIP whose
// method is the barrier answers the barrier count. Otherwise a MIP answers the iterations of its
// search, and what remains the plain iteration count.
JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI_getNiterations(JNIEnv *jenv, jobject object) {
  return peer_int_native(jenv, object, [](NativePeer &peer) {
    if (ZLVgetmethod(peer.env, peer.lp) == kBarrierMethod) return ZLVgetbaritcnt(peer.env, peer.lp);
    if (ZLVgetprobtype(peer.env, peer.lp) == ZLV_PROB_MIP) return ZLVgetmipitcnt(peer.env, peer.lp);
    return ZLVgetitcnt(peer.env, peer.lp);
  });
}

// Asks for the barrier count whatever method produced the solution, unlike getNiterations, which
// picks a counter by method and type.
JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI_getNbarrierIterations(JNIEnv *jenv, jobject object) {
  return count_native(jenv, object, ZLVgetbaritcnt);
}
JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI_getNphaseOneIterations(JNIEnv *jenv, jobject object) {
  return count_native(jenv, object, ZLVgetphase1cnt);
}
JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI_getNcrossDExch(JNIEnv *jenv, jobject object) {
  return count_native(jenv, object, ZLVgetcrossdexchcnt);
}
JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI_getNcrossDPush(JNIEnv *jenv, jobject object) {
  return count_native(jenv, object, ZLVgetcrossdpushcnt);
}
JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI_getNcrossPExch(JNIEnv *jenv, jobject object) {
  return count_native(jenv, object, ZLVgetcrosspexchcnt);
}
JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI_getNcrossPPush(JNIEnv *jenv, jobject object) {
  return count_native(jenv, object, ZLVgetcrossppushcnt);
}
JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI_getNdualSuperbasics(JNIEnv *jenv, jobject object) {
  return count_native(jenv, object, ZLVgetdsbcnt);
}
JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI_getNprimalSuperbasics(JNIEnv *jenv, jobject object) {
  return count_native(jenv, object, ZLVgetpsbcnt);
}
// The clique and cover counters are asked for every problem type; only the three node natives
// below answer 0 by themselves when the problem is not a MIP.
JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI_getNcliques(JNIEnv *jenv, jobject object) {
  return count_native(jenv, object, ZLVgetclqcnt);
}
JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI_getNcovers(JNIEnv *jenv, jobject object) {
  return count_native(jenv, object, ZLVgetcovcnt);
}
JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI_getNnodes(JNIEnv *jenv, jobject object) {
  return search_count_native(jenv, object, ZLVgetnodecnt);
}
JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI_getNnodesLeft(JNIEnv *jenv, jobject object) {
  return search_count_native(jenv, object, ZLVgetnodeleftcnt);
}
JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI_getIncumbentNode(JNIEnv *jenv, jobject object) {
  return search_count_native(jenv, object, ZLVgetnodeint);
}
JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1getNcols(JNIEnv *jenv, jobject object) {
  return count_native(jenv, object, ZLVgetnumcols);
}
JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1getNrows(JNIEnv *jenv, jobject object) {
  return count_native(jenv, object, ZLVgetnumrows);
}
JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1getNSOSs(JNIEnv *jenv, jobject object) {
  return count_native(jenv, object, ZLVgetnumsos);
}

// Folds the library's types into three codes: 1 for the MIP family, 2 for a QP, 0 for the rest.
// The state a solve leaves behind does not change the code: a fixed MIP still answers 1 and a
// zeroed QP still 2. The first test relies on the library numbering the MIP types without a gap.
JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1getProbType(JNIEnv *jenv, jobject object) {
  return peer_int_native(jenv, object, [](NativePeer &peer) {
    int type = ZLVgetprobtype(peer.env, peer.lp);
    if (type >= ZLV_PROB_MIP && type <= ZLV_PROB_NODE_LP) return 1;
    if (type == ZLV_PROB_QP || type == ZLV_PROB_ZEROED_QP) return 2;
    return 0;
  });
}

// The library's own value for the objective sense is passed on without translation.
JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1getSense(JNIEnv *jenv, jobject object) {
  return count_native(jenv, object, ZLVgetobjsen);
}

// Tells how many members the sets begin..end hold together, which is the room _getSOSs needs in
// members and weights for the same range.
JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1getSOSNZnum(JNIEnv *jenv, jobject object,
                                                            jint begin, jint end) {
  return size_native(jenv, object, sos_size_query, begin, end);
}

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1getRowNZnum(JNIEnv *jenv, jobject object,
                                                            jint begin, jint end) {
  return size_native(jenv, object, ZLVgetrows, begin, end);
}

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1getColumnNZnum(JNIEnv *jenv, jobject object,
                                                               jint begin, jint end) {
  return size_native(jenv, object, ZLVgetcols, begin, end);
}

// Types and priorities take one entry per set, begins one more; members and weights hold the sets
// one after another and are bounded by fill_space instead of a length test.
JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1getSOSs(JNIEnv *jenv, jobject object, jint begin,
                                                        jint end, jbyteArray types,
                                                        jintArray priorities, jintArray begins,
                                                        jintArray members, jdoubleArray weights) {
  return peer_status_native(jenv, object, [&](NativePeer &peer) {
    long long k = range_size(begin, end);
    require_length(peer, "_getSOSs", "types", types, k);
    require_length(peer, "_getSOSs", "priorities", priorities, k);
    // The begin array is completed by the native: it must be there.
    require_array(peer, "_getSOSs", "begins", begins, k + 1);
    require_length(peer, "_getSOSs", "begins", begins, k + 1);
    JniByteArray kinds(jenv, types);
    JniIntArray pri(jenv, priorities), beg(jenv, begins), ind(jenv, members);
    JniDoubleArray wt(jenv, weights);
    int total = 0, surplus = 0;
    check_library(
        peer, ZLVgetsos(peer.env, peer.lp, &total, kinds.data(), pri.data(), beg.data(), ind.data(),
                        wt.data(), fill_space(jenv, members, weights), &surplus, begin, end));
    // Ends the last set: sets of 3 and 2 members have the begins 0 and 3, and entry 2 becomes 5.
    // Entry 0 is left as the library filled it.
    beg.data()[k] = total;
    pri.write_back = beg.write_back = ind.write_back = 1;
  });
}

// Answers two independent halves. The matrix part is read only if all three of its arrays are
// given, the sides only if both are; a null array therefore skips its half instead of failing, and
// a caller can ask for one half alone.
JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1getRows(JNIEnv *jenv, jobject object, jint begin,
                                                        jint end, jdoubleArray lower,
                                                        jdoubleArray upper, jintArray begins,
                                                        jintArray indices, jdoubleArray values) {
  return peer_status_native(jenv, object, [&](NativePeer &peer) {
    if (begins && indices && values)
      sparse_to_java(peer, "_getRows", ZLVgetrows, begin, end, begins, indices, values);
    if (lower && upper) sides_to_java(peer, begin, end, lower, upper);
  });
}

// Gives only the matrix part of the columns; objective, bounds and types of the variables come
// from _getVariables.
JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1getColumns(JNIEnv *jenv, jobject object, jint begin,
                                                           jint end, jintArray begins,
                                                           jintArray indices, jdoubleArray values) {
  return peer_status_native(jenv, object, [&](NativePeer &peer) {
    // The begin array is completed by the native: it must be there.
    require_array(peer, "_getColumns", "begins", begins, range_size(begin, end) + 1);
    sparse_to_java(peer, "_getColumns", ZLVgetcols, begin, end, begins, indices, values);
  });
}

// Reads the variables 0 to n - 1; there is no begin index, so n is both the count and the length
// each array is tested against.
JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1getVariables(JNIEnv *jenv, jobject object, jint n,
                                                             jdoubleArray objective,
                                                             jdoubleArray lower, jdoubleArray upper,
                                                             jbyteArray types) {
  return peer_status_native(jenv, object, [&](NativePeer &peer) {
    // The pairs hold the common base type jarray, so that the byte array can share the loop with
    // the three double arrays.
    for (auto [what, array] : {std::pair<const char *, jarray>{"objective", objective},
                               {"lower", lower},
                               {"upper", upper},
                               {"types", types}})
      require_length(peer, "_getVariables", what, array, n);
    // The types must be there because the branch for problems without integer types writes into
    // the array directly.
    require_array(peer, "_getVariables", "types", types, n);
    JniDoubleArray obj(jenv, objective), lo(jenv, lower), up(jenv, upper);
    JniByteArray kinds(jenv, types);
    check_library(peer, ZLVgetobj(peer.env, peer.lp, obj.data(), 0, n - 1));
    check_library(peer, ZLVgetlb(peer.env, peer.lp, lo.data(), 0, n - 1));
    check_library(peer, ZLVgetub(peer.env, peer.lp, up.data(), 0, n - 1));
    int type = ZLVgetprobtype(peer.env, peer.lp);
    // Types are asked of the library only from ZLV_PROB_MIP to ZLV_PROB_FIXED_MIP, a narrower span
    // than the one _getProbType reports as 1. In the other types, such as an LP or a QP, each
    // variable is reported as 'C'.
    if (type >= ZLV_PROB_MIP && type <= ZLV_PROB_FIXED_MIP) {
      check_library(peer, ZLVgetctype(peer.env, peer.lp, kinds.data(), 0, n - 1));
    } else {
      for (int i = 0; i < n; ++i) kinds.data()[i] = 'C';
    }
  });
}

}  // extern "C"
