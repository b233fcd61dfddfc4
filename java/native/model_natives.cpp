// Natives of ZolvaI that edit the object's problem: coefficients, objective,
// bounds, column types, the objective sense, new columns and nonzeros,
// deletions, SOS sets and the fix-basis flag.
//
// Every edit first turns a problem left relaxed, fixed or zeroed by a solve
// back into its full type (the library refuses to change a derived problem),
// and deletions and type changes to 'C' turn a MIP with nothing integer left
// back into an LP.  The peer's integer counter follows the column types as
// the library took them; it is a hint for those two rules, never compared
// with the library's count.
//
// The library is told counts and reads that many entries of each array;
// the Java lengths are tested against them first, and every row and column
// index against the problem, before the problem is touched
// (argument_checks.h): a refused edit leaves the problem as it was.
#include <vector>

#include "argument_checks.h"
#include "binding_status.h"
#include "callback_bridge.h"
#include "java_arrays.h"
#include "native_peer.h"
#include "problem_type.h"
#include "vexa_zolva_ZolvaI.h"

namespace zolvajni {
namespace {

// The list begin, begin+1, ..., begin+count-1 in an int buffer.
void fill_sequence(WorkBuffer &list, int begin, int count) {
  work_buffer_reserve(list, count);
  list.count = count;
  for (int k = 0; k < count; ++k) list.as<int>()[k] = begin + k;
}

// The indices 0..size-1 whose flag is non-zero.
void fill_flagged(WorkBuffer &list, const int *flags, int size) {
  work_buffer_reserve(list, size);
  list.count = 0;
  for (int k = 0; k < size; ++k)
    if (flags[k]) list.as<int>()[list.count++] = k;
}

// True when the deleted rows or columns are to leave the basis first.
bool basis_step_wanted(NativePeer &peer) {
  return peer.fix_basis && ZLVcangetbase(peer.env, peer.lp);
}

// Fixes the listed columns at zero and pivots them out of the basis, so that
// the basis stays usable after they are deleted.
void fix_and_pivot_out(NativePeer &peer, const WorkBuffer &cols) {
  int count = cols.count;
  WorkBuffer zeros(sizeof(double)), letters(1);
  work_buffer_reserve(zeros, count);
  work_buffer_reserve(letters, count);
  for (int k = 0; k < count; ++k) {
    zeros.as<double>()[k] = 0.0;
    letters.as<char>()[k] = 'L';
  }
  const int *list = cols.as<int>();
  check_library(peer,
                ZLVchgbds(peer.env, peer.lp, count, list, letters.as<char>(), zeros.as<double>()));
  for (int k = 0; k < count; ++k) letters.as<char>()[k] = 'U';
  check_library(peer,
                ZLVchgbds(peer.env, peer.lp, count, list, letters.as<char>(), zeros.as<double>()));
  check_library(peer, ZLVpivotout(peer.env, peer.lp, list, count));
}

// Types of columns begin..end, or nothing when the counter says there are no
// integer columns to count down.
std::vector<char> column_types(NativePeer &peer, int begin, int end) {
  std::vector<char> types;
  if (peer.integer_count <= 0 || end < begin) return types;
  types.resize(static_cast<std::size_t>(end - begin + 1));
  check_library(peer, ZLVgetctype(peer.env, peer.lp, types.data(), begin, end));
  return types;
}

// After columns were deleted: the library freed both cut sets with them.
void after_column_deletion(NativePeer &peer) {
  peer.callbacks->user_cuts = 0;
  peer.callbacks->lazy_constraints = 0;
  drop_integer_type(peer);
}

// Makes the problem a MIP unless it is one.
void make_mip(NativePeer &peer) {
  if (ZLVgetprobtype(peer.env, peer.lp) != ZLV_PROB_MIP)
    check_library(peer, ZLVchgprobtype(peer.env, peer.lp, ZLV_PROB_MIP));
}

// The three parallel arrays of a list of (row, column, value) triplets hold
// count entries each.
void require_triplets(NativePeer &peer, const char *native, int count, jintArray rows,
                      jintArray cols, jdoubleArray values) {
  require_length(peer, native, "rows", rows, count);
  require_length(peer, native, "cols", cols, count);
  require_length(peer, native, "values", values, count);
}

}  // namespace
}  // namespace zolvajni

using namespace zolvajni;

extern "C" {

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1setNZ(JNIEnv *jenv, jobject object, jint row,
                                                      jint col, jdouble value) {
  return peer_edit_native(jenv, object, [&](NativePeer &peer) {
    // Besides matrix entries ZLVchgcoef takes row -1 (the objective) and
    // columns -1 and -2 (right-hand side, range value), whose combinations
    // it judges before it changes anything.
    require_range(peer, "_setNZ", "row", row, -1, ZLVgetnumrows(peer.env, peer.lp) - 1LL);
    require_range(peer, "_setNZ", "col", col, -2, ZLVgetnumcols(peer.env, peer.lp) - 1LL);
    restore_problem_type(peer);
    check_library(peer, ZLVchgcoef(peer.env, peer.lp, row, col, value));
  });
}

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1setNZs(JNIEnv *jenv, jobject object, jint count,
                                                       jintArray rows, jintArray cols,
                                                       jdoubleArray values) {
  return peer_edit_native(jenv, object, [&](NativePeer &peer) {
    require_triplets(peer, "_setNZs", count, rows, cols, values);
    JniIntArray r(jenv, rows), c(jenv, cols);
    JniDoubleArray v(jenv, values);
    if (r.data()) require_rows(peer, "_setNZs", "rows", r.data(), count);
    if (c.data()) require_columns(peer, "_setNZs", "cols", c.data(), count);
    restore_problem_type(peer);
    check_library(peer, ZLVchgcoeflist(peer.env, peer.lp, count, r.data(), c.data(), v.data()));
  });
}

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1setObjCoef(JNIEnv *jenv, jobject object, jint col,
                                                           jdouble value) {
  return peer_edit_native(jenv, object, [&](NativePeer &peer) {
    require_column(peer, "_setObjCoef", "col", col);
    restore_problem_type(peer);
    int index = col;
    double coef = value;
    check_library(peer, ZLVchgobj(peer.env, peer.lp, 1, &index, &coef));
  });
}

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1setObjCoefs(JNIEnv *jenv, jobject object,
                                                            jint count, jintArray cols,
                                                            jdoubleArray values) {
  return peer_edit_native(jenv, object, [&](NativePeer &peer) {
    require_length(peer, "_setObjCoefs", "cols", cols, count);
    require_length(peer, "_setObjCoefs", "values", values, count);
    JniIntArray c(jenv, cols);
    JniDoubleArray v(jenv, values);
    if (c.data()) require_columns(peer, "_setObjCoefs", "cols", c.data(), count);
    restore_problem_type(peer);
    check_library(peer, ZLVchgobj(peer.env, peer.lp, count, c.data(), v.data()));
  });
}

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1setObjective(JNIEnv *jenv, jobject object,
                                                             jdoubleArray values) {
  return peer_edit_native(jenv, object, [&](NativePeer &peer) {
    int n = java_length(jenv, values);
    // Entry j is the coefficient of column j.
    if (n > 0) require_column(peer, "_setObjective", "last column of values", n - 1);
    WorkBuffer indices(sizeof(int));
    fill_sequence(indices, 0, n);
    JniDoubleArray v(jenv, values);
    restore_problem_type(peer);
    check_library(peer, ZLVchgobj(peer.env, peer.lp, n, indices.as<int>(), v.data()));
  });
}

namespace {

jint set_bound(JNIEnv *jenv, jobject object, jint col, char which, jdouble value) {
  return peer_edit_native(jenv, object, [&](NativePeer &peer) {
    require_column(peer, which == 'L' ? "_setLb" : "_setUb", "col", col);
    restore_problem_type(peer);
    int index = col;
    double bound = value;
    check_library(peer, ZLVchgbds(peer.env, peer.lp, 1, &index, &which, &bound));
  });
}

}  // namespace

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1setLb(JNIEnv *jenv, jobject object, jint col,
                                                      jdouble value) {
  return set_bound(jenv, object, col, 'L', value);
}

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1setUb(JNIEnv *jenv, jobject object, jint col,
                                                      jdouble value) {
  return set_bound(jenv, object, col, 'U', value);
}

// The integer counter changes once the library has taken the new type.
JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1setType(JNIEnv *jenv, jobject object, jint col,
                                                        jchar type) {
  return peer_edit_native(jenv, object, [&](NativePeer &peer) {
    char wanted = static_cast<char>(type & 0xFF);
    require_column(peer, "_setType", "col", col);
    require_column_type(peer, "_setType", wanted);
    restore_problem_type(peer);
    char current = 'C';
    if (peer.integer_count >= 1)
      check_library(peer, ZLVgetctype(peer.env, peer.lp, &current, col, col));
    int index = col;
    if (wanted == 'C') {
      // Every column of a problem without column types is continuous
      // already; the library would refuse the change as "not a MIP".
      if (ZLVgetprobtype(peer.env, peer.lp) == ZLV_PROB_MIP)
        check_library(peer, ZLVchgctype(peer.env, peer.lp, 1, &index, &wanted));
      if (current != 'C') --peer.integer_count;
      drop_integer_type(peer);
    } else {
      make_mip(peer);
      check_library(peer, ZLVchgctype(peer.env, peer.lp, 1, &index, &wanted));
      if (current == 'C') ++peer.integer_count;
    }
  });
}

JNIEXPORT void JNICALL Java_vexa_zolva_ZolvaI_setSense(JNIEnv *jenv, jobject object, jint sense) {
  raising_boundary_void(jenv, [&] {
    PeerEntry entry(jenv, object);
    entry.refuse_nested();
    // A refused sense leaves the sense as it was and is raised; the library
    // has said why on the error channel.
    check_library(entry.peer(), ZLVchgobjsen(entry.peer().env, entry.peer().lp, sense));
  });
}

JNIEXPORT void JNICALL Java_vexa_zolva_ZolvaI_setFixBasis(JNIEnv *jenv, jobject object, jint flag) {
  raising_boundary_void(jenv, [&] { PeerEntry(jenv, object).peer().fix_basis = flag; });
}

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1newColumns(JNIEnv *jenv, jobject object, jint count,
                                                           jdoubleArray lb, jdoubleArray ub,
                                                           jbyteArray types) {
  return peer_edit_native(jenv, object, [&](NativePeer &peer) {
    require_length(peer, "_newColumns", "lb", lb, count);
    require_length(peer, "_newColumns", "ub", ub, count);
    // The types are read here, not by the library: they must be there.
    require_array(peer, "_newColumns", "types", types, count);
    require_length(peer, "_newColumns", "types", types, count);
    JniDoubleArray lower(jenv, lb), upper(jenv, ub);
    JniByteArray kinds(jenv, types);
    int integer = 0;
    for (int i = 0; i < count; ++i) {
      require_column_type(peer, "_newColumns", kinds.data()[i]);
      if (kinds.data()[i] != 'C') ++integer;
    }
    restore_problem_type(peer);
    // The new columns' indices are made before anything changes, so that
    // only the library's calls can fail after the columns are added.
    const int first = ZLVgetnumcols(peer.env, peer.lp);
    WorkBuffer indices(sizeof(int));
    if (integer > 0) fill_sequence(indices, first, count);
    check_library(peer, ZLVaddcols(peer.env, peer.lp, count, 0, nullptr, nullptr, nullptr, nullptr,
                                   lower.data(), upper.data(), nullptr));
    if (integer == 0) return;
    // A refused type change takes the new columns out again and puts an LP
    // back: a refused call changes nothing.
    const int type = ZLVgetprobtype(peer.env, peer.lp);
    int st = type == ZLV_PROB_MIP ? 0 : ZLVchgprobtype(peer.env, peer.lp, ZLV_PROB_MIP);
    if (st == 0) st = ZLVchgctype(peer.env, peer.lp, count, indices.as<int>(), kinds.data());
    if (st != 0) {
      ZLVdelcols(peer.env, peer.lp, first, first + count - 1);
      if (type == ZLV_PROB_LP && ZLVgetprobtype(peer.env, peer.lp) != ZLV_PROB_LP)
        ZLVchgprobtype(peer.env, peer.lp, ZLV_PROB_LP);
      check_library(peer, st);
    }
    peer.integer_count += integer;
  });
}

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1addNZs(JNIEnv *jenv, jobject object, jint count,
                                                       jintArray rows, jintArray cols,
                                                       jdoubleArray values) {
  return peer_edit_native(jenv, object, [&](NativePeer &peer) {
    require_triplets(peer, "_addNZs", count, rows, cols, values);
    JniIntArray r(jenv, rows), c(jenv, cols);
    JniDoubleArray v(jenv, values);
    if (r.data()) require_rows(peer, "_addNZs", "rows", r.data(), count);
    if (c.data()) require_columns(peer, "_addNZs", "cols", c.data(), count);
    restore_problem_type(peer);
    int data_check = 0;
    ZLVgetintparam(peer.env, ZLV_PARAM_DATA_CHECK, &data_check);
    if (data_check) {
      check_library(peer, ZLVchgcoeflist(peer.env, peer.lp, count, r.data(), c.data(), v.data()));
    } else {
      // Pending until the next merge; the indices are tested above, since
      // a bad one would fail that merge and every call after it.
      check_library(peer,
                    ZLVEcacheNewNZsByNZ(peer.env, peer.lp, count, r.data(), c.data(), v.data()));
    }
  });
}

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1delRows__II(JNIEnv *jenv, jobject object,
                                                            jint begin, jint end) {
  return peer_edit_native(jenv, object, [&](NativePeer &peer) {
    // An empty range (end < begin) is left to ZLVdelrows to judge.
    bool rows = end >= begin;
    if (rows) {
      require_row(peer, "_delRows", "begin", begin);
      require_row(peer, "_delRows", "end", end);
    }
    restore_problem_type(peer);
    if (rows && basis_step_wanted(peer)) {
      WorkBuffer list(sizeof(int));
      fill_sequence(list, begin, static_cast<int>(range_size(begin, end)));
      check_library(peer, ZLVpivotin(peer.env, peer.lp, list.as<int>(), list.count));
    }
    check_library(peer, ZLVdelrows(peer.env, peer.lp, begin, end));
    drop_integer_type(peer);
  });
}

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1delRows___3I(JNIEnv *jenv, jobject object,
                                                             jintArray flags) {
  return peer_edit_native(jenv, object, [&](NativePeer &peer) {
    int m = ZLVgetnumrows(peer.env, peer.lp);
    require_length(peer, "_delRows", "flags", flags, m);
    JniIntArray delstat(jenv, flags);
    restore_problem_type(peer);
    if (delstat.data() && basis_step_wanted(peer)) {
      WorkBuffer list(sizeof(int));
      fill_flagged(list, delstat.data(), m);
      check_library(peer, ZLVpivotin(peer.env, peer.lp, list.as<int>(), list.count));
    }
    check_library(peer, ZLVdelsetrows(peer.env, peer.lp, delstat.data()));
    drop_integer_type(peer);
  });
}

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1delColumns__II(JNIEnv *jenv, jobject object,
                                                               jint begin, jint end) {
  return peer_edit_native(jenv, object, [&](NativePeer &peer) {
    // An empty range (end < begin) is left to ZLVdelcols to judge.
    bool inside = end >= begin;
    if (inside) {
      require_column(peer, "_delColumns", "begin", begin);
      require_column(peer, "_delColumns", "end", end);
    }
    restore_problem_type(peer);
    if (inside && basis_step_wanted(peer)) {
      WorkBuffer list(sizeof(int));
      fill_sequence(list, begin, static_cast<int>(range_size(begin, end)));
      fix_and_pivot_out(peer, list);
    }
    std::vector<char> types;
    if (inside) types = column_types(peer, begin, end);
    check_library(peer, ZLVdelcols(peer.env, peer.lp, begin, end));
    for (char t : types)
      if (t != 'C') --peer.integer_count;
    after_column_deletion(peer);
  });
}

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1delColumns___3I(JNIEnv *jenv, jobject object,
                                                                jintArray flags) {
  return peer_edit_native(jenv, object, [&](NativePeer &peer) {
    int n = ZLVgetnumcols(peer.env, peer.lp);
    require_length(peer, "_delColumns", "flags", flags, n);
    JniIntArray delstat(jenv, flags);
    restore_problem_type(peer);
    if (delstat.data() && basis_step_wanted(peer)) {
      WorkBuffer list(sizeof(int));
      fill_flagged(list, delstat.data(), n);
      fix_and_pivot_out(peer, list);
    }
    std::vector<char> types;
    if (delstat.data()) types = column_types(peer, 0, n - 1);
    int dropped = 0;
    for (std::size_t j = 0; j < types.size(); ++j)
      if (delstat.data()[j] && types[j] != 'C') ++dropped;
    check_library(peer, ZLVdelsetcols(peer.env, peer.lp, delstat.data()));
    peer.integer_count -= dropped;
    after_column_deletion(peer);
  });
}

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1addSOSs(JNIEnv *jenv, jobject object, jint count,
                                                        jbyteArray types, jintArray priorities,
                                                        jintArray begins, jintArray members,
                                                        jdoubleArray weights) {
  return peer_edit_native(jenv, object, [&](NativePeer &peer) {
    // begins[count], the number of members, is read here.
    require_count(peer, "_addSOSs", "count", count);
    require_array(peer, "_addSOSs", "begins", begins, count + 1LL);
    require_length(peer, "_addSOSs", "begins", begins, count + 1LL);
    require_length(peer, "_addSOSs", "types", types, count);
    require_length(peer, "_addSOSs", "priorities", priorities, count);
    JniIntArray beg(jenv, begins);
    int nnz = beg.data()[count];
    require_length(peer, "_addSOSs", "members", members, nnz);
    require_length(peer, "_addSOSs", "weights", weights, nnz);
    require_begins(peer, "_addSOSs", beg.data(), count, nnz);
    JniByteArray kinds(jenv, types);
    JniIntArray pri(jenv, priorities), ind(jenv, members);
    JniDoubleArray wt(jenv, weights);
    int first = beg.data()[0];
    if (ind.data()) require_columns(peer, "_addSOSs", "members", ind.data() + first, nnz - first);
    restore_problem_type(peer);
    check_library(peer, ZLVaddsos(peer.env, peer.lp, count, nnz, kinds.data(), pri.data(),
                                  beg.data(), ind.data(), wt.data()));
  });
}

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1delSOSs(JNIEnv *jenv, jobject object,
                                                        jintArray flags) {
  return peer_edit_native(jenv, object, [&](NativePeer &peer) {
    require_length(peer, "_delSOSs", "flags", flags, ZLVgetnumsos(peer.env, peer.lp));
    JniIntArray delstat(jenv, flags);
    restore_problem_type(peer);
    check_library(peer, ZLVEdelsetsos(peer.env, peer.lp, delstat.data()));
    drop_integer_type(peer);
  });
}

}  // extern "C"
