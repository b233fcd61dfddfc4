// Natives of ZolvaI that read the results of the last solve, read and install
// a basis, and install a start (or, for a MIP, a MIP start).
//
// A MIP is read through the library's incumbent functions; a relaxed or
// fixed MIP left by a solve is read as the LP it is.  Every output array is
// tested against the entries the library will write into it, and the slices
// and indices of a start against their arrays and the problem, before
// anything is written.
#include <initializer_list>
#include <vector>

#include "argument_checks.h"
#include "binding_status.h"
#include "java_arrays.h"
#include "native_peer.h"
#include "problem_type.h"
#include "vexa_zolva_ZolvaI.h"

namespace zolvajni {
namespace {

// Asks for the type the problem has at this moment, so a MIP that solve_as left relaxed or fixed
// answers false and its results come from the LP queries.
bool is_mip(NativePeer &peer) { return ZLVgetprobtype(peer.env, peer.lp) == ZLV_PROB_MIP; }

using ScalarQuery = int (*)(ZLVenv, ZLVlp, double *);
using RangeQuery = int (*)(ZLVenv, ZLVlp, double *, int, int);

// A scalar result in out[0]: the MIP's own query for a MIP, else lp_query,
// or, without one, the library's infinity in the direction of the sense.
jint scalar_native(JNIEnv *jenv, jobject object, const char *native, jdoubleArray out,
                   ScalarQuery mip_query, ScalarQuery lp_query) {
  return peer_status_native(jenv, object, [&](NativePeer &peer) {
    require_array(peer, native, "out", out, 1);
    require_length(peer, native, "out", out, 1);
    JniDoubleArray result(jenv, out);
    // The type is asked anew on each call, since a solve or an edit in between can change it.
    if (is_mip(peer)) {
      check_library(peer, mip_query(peer.env, peer.lp, result.data()));
    } else if (lp_query) {
      check_library(peer, lp_query(peer.env, peer.lp, result.data()));
    } else {
      // Reached when the problem is not a MIP and the caller gave no LP query, as _getBestObjValue
      // and _getCutoff do. A sense of 1 gives +big, any other sense -big; the library is not asked
      // for a result, so no solve is needed.
      double big = ZLVEgetbigreal(peer.env);
      result.data()[0] = ZLVgetobjsen(peer.env, peer.lp) == 1 ? big : -big;
    }
  });
}

// Values of begin..end into entries 0..end-begin of out.
jint range_native(JNIEnv *jenv, jobject object, const char *native, jint begin, jint end,
                  jdoubleArray out, RangeQuery mip_query, RangeQuery lp_query) {
  return peer_status_native(jenv, object, [&](NativePeer &peer) {
    // Both ends count: begin 3 and end 7 make the library write five doubles, which land in
    // entries 0 to 4, not 3 to 7. The length is tested before the array is handed out as a bare
    // pointer.
    require_length(peer, native, "values", out, range_size(begin, end));
    JniDoubleArray result(jenv, out);
    // A null mip_query means there is no separate MIP form: lp_query then runs whatever the type,
    // and any refusal for a MIP comes back as its status through check_library.
    RangeQuery query = mip_query && is_mip(peer) ? mip_query : lp_query;
    check_library(peer, query(peer.env, peer.lp, result.data(), begin, end));
  });
}

// One side of a start: entries start..start+count-1 of an index array and of
// the value arrays beside it.
struct StartSlice {
  // A reference, not a copy: the JniIntArray must outlive the slice, and the slice owns nothing.
  JniIntArray &indices;
  int start;
  int count;
};

// Tests a slice against its arrays (values may be null) and its indices
// against 0..size-1.
void check_slice(NativePeer &peer, const char *what, jintArray index_array, const StartSlice &s,
                 std::initializer_list<jdoubleArray> values, int size) {
  // A missing index array means this side of the start was not given, so start and count are not
  // judged either.
  if (!index_array) return;
  JNIEnv *jenv = peer.jenv;
  require_count(peer, "_copyStart", "count", s.count);
  // The upper limit is the array length itself, not the last index, so an empty slice at the very
  // end passes: start 5, count 0 on five entries.
  require_range(peer, "_copyStart", "start", s.start, 0, java_length(jenv, index_array));
  // Added in 64 bits because start and count each fit an int but their sum may not: 2147483000 +
  // 1000 exceeds 2147483647 and would turn negative, passing as a short slice.
  long long needed = static_cast<long long>(s.start) + s.count;
  require_length(peer, "_copyStart", what, index_array, needed);
  for (jdoubleArray v : values) require_length(peer, "_copyStart", "values", v, needed);
  // Relies on the length tests above, which keep both the sum in this loop and the reads of the
  // indices in range. With size 0 the allowed range is 0..-1, so any entry at all is refused.
  for (int k = s.start; k < s.start + s.count; ++k)
    require_range(peer, "_copyStart", what, s.indices.data()[k], 0, size - 1);
}

// vector[indices[k]] := values[k] over the slice.
void scatter(std::vector<double> &vector, const StartSlice &s, const double *values) {
  // No test here: check_slice must have passed the indices for a vector of this size. Indices and
  // values share the offset k, so with start 2, indices {9, 9, 4, 0} and values {0, 0, 1.5, 2.5},
  // vector[4] becomes 1.5 and vector[0] 2.5. For a repeated index the last value wins.
  for (int k = s.start; k < s.start + s.count; ++k)
    vector[static_cast<std::size_t>(s.indices.data()[k])] = values[k];
}

}  // namespace
}  // namespace zolvajni

using namespace zolvajni;

extern "C" {

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1getObjValue(JNIEnv *jenv, jobject object,
                                                            jdoubleArray out) {
  return scalar_native(jenv, object, "_getObjValue", out, ZLVgetmipobjval, ZLVgetobjval);
}

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1getBestObjValue(JNIEnv *jenv, jobject object,
                                                                jdoubleArray out) {
  return scalar_native(jenv, object, "_getBestObjValue", out, ZLVgetbestobjval, nullptr);
}

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1getCutoff(JNIEnv *jenv, jobject object,
                                                          jdoubleArray out) {
  return scalar_native(jenv, object, "_getCutoff", out, ZLVgetcutoff, nullptr);
}

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1getX(JNIEnv *jenv, jobject object, jint begin,
                                                     jint end, jdoubleArray x) {
  return range_native(jenv, object, "_getX", begin, end, x, ZLVgetmipx, ZLVgetx);
}

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1getAX(JNIEnv *jenv, jobject object, jint begin,
                                                      jint end, jdoubleArray ax) {
  return range_native(jenv, object, "_getAX", begin, end, ax, nullptr, ZLVgetax);
}

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1getPi(JNIEnv *jenv, jobject object, jint begin,
                                                      jint end, jdoubleArray pi) {
  return range_native(jenv, object, "_getPi", begin, end, pi, nullptr, ZLVgetpi);
}

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1getSlacks(JNIEnv *jenv, jobject object, jint begin,
                                                          jint end, jdoubleArray slacks) {
  return range_native(jenv, object, "_getSlacks", begin, end, slacks, ZLVgetmipslack, ZLVgetslack);
}

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1getReducedCosts(JNIEnv *jenv, jobject object,
                                                                jint begin, jint end,
                                                                jdoubleArray dj) {
  return range_native(jenv, object, "_getReducedCosts", begin, end, dj, nullptr, ZLVgetdj);
}

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1getBase(JNIEnv *jenv, jobject object,
                                                        jintArray cstat, jintArray rstat) {
  return peer_status_native(jenv, object, [&](NativePeer &peer) {
    require_length(peer, "_getBase", "cstat", cstat, ZLVgetnumcols(peer.env, peer.lp));
    require_length(peer, "_getBase", "rstat", rstat, ZLVgetnumrows(peer.env, peer.lp));
    JniIntArray c(jenv, cstat), r(jenv, rstat);
    // Both arrays are outputs here, so both are flagged to be written back; _setBase only reads
    // them and leaves the flags alone.
    c.write_back = r.write_back = 1;
    check_library(peer, ZLVgetbase(peer.env, peer.lp, c.data(), r.data()));
  });
}

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1setBase(JNIEnv *jenv, jobject object,
                                                        jintArray cstat, jintArray rstat) {
  return peer_edit_native(jenv, object, [&](NativePeer &peer) {
    require_length(peer, "_setBase", "cstat", cstat, ZLVgetnumcols(peer.env, peer.lp));
    require_length(peer, "_setBase", "rstat", rstat, ZLVgetnumrows(peer.env, peer.lp));
    JniIntArray c(jenv, cstat), r(jenv, rstat);
    check_library(peer, ZLVcopybase(peer.env, peer.lp, c.data(), r.data()));
  });
}

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1copyStart(JNIEnv *jenv, jobject object,
                                                          jdoubleArray x, jdoubleArray dj,
                                                          jintArray colind, jint colstart,
                                                          jint colcount, jdoubleArray slacks,
                                                          jdoubleArray pi, jintArray rowind,
                                                          jint rowstart, jint rowcount) {
  return peer_edit_native(jenv, object, [&](NativePeer &peer) {
    // Must come before is_mip below: a MIP left relaxed or fixed by an earlier solve would
    // otherwise be given an LP start.
    restore_problem_type(peer);
    JniIntArray cols(jenv, colind), rows(jenv, rowind);
    StartSlice cs{cols, colstart, colcount}, rs{rows, rowstart, rowcount};
    ZLVenv env = peer.env;
    ZLVlp lp = peer.lp;
    int n = ZLVgetnumcols(env, lp);
    if (is_mip(peer)) {
      // A MIP start consists of column values only. Without them the call ends with nothing
      // installed, and dj, slacks, pi and rowind are ignored for a MIP in any case.
      if (!colind || !x) return;
      check_slice(peer, "colind", colind, cs, {x}, n);
      JniDoubleArray values(jenv, x);
      WorkBuffer indices(sizeof(int));
      work_buffer_reserve(indices, colcount);
      // Moves the slice to the front of the buffer, while the values are passed from colstart on,
      // so entry i of both means the same column. With colstart 2 and colcount 3, indices 2..4 go
      // to 0..2 beside values.data() + 2.
      for (int i = 0; i < colcount; ++i) indices.as<int>()[i] = cols.data()[colstart + i];
      check_library(
          peer, ZLVcopymipstart(env, lp, colcount, indices.as<int>(), values.data() + colstart));
      return;
    }
    int m = ZLVgetnumrows(env, lp);
    // Slacks count only beside column values, and reduced costs only beside row duals; given
    // alone, they are dropped without an error.
    bool primal = colind && x, primal_rows = primal && rowind && slacks;
    bool dual = rowind && pi, dual_cols = dual && colind && dj;
    // Only arrays that will be used are tested; an unused one is replaced by null, so its length
    // cannot make the call fail.
    if (primal || dual_cols)
      check_slice(peer, "colind", colind, cs, {primal ? x : nullptr, dual_cols ? dj : nullptr}, n);
    if (primal_rows || dual)
      check_slice(peer, "rowind", rowind, rs, {primal_rows ? slacks : nullptr, dual ? pi : nullptr},
                  m);
    if (!primal && !dual) return;
    JniDoubleArray xs(jenv, x), djs(jenv, dj), ss(jenv, slacks), pis(jenv, pi);
    // Full-length vectors, one entry per column or row, starting at 0, because ZLVcopystart gets
    // no index arrays.
    std::vector<double> cprim(static_cast<std::size_t>(n)), rprim(static_cast<std::size_t>(m));
    std::vector<double> cdual(static_cast<std::size_t>(n)), rdual(static_cast<std::size_t>(m));
    // Entries not given keep the current solution's values; without one the
    // library says so on the error channel and they stay 0.
    if (primal) {
      // Fetch first, scatter second, or the fetch would overwrite the given entries: current
      // values {1, 2, 3} with 9 given for column 1 become {1, 9, 3}. The guard avoids asking for
      // the range 0..-1.
      if (n > 0) ZLVgetx(env, lp, cprim.data(), 0, n - 1);
      scatter(cprim, cs, xs.data());
      if (primal_rows) {
        if (m > 0) ZLVgetslack(env, lp, rprim.data(), 0, m - 1);
        scatter(rprim, rs, ss.data());
      }
    }
    if (dual) {
      // Same order as on the primal side: current duals first, then the given entries over them.
      if (m > 0) ZLVgetpi(env, lp, rdual.data(), 0, m - 1);
      scatter(rdual, rs, pis.data());
      if (dual_cols) {
        if (n > 0) ZLVgetdj(env, lp, cdual.data(), 0, n - 1);
        scatter(cdual, cs, djs.data());
      }
    }
    // A part that was not given goes in as null; passing its vector instead would hand over zeros
    // as if the caller had chosen them.
    check_library(
        peer, ZLVcopystart(env, lp, nullptr, nullptr, primal ? cprim.data() : nullptr,
                           primal_rows ? rprim.data() : nullptr, dual_cols ? cdual.data() : nullptr,
                           dual ? rdual.data() : nullptr));
  });
}

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1getRay(JNIEnv *jenv, jobject object,
                                                       jdoubleArray ray) {
  return peer_status_native(jenv, object, [&](NativePeer &peer) {
    // A ray has one entry per column, and the library call takes no length, so this test alone
    // bounds what it writes.
    require_length(peer, "_getRay", "ray", ray, ZLVgetnumcols(peer.env, peer.lp));
    JniDoubleArray z(jenv, ray);
    check_library(peer, ZLVgetray(peer.env, peer.lp, z.data()));
  });
}

}  // extern "C"
