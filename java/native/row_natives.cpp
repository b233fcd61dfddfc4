// Natives of ZolvaI that work on rows given by two sides, a lower and an
// upper one, either of which may be infinite (at or beyond 1e20 in
// magnitude).  The library keeps a row as a sense, a right-hand side and,
// for a ranged row, a range value; these natives translate when rows and
// cuts are added and when the sides of a row change.  Comparisons of sides
// are exact: a side equal to the other makes an equality row.
#include <utility>

#include "argument_checks.h"
#include "binding_status.h"
#include "callback_bridge.h"
#include "java_arrays.h"
#include "native_peer.h"
#include "problem_type.h"
#include "vexa_zolva_ZolvaI.h"

namespace zolvajni {
namespace {

// A side at or beyond this magnitude is absent.
constexpr double kInfiniteSide = 1e20;

struct RowForm {
  char sense;
  double rhs;
  double range;
};

// The library row of two sides; the tests run in this order, so a row with
// both sides infinite is a 'G' row on its lower side.
RowForm row_form(double lower, double upper) {
  if (upper >= kInfiniteSide) return {'G', lower, 0.0};
  if (lower <= -kInfiniteSide) return {'L', upper, 0.0};
  if (lower == upper) return {'E', upper, 0.0};
  return {'R', lower, upper - lower};
}

// The arrays of a block of rows given by sides: count lower and upper sides,
// count+1 begins, and begins[count] indices and values, the begins within
// those and every index a column.  Answers the number of nonzeros.
int check_row_block(NativePeer &peer, const char *native, int count, jdoubleArray lower,
                    jdoubleArray upper, jintArray begins, const JniIntArray &beg, jintArray indices,
                    jdoubleArray values) {
  for (auto [what, array] : {std::pair<const char *, jarray>{"lower", lower}, {"upper", upper}}) {
    require_array(peer, native, what, array, count);
    require_length(peer, native, what, array, count);
  }
  require_array(peer, native, "begins", begins, count + 1LL);
  require_length(peer, native, "begins", begins, count + 1LL);
  int nnz = beg.data() ? beg.data()[count] : 0;
  require_length(peer, native, "indices", indices, nnz);
  require_length(peer, native, "values", values, nnz);
  require_begins(peer, native, beg.data(), count, nnz);
  if (indices && nnz > 0) {
    JniIntArray ind(peer.jenv, indices);
    int first = beg.data()[0];
    require_columns(peer, native, "indices", ind.data() + first, nnz - first);
  }
  return nnz;
}

// One row's sense, right-hand side and range, read and changed one call each.
struct Row {
  NativePeer &peer;
  int index;

  char sense() const {
    char s = 0;
    check_library(peer, ZLVgetsense(peer.env, peer.lp, &s, index, index));
    return s;
  }
  double rhs() const {
    double v = 0.0;
    check_library(peer, ZLVgetrhs(peer.env, peer.lp, &v, index, index));
    return v;
  }
  double range() const {
    double v = 0.0;
    check_library(peer, ZLVgetrngval(peer.env, peer.lp, &v, index, index));
    return v;
  }
  void set_sense(char s) const {
    check_library(peer, ZLVchgsense(peer.env, peer.lp, 1, &index, &s));
  }
  void set_rhs(double v) const { check_library(peer, ZLVchgrhs(peer.env, peer.lp, 1, &index, &v)); }
  void set_range(double v) const {
    check_library(peer, ZLVchgrngval(peer.env, peer.lp, 1, &index, &v));
  }
};

using CutAdder = int (*)(ZLVenv, ZLVlp, int, int, const double *, const char *, const int *,
                         const int *, const double *);

// The new lower side of a row, by the row's sense.
void change_lower_side(const Row &row, double lower) {
  char sense = row.sense();
  if (sense == 'G') {
    row.set_rhs(lower);
  } else if (sense == 'L' || sense == 'E') {
    if (lower <= -kInfiniteSide) {
      if (sense == 'E') row.set_sense('L');
      return;
    }
    double r = row.rhs();
    if (lower == r) {
      if (sense == 'L') row.set_sense('E');
      return;
    }
    row.set_sense('R');
    row.set_rhs(lower);
    row.set_range(r - lower);
  } else {
    double r = row.rhs(), g = row.range();
    if (lower <= -kInfiniteSide) {
      row.set_sense('L');
      row.set_rhs(r + g);
    } else if (lower == r) {
    } else if (lower == r + g) {
      row.set_sense('E');
      row.set_rhs(lower);
    } else {
      row.set_rhs(lower);
      row.set_range((r + g) - lower);
    }
  }
}

// The new upper side of a row, by the row's sense.
void change_upper_side(const Row &row, double upper) {
  char sense = row.sense();
  if (sense == 'L') {
    row.set_rhs(upper);
  } else if (sense == 'G' || sense == 'E') {
    if (upper >= kInfiniteSide) {
      if (sense == 'E') row.set_sense('G');
      return;
    }
    double r = row.rhs();
    if (upper == r) {
      if (sense == 'G') row.set_sense('E');
      return;
    }
    row.set_sense('R');
    row.set_rhs(r);
    row.set_range(upper - r);
  } else {
    if (upper >= kInfiniteSide) {
      row.set_sense('G');
      return;
    }
    double r = row.rhs();
    if (upper - r == 0.0)
      row.set_sense('E');
    else
      row.set_range(upper - r);
  }
}

// Both sides of a row at once.
void change_both_sides(const Row &row, double lower, double upper) {
  char sense = row.sense();
  auto make = [&](char wanted) {
    if (sense != wanted) row.set_sense(wanted);
  };
  if (lower == upper) {
    make('E');
    row.set_rhs(lower);
  } else if (upper >= kInfiniteSide) {
    make('G');
    row.set_rhs(lower);
  } else if (lower <= -kInfiniteSide) {
    make('L');
    row.set_rhs(upper);
  } else {
    make('R');
    row.set_rhs(lower);
    row.set_range(upper - lower);
  }
}

}  // namespace
}  // namespace zolvajni

using namespace zolvajni;

extern "C" {

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1addRows(JNIEnv *jenv, jobject object, jint count,
                                                        jdoubleArray lower, jdoubleArray upper,
                                                        jintArray begins, jintArray indices,
                                                        jdoubleArray values) {
  return peer_edit_native(jenv, object, [&](NativePeer &peer) {
    require_count(peer, "_addRows", "count", count);
    JniIntArray beg(jenv, count > 0 ? begins : nullptr);
    int nnz = count > 0 ? check_row_block(peer, "_addRows", count, lower, upper, begins, beg,
                                          indices, values)
                        : 0;
    JniDoubleArray lo(jenv, lower), up(jenv, upper), val(jenv, values);
    JniIntArray ind(jenv, indices);
    WorkBuffer senses(1), rhs(sizeof(double)), ranges(sizeof(double)), ranged(sizeof(int));
    work_buffer_reserve(senses, count);
    work_buffer_reserve(rhs, count);
    int m = ZLVgetnumrows(peer.env, peer.lp);
    for (int i = 0; i < count; ++i) {
      RowForm form = row_form(lo.data()[i], up.data()[i]);
      senses.as<char>()[i] = form.sense;
      rhs.as<double>()[i] = form.rhs;
      if (form.sense != 'R') continue;
      work_buffer_grow(ranges, 1);
      work_buffer_grow(ranged, 1);
      ranges.as<double>()[ranges.count - 1] = form.range;
      ranged.as<int>()[ranged.count - 1] = m + i;
    }
    restore_problem_type(peer);
    check_library(peer,
                  ZLVaddrows(peer.env, peer.lp, 0, count, nnz, rhs.as<double>(), senses.as<char>(),
                             beg.data(), ind.data(), val.data(), nullptr, nullptr));
    if (ranged.count > 0)
      check_library(peer, ZLVchgrngval(peer.env, peer.lp, ranged.count, ranged.as<int>(),
                                       ranges.as<double>()));
  });
}

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1addCuts(JNIEnv *jenv, jobject object, jint count,
                                                        jdoubleArray lower, jdoubleArray upper,
                                                        jintArray begins, jintArray indices,
                                                        jdoubleArray values, jint lazy) {
  return peer_edit_native(jenv, object, [&](NativePeer &peer) {
    require_count(peer, "_addCuts", "count", count);
    JniIntArray beg(jenv, count > 0 ? begins : nullptr);
    int nnz = count > 0 ? check_row_block(peer, "_addCuts", count, lower, upper, begins, beg,
                                          indices, values)
                        : 0;
    JniDoubleArray lo(jenv, lower), up(jenv, upper), val(jenv, values);
    JniIntArray ind(jenv, indices);
    WorkBuffer senses(1), rhs(sizeof(double));
    work_buffer_reserve(senses, count);
    work_buffer_reserve(rhs, count);
    CutAdder add = lazy ? ZLVaddlazyconstraints : ZLVaddusercuts;
    check_library(peer, ZLVchgprobtype(peer.env, peer.lp, ZLV_PROB_MIP));
    for (int i = 0; i < count; ++i) {
      RowForm form = row_form(lo.data()[i], up.data()[i]);
      if (form.sense == 'R') {
        // A ranged row becomes two cuts: its upper side now, as an 'L' cut
        // of its own, and its lower side with the batch.
        const int *row_begin = beg.data() + i;
        double side = up.data()[i];
        char sense = 'L';
        // The library's nonzero count is where the last row ends in the
        // index and value arrays, not the length of the row.
        check_library(peer, add(peer.env, peer.lp, 1, row_begin[1], &side, &sense, row_begin,
                                ind.data(), val.data()));
        form = {'G', lo.data()[i], 0.0};
      }
      senses.as<char>()[i] = form.sense;
      rhs.as<double>()[i] = form.rhs;
    }
    check_library(peer, add(peer.env, peer.lp, count, nnz, rhs.as<double>(), senses.as<char>(),
                            beg.data(), ind.data(), val.data()));
    (lazy ? peer.callbacks->lazy_constraints : peer.callbacks->user_cuts) = 1;
  });
}

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1delCuts(JNIEnv *jenv, jobject object, jint lazy) {
  return peer_edit_native(jenv, object, [&](NativePeer &peer) {
    if (lazy) {
      check_library(peer, ZLVfreelazyconstraints(peer.env, peer.lp));
      peer.callbacks->lazy_constraints = 0;
    } else {
      check_library(peer, ZLVfreeusercuts(peer.env, peer.lp));
      peer.callbacks->user_cuts = 0;
    }
    drop_integer_type(peer);
  });
}

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1setLHS(JNIEnv *jenv, jobject object, jint row,
                                                       jdouble lower) {
  return peer_edit_native(jenv, object, [&](NativePeer &peer) {
    require_row(peer, "_setLHS", "row", row);
    restore_problem_type(peer);
    change_lower_side(Row{peer, row}, lower);
  });
}

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1setRHS(JNIEnv *jenv, jobject object, jint row,
                                                       jdouble upper) {
  return peer_edit_native(jenv, object, [&](NativePeer &peer) {
    require_row(peer, "_setRHS", "row", row);
    restore_problem_type(peer);
    change_upper_side(Row{peer, row}, upper);
  });
}

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1setLRHS(JNIEnv *jenv, jobject object, jint row,
                                                        jdouble lower, jdouble upper) {
  return peer_edit_native(jenv, object, [&](NativePeer &peer) {
    require_row(peer, "_setLRHS", "row", row);
    restore_problem_type(peer);
    change_both_sides(Row{peer, row}, lower, upper);
  });
}

}  // extern "C"
