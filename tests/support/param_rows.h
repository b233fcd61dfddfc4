// Table checks shared by the tests of the parameter groups: every row is a
// numeric parameter with its default, minimum and maximum.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "zolva.h"

enum ParamKind { kIntParam, kDblParam };

struct ParamRow {
  int number;
  ParamKind kind;
  double def, min, max;
};

// A value in range that differs from the default (the default itself when
// the range holds nothing else).
inline double param_other_value(const ParamRow &r) { return r.max != r.def ? r.max : r.min; }

inline int param_set(ZLVenv env, const ParamRow &r, double value) {
  return r.kind == kIntParam ? ZLVsetintparam(env, r.number, static_cast<int>(value))
                             : ZLVsetdblparam(env, r.number, value);
}

// The current value through the get function of the row's type.
inline double param_get(ZLVenv env, const ParamRow &r) {
  int iv = -12345;
  double dv = -12345.0;
  int status = r.kind == kIntParam ? ZLVgetintparam(env, r.number, &iv)
                                   : ZLVgetdblparam(env, r.number, &dv);
  EXPECT_EQ(status, 0) << r.number;
  return r.kind == kIntParam ? iv : dv;
}

// Every row reads its default and reports its default, minimum and maximum.
inline void expect_param_defaults(ZLVenv env, const std::vector<ParamRow> &rows) {
  for (const ParamRow &r : rows) {
    SCOPED_TRACE(r.number);
    EXPECT_EQ(param_get(env, r), r.def);
    double def = 0, min = 0, max = 0;
    if (r.kind == kIntParam) {
      int d = 0, lo = 0, hi = 0;
      ASSERT_EQ(ZLVinfointparam(env, r.number, &d, &lo, &hi), 0);
      def = d, min = lo, max = hi;
    } else {
      ASSERT_EQ(ZLVinfodblparam(env, r.number, &def, &min, &max), 0);
    }
    EXPECT_EQ(def, r.def);
    EXPECT_EQ(min, r.min);
    EXPECT_EQ(max, r.max);
  }
}

// Setting one parameter changes that parameter only (no two numbers share a
// slot); ends with every parameter back at its default.
inline void expect_distinct_slots(ZLVenv env, const std::vector<ParamRow> &rows) {
  for (const ParamRow &r : rows) {
    SCOPED_TRACE(r.number);
    ASSERT_EQ(param_set(env, r, param_other_value(r)), 0);
    EXPECT_EQ(param_get(env, r), param_other_value(r));
    for (const ParamRow &o : rows) {
      if (o.number == r.number) continue;
      EXPECT_EQ(param_get(env, o), o.def) << "changed by " << r.number;
    }
    ASSERT_EQ(param_set(env, r, r.def), 0);
  }
}

// Sets every row to its other value, then checks that env reads them all.
inline void set_all_other_values(ZLVenv env, const std::vector<ParamRow> &rows) {
  for (const ParamRow &r : rows) ASSERT_EQ(param_set(env, r, param_other_value(r)), 0) << r.number;
}
inline void expect_all_other_values(ZLVenv env, const std::vector<ParamRow> &rows) {
  for (const ParamRow &r : rows) EXPECT_EQ(param_get(env, r), param_other_value(r)) << r.number;
}

// One set request and the status it must give.
struct SetCase {
  int number;
  ParamKind kind;
  double value;
  int status;
};

// Applies each case: an accepted value reads back, a refused one leaves the
// current value as it was.
inline void expect_set_cases(ZLVenv env, const std::vector<SetCase> &cases) {
  for (const SetCase &c : cases) {
    SCOPED_TRACE(testing::Message() << c.number << " set to " << c.value);
    ParamRow row{c.number, c.kind, 0, 0, 0};
    const bool known = c.status != ZLV_ERR_BAD_PARAM_NUMBER;
    const double before = known ? param_get(env, row) : 0;
    EXPECT_EQ(param_set(env, row, c.value), c.status);
    if (known) {
      EXPECT_EQ(param_get(env, row), c.status == 0 ? c.value : before);
    }
  }
}
