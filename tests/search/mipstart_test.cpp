// MIP starts as a user meets them: installing and removing a start, the
// checks of its values before the search, its use as the first incumbent,
// and its renewal from the search's incumbent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search_fixture.h"

namespace {

constexpr int kInts = 8;  // integer columns c0..c7; c8 is continuous

// max sum((1 + 0.01 j) cj) + 0.5 c8 with sum(c0..c8) <= 10.5, integers
// in [0, 3] and c8 in [0, 5]: optimum 10.83 (c5..c7 at 3, c4 at 1).
DenseLp eight_integers() {
  DenseLp p;
  p.objsen = -1;
  for (int j = 0; j < kInts; ++j) p.obj.push_back(1.0 + 0.01 * j);
  p.obj.push_back(0.5);
  p.rows = {std::vector<double>(kInts + 1, 1.0)};
  p.rhs = {10.5};
  p.sense.assign(1, 'L');
  p.lb.assign(kInts + 1, 0.0);
  p.ub.assign(kInts, 3.0);
  p.ub.push_back(5.0);
  return p;
}

const char kTypes[] = "IIIIIIIIC";

struct MipStartTest : MipFixture {
  MessageCollector warnings;
  void SetUp() override {
    MipFixture::SetUp();
    warnings.listen(env(), MessageCollector::kWarning);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_MIP_START_IND, 1), 0);
    load(eight_integers(), kTypes);
  }
  // Installs the start, runs the search with fresh message texts and says
  // whether the start became the first incumbent.
  bool solve_from(const std::vector<int> &indices, const std::vector<double> &values) {
    warnings.text.clear();
    results.text.clear();
    EXPECT_EQ(ZLVcopymipstart(env(), lp, static_cast<int>(indices.size()), indices.data(),
                              values.data()),
              0);
    EXPECT_EQ(ZLVmipopt(env(), lp), 0);
    return results.text.find("MIP start values provide initial solution.") != std::string::npos;
  }
  int start_status() {
    int cnt = 0, surplus = 0;
    return ZLVgetmipstart(env(), lp, &cnt, nullptr, nullptr, 0, &surplus);
  }
};

// A refused start leaves the start the problem held; count 0 removes it.
TEST_F(MipStartTest, RefusedStartsKeepTheOldStart) {
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_DATA_CHECK, 0), 0);
  const int good[] = {0, 1}, past_end[] = {0, kInts + 1}, negative[] = {-1};
  const double values[] = {1, 1};
  struct Case {
    const char *what;
    int cnt;
    const int *indices;
    const double *values;
    int code;
  } cases[] = {
      {"count 0 removes the start", 0, good, values, 0},
      {"index past the last column", 2, past_end, values, ZLV_ERR_COL_INDEX_RANGE},
      {"negative index", 1, negative, values, ZLV_ERR_COL_INDEX_RANGE},
      {"negative count", -1, good, values, ZLV_ERR_BAD_ARGUMENT},
      {"no values", 2, good, nullptr, ZLV_ERR_NULL_POINTER},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(ZLVcopymipstart(env(), lp, 2, good, values), 0);
    EXPECT_NE(start_status(), ZLV_ERR_NO_MIP_START_EXISTS);
    EXPECT_EQ(ZLVcopymipstart(env(), lp, c.cnt, c.indices, c.values), c.code);
    if (c.code == 0) {
      EXPECT_EQ(start_status(), ZLV_ERR_NO_MIP_START_EXISTS);
    } else {
      int cnt = 0, surplus = 0, index[2] = {-1, -1};
      double value[2] = {0, 0};
      EXPECT_EQ(ZLVgetmipstart(env(), lp, &cnt, index, value, 2, &surplus), 0);
      EXPECT_EQ(cnt, 2);
      EXPECT_EQ(index[1], 1);
      EXPECT_EQ(value[1], 1);
    }
  }
  int st = 0;
  ZLVlp plain = ZLVcreateprob(env(), &st, "lp");
  EXPECT_EQ(ZLVcopymipstart(env(), plain, 2, good, values), ZLV_ERR_NOT_MIP);
  ZLVfreeprob(env(), &plain);
}

// Each start is checked before the search; whatever happens to it, the
// search ends at the optimum.
TEST_F(MipStartTest, StartsAreCheckedBeforeTheSearch) {
  struct Case {
    const char *what;
    std::vector<int> indices;
    std::vector<double> values;
    bool used;
    std::vector<const char *> warnings;
  } cases[] = {
      {"all integers given", {0, 1, 2, 3, 4, 5, 6, 7}, {3, 3, 3, 1, 0, 0, 0, 0}, true, {}},
      {"within the integrality tolerance",
       {0, 1, 2, 3, 4, 5, 6, 7, 8},
       {1 + 1e-7, 1, 1, 1, 1, 1, 1, 1, 0.5},
       true,
       {}},
      {"1e19 leaves c7 unset",
       {0, 1, 2, 3, 4, 5, 6, 7},
       {1, 1, 1, 1, 1, 1, 1, 1e19},
       false,
       {"MIP start value missing for variable 'c7'", "values needed for all integer"}},
      {"seven integers missing",
       {0},
       {1},
       false,
       {"missing for variable 'c1'", "missing for variable 'c5'",
        "Warning:  2 value missing messages not printed.\n"}},
      {"only the continuous column", {8}, {1}, false, {"values needed for all integer"}},
      {"non-integral value",
       {0, 1, 2, 3, 4, 5, 6, 7},
       {0.5, 1, 1, 1, 1, 1, 1, 1},
       false,
       {"Non-integral MIP start value for variable 'c0'"}},
      {"value outside the bounds",
       {0, 1, 2, 3, 4, 5, 6, 7},
       {4, 1, 1, 1, 1, 1, 1, 1},
       false,
       {"MIP start value for variable 'c0' is infeasible"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    load(eight_integers(), kTypes);
    const bool used = solve_from(c.indices, c.values);
    EXPECT_EQ(used, c.used) << results.text;
    for (const char *w : c.warnings)
      EXPECT_NE(warnings.text.find(w), std::string::npos) << w << "\n" << warnings.text;
    if (std::string(c.what) == "seven integers missing") {
      EXPECT_EQ(warnings.text.find("'c6'"), std::string::npos) << warnings.text;
    }
    EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INTEGER_OPTIMAL_SOLUTION);
    double z = 0.0;
    ASSERT_EQ(ZLVgetmipobjval(env(), lp, &z), 0) << results.text << warnings.text;
    EXPECT_NEAR(z, 10.83, 1e-9);
  }
}

// A start that gives the continuous column too becomes the first incumbent
// finished over it: c8 given at 0 where the row leaves it 0.5, worth 0.25;
// the incumbent callback's first solution has c8 at 0.5 and objective
// 10.37, not 10.12.
TEST_F(MipStartTest, StartIsFinishedOverTheContinuousColumn) {
  struct First {
    double objective = -1.0;
    std::vector<double> x;
  } first;
  const auto record = [](ZLVenv, void *, int, void *handle, double objval, double *x, int *,
                         int *) {
    auto *f = static_cast<First *>(handle);
    if (f->x.empty()) {
      f->objective = objval;
      f->x.assign(x, x + kInts + 1);
    }
    return 0;
  };
  ASSERT_EQ(ZLVsetincumbentcallbackfunc(env(), record, &first), 0);
  const std::vector<int> indices = {0, 1, 2, 3, 4, 5, 6, 7, 8};
  const std::vector<double> values = {3, 3, 3, 1, 0, 0, 0, 0, 0};
  ASSERT_EQ(ZLVcopymipstart(env(), lp, 9, indices.data(), values.data()), 0);
  ASSERT_EQ(ZLVmipopt(env(), lp), 0);
  ASSERT_NE(results.text.find("MIP start values provide initial solution."), std::string::npos);
  ASSERT_EQ(first.x.size(), static_cast<size_t>(kInts + 1));
  EXPECT_NEAR(first.x[kInts], 0.5, 1e-9);
  EXPECT_NEAR(first.objective, 10.37, 1e-9);
}

// A start whose completion LP cannot be solved (unbounded: only the lazy
// rows bound three free columns the start leaves open) is dropped with a
// warning, and the search goes on to the optimum it finds without the
// start.  (Presolve would refuse this start for a bound it tightens.)
TEST_F(MipStartTest, StartThatCannotBeCompletedIsDropped) {
  const std::string data = std::string(ZOLVA_TEST_DATA) + "/mip_start_lazy.";
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 0), 0);
  ASSERT_EQ(ZLVreadcopyprob(env(), lp, (data + "lp").c_str(), nullptr), 0);
  ASSERT_EQ(ZLVreadcopymipstart(env(), lp, (data + "mst").c_str()), 0);
  warnings.text.clear();
  ASSERT_EQ(ZLVmipopt(env(), lp), 0);
  EXPECT_NE(warnings.text.find("MIP start values could not be completed"), std::string::npos)
      << warnings.text;
  EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INTEGER_OPTIMAL_SOLUTION);
  double z = 0.0;
  ASSERT_EQ(ZLVgetmipobjval(env(), lp, &z), 0);
  EXPECT_NEAR(z, 8396100448.22, 1e-6 * 8396100448.22);
}

// After a search with an incumbent the start holds its integer columns, in
// column order, at their incumbent values.
TEST_F(MipStartTest, SearchRenewsTheStart) {
  const int idx[] = {8};
  const double val[] = {1};
  ASSERT_EQ(ZLVcopymipstart(env(), lp, 1, idx, val), 0);
  ASSERT_EQ(ZLVmipopt(env(), lp), 0);
  std::vector<double> x(kInts + 1);
  ASSERT_EQ(ZLVgetmipx(env(), lp, x.data(), 0, kInts), 0);
  int cnt = 0, surplus = 0;
  std::vector<int> ind(kInts + 1, -1);
  std::vector<double> v(kInts + 1);
  ASSERT_EQ(ZLVgetmipstart(env(), lp, &cnt, ind.data(), v.data(), kInts + 1, &surplus), 0);
  ASSERT_EQ(cnt, kInts);
  for (int j = 0; j < kInts; ++j) {
    EXPECT_EQ(ind[j], j);
    EXPECT_EQ(v[j], x[j]);
  }
}

}  // namespace

namespace {

// Binary, binary, semi-integer, semi-integer, integer: max the sum with
// c0 + c1 + c2 + c3 + c4 <= 9.5, c2 and c3 0 or in [1, 3], c4 in [0, 4].
DenseLp five_mixed() {
  return dense_model_sensed(-1, {1, 1, 1, 1, 1}, {0, 0, 1, 1, 0}, {1, 1, 3, 3, 4},
                            {{1, 1, 1, 1, 1}}, "L", {9.5});
}

struct Start {
  std::vector<int> index;
  std::vector<double> value;
};

Start stored_start(ZLVenv env, ZLVlp lp) {
  int cnt = 0, surplus = 0;
  Start s;
  s.index.resize(8);
  s.value.resize(8);
  EXPECT_EQ(ZLVgetmipstart(env, lp, &cnt, s.index.data(), s.value.data(), 8, &surplus), 0);
  s.index.resize(static_cast<size_t>(cnt));
  s.value.resize(static_cast<size_t>(cnt));
  return s;
}

// max x0 + 0.5 x1 + 3 y with x0 + x1 + 2 y <= 4.5, x0 + x1 - y >= -2,
// x0, x1 in [0, 1] and an integer y in [0, 2], and the lazy row
// 3000 x0 + 1000 y <= 3000: optimum 6 + 5/12 at y = 2, x0 = 1/3, x1 = 1/6.
DenseLp lazy_third() {
  DenseLp p;
  p.objsen = -1;
  p.obj = {1, 0.5, 3};
  p.rows = {{1, 1, 2}, {1, 1, -1}};
  p.rhs = {4.5, -2};
  p.sense = "LG";
  p.lb = {0, 0, 0};
  p.ub = {1, 1, 2};
  return p;
}

// A start is held to the lazy rows as every incumbent is, within the
// feasibility tolerance times 1 + sum_j |a_j x_j|: the optimum written to
// seven digits misses the lazy row by 2e-4 of terms 3000 and is taken
// (an absolute 1e-6 refused it), while x0 = 0.334, 2 over, is refused;
// with and without presolve.
TEST_F(MipStartTest, StartMeetsLazyRowsWithinTheirTerms) {
  const struct {
    const char *what;
    double x0, x1;
    bool used;
  } cases[] = {
      {"the optimum to seven digits", 0.3333334, 0.1666666, true},
      {"x0 past the lazy row", 0.334, 0.166, false},
  };
  for (const auto &c : cases) {
    for (int presolve : {0, 1}) {
      SCOPED_TRACE(testing::Message() << c.what << ", presolve " << presolve);
      load(lazy_third(), "CCI");
      const double rhs = 3000;
      const char sense = 'L';
      const int beg = 0, ind[] = {0, 2};
      const double val[] = {3000, 1000};
      ASSERT_EQ(ZLVaddlazyconstraints(env(), lp, 1, 2, &rhs, &sense, &beg, ind, val), 0);
      ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, presolve), 0);
      ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_REDUCE, 1), 0);
      EXPECT_EQ(solve_from({0, 1, 2}, {c.x0, c.x1, 2}), c.used) << results.text << warnings.text;
      EXPECT_EQ(warnings.text.find("MIP start values infeasible") == std::string::npos, c.used)
          << warnings.text;
      double z = 0.0;
      ASSERT_EQ(ZLVgetmipobjval(env(), lp, &z), 0);
      EXPECT_NEAR(z, 6 + 5.0 / 12, 1e-6);
    }
  }
}

}  // namespace

// Deleted columns leave the MIP start and the later ones are renumbered,
// whichever call deletes them; the search then takes the start.
TEST_F(MipStartTest, DeletedColumnsLeaveTheStart) {
  const struct {
    const char *what;
    std::vector<int> gone;  // columns deleted, a range or a set
    bool as_set;
    Start left;
  } cases[] = {
      {"the last two as a range", {3, 4}, false, {{0, 2}, {1, 2}}},
      {"the last two as a set", {3, 4}, true, {{0, 2}, {1, 2}}},
      {"the first and the fourth as a set", {0, 3}, true, {{1, 2}, {2, 3}}},
      {"a middle range", {1, 2}, false, {{0, 1, 2}, {1, 1, 3}}},
  };
  const int ind[] = {0, 2, 3, 4};
  const double val[] = {1, 2, 1, 3};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    load(five_mixed(), "BBNNI");
    ASSERT_EQ(ZLVcopymipstart(env(), lp, 4, ind, val), 0);
    if (c.as_set) {
      std::vector<int> del(5, 0);
      for (int j : c.gone) del[static_cast<size_t>(j)] = 1;
      ASSERT_EQ(ZLVdelsetcols(env(), lp, del.data()), 0);
    } else {
      ASSERT_EQ(ZLVdelcols(env(), lp, c.gone.front(), c.gone.back()), 0);
    }
    const Start s = stored_start(env(), lp);
    EXPECT_EQ(s.index, c.left.index);
    EXPECT_EQ(s.value, c.left.value);
    ASSERT_EQ(ZLVmipopt(env(), lp), 0);
    EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INTEGER_OPTIMAL_SOLUTION);
  }
  // A start whose every column is deleted is no start.
  load(five_mixed(), "BBNNI");
  ASSERT_EQ(ZLVcopymipstart(env(), lp, 4, ind, val), 0);
  int del[] = {1, 0, 1, 1, 1};
  ASSERT_EQ(ZLVdelsetcols(env(), lp, del), 0);
  EXPECT_EQ(start_status(), ZLV_ERR_NO_MIP_START_EXISTS);
}

// min y0 + y1 + 10 x0 + 11 x1 with y0 + y1 + 4 x0 + 3 x1 >= 12.5,
// y0 + y1 - 2 x0 + x1 <= 6, x0 + x1 <= 3, y0 in [0, 2], y1 in [0, 3] and
// integers x in [0, 3]: optimum 24.5 at x0 = 2, y0 + y1 = 4.5.  Presolve
// merges the parallel columns y0 and y1 into one column z = y0 + y1.
DenseLp parallel_continuous() {
  DenseLp p;
  p.objsen = 1;
  p.obj = {1, 1, 10, 11};
  p.rows = {{1, 1, 4, 3}, {1, 1, -2, 1}, {0, 0, 1, 1}};
  p.rhs = {12.5, 6, 3};
  p.sense = "GLL";
  p.lb.assign(4, 0.0);
  p.ub = {2, 3, 3, 3};
  return p;
}

// A start reaches the presolved problem as presolve maps a point: the
// merged column takes y0 + y1 (4.5), not y0 alone (2, which missed the
// first row by 4.5 and refused the optimum itself), and is left to the
// fixed LP when the start gives only one of the pair.  A start that misses
// the first row by 0.5 is still refused.
TEST_F(MipStartTest, StartCrossesMergedParallelColumns) {
  const struct {
    const char *what;
    std::vector<int> indices;
    std::vector<double> values;
    bool used;
  } cases[] = {
      {"the optimum", {0, 1, 2, 3}, {2, 2.5, 2, 0}, true},
      {"the optimum split the other way", {0, 1, 2, 3}, {1.5, 3, 2, 0}, true},
      {"y1 not given", {0, 2, 3}, {2, 2, 0}, true},
      {"the integers alone", {2, 3}, {2, 0}, true},
      {"y0 + y1 short by 0.5", {0, 1, 2, 3}, {2, 2, 2, 0}, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    load(parallel_continuous(), "CCII");
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 1), 0);
    const bool used = solve_from(c.indices, c.values);
    EXPECT_EQ(used, c.used) << results.text << warnings.text;
    EXPECT_EQ(warnings.text.find("MIP start values infeasible") == std::string::npos, c.used)
        << warnings.text;
    double z = 0.0;
    ASSERT_EQ(ZLVgetmipobjval(env(), lp, &z), 0);
    EXPECT_NEAR(z, 24.5, 1e-9);
  }
}
