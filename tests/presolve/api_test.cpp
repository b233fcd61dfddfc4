// The presolve API: presolving without optimizing, what becomes of each row
// and column, original indices, protected columns, the fixed values and the
// writer of the presolved problem.
#include <cstdio>
#include <fstream>

#include "presolve/presolve.h"
#include "presolve_fixture.h"
#include "problem/valid.h"

namespace {

class ApiTest : public PresolveTest {
 protected:
  void SetUp() override {
    PresolveTest::SetUp();
    ZLVsetintparam(env(), ZLV_PARAM_LP_DISPLAY, 0);
  }
  // x0 free in 2 x0 + x1 = 4 (substituted out with row 0), x2 fixed at 3,
  // x3 <= 5 by a singleton row (row 2); x1 and x3 stay with rows 1 and 3,
  // which no reduction removes.
  void load_mixed() {
    load({1, {1, -1, 2, -1}, {{2, 1, 0, 0}, {0, 1, 1, 2}, {0, 0, 0, 1}, {0, 2, 0, 1}},
          {4, 9, 5, 6}, "ELLL", {-kInf, 0, 3, 0}, {kInf, 10, 3, 10}, {}});
  }
};

TEST_F(ApiTest, PresolveStatusesAndOrigins) {
  load_mixed();
  int prestat = -1;
  ASSERT_EQ(ZLVgetprestat(env(), lp, &prestat, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(prestat, 0);
  ASSERT_EQ(ZLVpresolve(env(), lp, 2), 0);
  ZLVlp red = nullptr;
  ASSERT_EQ(ZLVgetredlp(env(), lp, &red), 0);
  ASSERT_NE(red, nullptr);
  ASSERT_EQ(ZLVgetnumcols(env(), red), 2);
  ASSERT_EQ(ZLVgetnumrows(env(), red), 2);
  std::vector<int> cstat(4), rstat(4), ocstat(2), orstat(2);
  ASSERT_EQ(ZLVgetprestat(env(), lp, &prestat, cstat.data(), rstat.data(), ocstat.data(),
                          orstat.data()),
            0);
  EXPECT_EQ(prestat, 1);
  EXPECT_EQ(cstat, (std::vector<int>{-4, 0, -1, 1}));  // x2 reads "at its lower bound"
  EXPECT_EQ(rstat, (std::vector<int>{-2, 0, -1, 1}));
  EXPECT_EQ(ocstat, (std::vector<int>{1, 3}));
  EXPECT_EQ(orstat, (std::vector<int>{1, 3}));
  EXPECT_EQ(ZLVEgetorigcolind(env(), lp, 1), 3);
  EXPECT_EQ(ZLVEgetorigcolind(env(), lp, 2), -1);
  EXPECT_EQ(ZLVEgetorigrowind(env(), lp, 0), 1);
  EXPECT_EQ(ZLVEgetorigrowind(env(), lp, 1), 3);
  EXPECT_EQ(ZLVEgetorigrowind(env(), lp, 2), -1);
  // A column added to the reduced problem itself has no original.
  ASSERT_EQ(ZLVnewcols(env(), red, 1, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(ZLVEgetorigcolind(env(), lp, 2), -1);
  EXPECT_EQ(ZLVEgetorigcolind(env(), lp, 1), 3);
  ASSERT_EQ(ZLVdelcols(env(), red, 2, 2), 0);
  // The dual simplex takes the record made for it and ends optimal.
  ASSERT_EQ(ZLVdualopt(env(), lp), 0);
  EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
  ASSERT_EQ(ZLVfreepresolve(env(), lp), 0);
  EXPECT_EQ(ZLVgetredlp(env(), lp, &red), 0);
  EXPECT_EQ(red, nullptr);
  EXPECT_EQ(ZLVEgetorigcolind(env(), lp, 1), 1);
  EXPECT_EQ(ZLVEgetorigrowind(env(), lp, 0), 0);
}

TEST_F(ApiTest, MergedColumnsAndWhatDependsOnThem) {
  // x1 merged into x0; x2 substituted through a row holding x0 before that
  // merge, x3 through a row holding x1.  All four read -5; x4 stays.
  load({1, {1, 1, 1, 1, 1}, {{1, 1, 1, 1, 1}}, {10}, "L", {0, 0, 0, 0, 0},
        {10, 10, 10, 10, 10}, {}});
  const DenseLp reduced = {1, {1, 1}, {{1, 1}}, {10}, "L", {0, 0}, {10, 10}, {}};
  hand_record({0, PRE_COL_MERGED, PRE_COL_SUBSTITUTED, PRE_COL_MERGED, 1}, {0}, &reduced);
  push(PS_FREE_COLUMN_SINGLETON, 0, {{2, 1}, {-1, 0}, {-1, 4}, {0, 1}, {4, 1}});
  push(PS_FREE_COLUMN_SINGLETON, 0, {{3, 1}, {-1, 0}, {-1, 4}, {1, 1}});
  push(PS_DUPLICATE_COLUMN_MERGED, 0, {{0, 0}, {0, 0}, {1, 1}});
  std::vector<int> cstat(5), ocstat(2);
  ASSERT_EQ(ZLVgetprestat(env(), lp, nullptr, cstat.data(), nullptr, ocstat.data(), nullptr), 0);
  EXPECT_EQ(cstat, (std::vector<int>{-5, -5, -5, -5, 1}));
  EXPECT_EQ(ocstat, (std::vector<int>{-1, 4}));
}

TEST_F(ApiTest, AggregatedColumnsReadTheirRowsOtherColumnsOnly) {
  // x1 merged into x0.  x2 substituted through row 0 with x4 (its other row
  // is row 1, a number that is also the merged column's): it stays -4.  x3
  // substituted through a row holding x0: -5.
  load({1,
        {1, 1, 1, 1, 1},
        {{1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}},
        {10, 10},
        "LL",
        {0, 0, 0, 0, 0},
        {10, 10, 10, 10, 10},
        {}});
  const DenseLp reduced = {1, {1, 1}, {{1, 1}}, {10}, "L", {0, 0}, {10, 10}, {}};
  hand_record({0, PRE_COL_MERGED, PRE_COL_SUBSTITUTED, PRE_COL_SUBSTITUTED, 1},
              {PRE_ROW_SUBSTITUTED, 0}, &reduced);
  // Kind 18: (-1, c_j), (r, a_rj), the other rows of j, (entries, b_r), the
  // other columns of r; the count word is the number of other rows.
  push(PS_AGGREGATED_COLUMN, 2, {{-1, 1}, {0, 1}, {1, 1}, {5, 10}, {4, 1}}, 10, 0, 0, 1);
  push(PS_AGGREGATED_COLUMN, 3, {{-1, 1}, {0, 1}, {4, 10}, {0, 1}}, 10, 0, 0, 0);
  push(PS_DUPLICATE_COLUMN_MERGED, 0, {{0, 0}, {0, 0}, {1, 1}});
  std::vector<int> cstat(5);
  ASSERT_EQ(ZLVgetprestat(env(), lp, nullptr, cstat.data(), nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(cstat, (std::vector<int>{-5, -5, -4, -5, 1}));
}

TEST_F(ApiTest, StatusQueriesOnEdges) {
  // Everything eliminated: status 2, no reduced problem, rows untouched.
  load({1, {1, -1}, {{1, 0}, {0, 1}}, {1, 2}, "LG", {1, 2}, {1, 2}, {}});
  ASSERT_EQ(ZLVpresolve(env(), lp, 2), 0);
  int prestat = -1;
  std::vector<int> cstat(2, 9), rstat(2, 9);
  ASSERT_EQ(ZLVgetprestat(env(), lp, &prestat, cstat.data(), rstat.data(), nullptr, nullptr), 0);
  EXPECT_EQ(prestat, 2);
  EXPECT_EQ(cstat, (std::vector<int>{-1, -1}));  // fixed columns read "at the lower bound"
  EXPECT_EQ(rstat, (std::vector<int>{9, 9}));
  ZLVlp red = lp;
  ASSERT_EQ(ZLVgetredlp(env(), lp, &red), 0);
  EXPECT_EQ(red, nullptr);
  EXPECT_EQ(ZLVEgetorigcolind(env(), lp, 0), 0);
  // The failures, in order.
  EXPECT_EQ(ZLVgetprestat(env(), lp, nullptr, nullptr, nullptr, nullptr, nullptr),
            ZLV_ERR_NULL_POINTER);
  EXPECT_EQ(ZLVgetredlp(env(), lp, nullptr), ZLV_ERR_NULL_POINTER);
  EXPECT_EQ(ZLVgetprestat(env(), nullptr, &prestat, nullptr, nullptr, nullptr, nullptr),
            ZLV_ERR_NOT_SINGLE_PROBLEM);
  rec()->dual_form = 1;
  EXPECT_EQ(ZLVgetprestat(env(), lp, &prestat, nullptr, nullptr, nullptr, nullptr),
            ZLV_ERR_FEATURE_NOT_AVAILABLE_SOLVING_DUAL);
  lp->probtype = ZLV_PROB_QP;
  EXPECT_EQ(ZLVgetprestat(env(), lp, &prestat, nullptr, nullptr, nullptr, nullptr),
            ZLV_ERR_NOT_FOR_QP);
  lp->probtype = ZLV_PROB_LP;
}

TEST_F(ApiTest, RangeColumnsHaveNegativeOriginalIndices) {
  // Three ranged rows over x0, x1 (x2 fixed goes): the range columns 3, 4, 5
  // stay behind the two structural columns of the reduced problem.
  load({1, {1, 1, 1}, {{1, 1, 0}, {1, -1, 0}, {1, 2, 1}}, {1, -2, 3}, "RRR", {0, 0, 2},
        {10, 10, 2}, {5, 4, 6}});
  ASSERT_EQ(ZLVpresolve(env(), lp, 2), 0);
  ASSERT_NE(rec()->reduced, nullptr);
  for (int k = 0; k < 3; ++k) {
    const int c = rec()->colmap[3 + k];
    ASSERT_GE(c, 0);
    EXPECT_EQ(ZLVEgetorigcolind(env(), lp, c), -1 - k);
  }
  EXPECT_EQ(ZLVEgetorigcolind(env(), lp, rec()->colmap[1]), 1);
  EXPECT_EQ(ZLVEgetorigcolind(env(), lp, 99), -1);
  std::vector<int> ocstat(5, 9);
  ASSERT_EQ(ZLVgetprestat(env(), lp, nullptr, nullptr, nullptr, ocstat.data(), nullptr), 0);
  EXPECT_EQ(ocstat[rec()->colmap[3]], -1);
}

TEST_F(ApiTest, ProtectedColumns) {
  load_mixed();
  int count = -1, surplus = 9;
  ASSERT_EQ(ZLVgetprotected(env(), lp, &count, nullptr, 0, &surplus), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(surplus, 0);
  const int cols[] = {0, 2, 3};
  ASSERT_EQ(ZLVcopyprotected(env(), lp, 3, cols), 0);
  // Too little room: the size and nothing copied; only space 0 stays silent.
  errors.text.clear();
  EXPECT_EQ(ZLVgetprotected(env(), lp, &count, nullptr, 0, &surplus), ZLV_ERR_ARRAY_TOO_SHORT);
  EXPECT_EQ(surplus, -3);
  EXPECT_EQ(errors.text, "");
  int got[3] = {7, 7, 7};
  EXPECT_EQ(ZLVgetprotected(env(), lp, &count, got, 2, &surplus), ZLV_ERR_ARRAY_TOO_SHORT);
  EXPECT_EQ(surplus, -1);
  EXPECT_EQ(got[0], 7);
  EXPECT_NE(errors.text, "");
  ASSERT_EQ(ZLVgetprotected(env(), lp, &count, got, 3, &surplus), 0);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(std::vector<int>(got, got + 3), std::vector<int>(cols, cols + 3));
  EXPECT_EQ(ZLVgetprotected(env(), lp, &count, got, 3, nullptr), ZLV_ERR_NULL_POINTER);
  // Presolve keeps the protected free column singleton.
  ASSERT_EQ(ZLVpresolve(env(), lp, 2), 0);
  EXPECT_GE(rec()->colmap[0], 0);
  // Bad lists leave no list behind.
  const int bad[] = {1, 4};
  ZLVsetintparam(env(), ZLV_PARAM_DATA_CHECK, 1);
  const ApiCall calls[] = {
      {"negative count", 1, [&] { return ZLVcopyprotected(env(), lp, -1, cols); },
       ZLV_ERR_BAD_ARGUMENT},
      {"no indices", 1, [&] { return ZLVcopyprotected(env(), lp, 2, nullptr); },
       ZLV_ERR_NULL_POINTER},
      {"index out of range", 1, [&] { return ZLVcopyprotected(env(), lp, 2, bad); },
       ZLV_ERR_COL_INDEX_RANGE},
      {"no problem", 1, [&] { return ZLVcopyprotected(env(), nullptr, 2, cols); },
       ZLV_ERR_NO_PROBLEM},
  };
  for (const ApiCall &c : calls) {
    ASSERT_EQ(ZLVcopyprotected(env(), lp, 3, cols), 0);
    EXPECT_EQ(c.call(), c.expected) << c.what;
    if (c.expected != ZLV_ERR_NO_PROBLEM) {
      EXPECT_EQ(lp->protcols, nullptr) << c.what;
    }
  }
  ASSERT_EQ(ZLVcopyprotected(env(), lp, 0, nullptr), 0);
  EXPECT_EQ(lp->protcols, nullptr);
}

TEST_F(ApiTest, FixedValues) {
  // x0 >= 2 by a singleton row, then empty: removed at its tightened lower
  // bound 2.  x3 fixed at 4; x1, x2 stay.
  load({1, {1, -1, -1, 1}, {{1, 0, 0, 0}, {0, 1, 2, 1}, {0, 2, 1, 0}}, {2, 9, 6}, "GLL",
        {0, 0, 0, 4}, {10, 10, 10, 4}, {}});
  EXPECT_EQ(pre_fixed_values(lp), ZLV_ERR_NO_PRESOLVED_PROBLEM_CREATED);
  ASSERT_EQ(ZLVpresolve(env(), lp, 2), 0);
  ASSERT_NE(find(PS_COLUMN_AT_LOWER, 0), nullptr);
  ASSERT_EQ(pre_fixed_values(lp), 0);
  const double *v = rec()->fixed_values;
  EXPECT_EQ(v[0], 2.0);
  EXPECT_EQ(v[1], kPreStoredInf);
  EXPECT_EQ(v[2], kPreStoredInf);
  EXPECT_EQ(v[3], 4.0);
}

TEST_F(ApiTest, WritingThePresolvedProblem) {
  load_mixed();
  const std::string file = test_tmp_dir() + "/presolved.sav";
  std::remove(file.c_str());
  // Solved first: the write changes nothing of lp.
  const double optimum = solve_to_optimum(env(), lp);
  double offset = -1;
  ASSERT_EQ(ZLVpreslvwrite(env(), lp, file.c_str(), &offset), 0);
  EXPECT_EQ(rec(), nullptr);
  double after = 0;
  ASSERT_EQ(ZLVgetobjval(env(), lp, &after), 0);
  EXPECT_EQ(after, optimum);
  // The file is the reduced problem: x1 and x3 in rows 1 and 3, the rest in
  // the constant.
  int status = 0;
  ZLVlp back = ZLVcreateprob(env(), &status, "back");
  ASSERT_EQ(ZLVreadcopyprob(env(), back, file.c_str(), "SAV"), 0);
  EXPECT_EQ(ZLVgetnumcols(env(), back), 2);
  EXPECT_EQ(ZLVgetnumrows(env(), back), 2);
  EXPECT_NEAR(solve_to_optimum(env(), back) + offset, optimum, 1e-9);
  ZLVfreeprob(env(), &back);
  // A record made for writing is used as it is.
  ASSERT_EQ(ZLVpresolve(env(), lp, -1), 0);
  double again = -1;
  ASSERT_EQ(ZLVpreslvwrite(env(), lp, file.c_str(), &again), 0);
  EXPECT_EQ(again, offset);
  // A scaled problem is presolved unscaled and keeps its scaling, data and
  // solution.
  load({1, {1000, 0.001, 1}, {{1000, 1, 0}, {1, 0.001, 1}, {1, 0, 0}}, {4000, 1, 0.5}, "GGG",
        {0, 0, 2}, {10, 1e6, 2}, {}});
  const double scaled_optimum = solve_to_optimum(env(), lp);
  ASSERT_TRUE(lp_is_scaled(lp));
  const std::vector<double> stored(lp->data->matval, lp->data->matval + 4);
  ASSERT_EQ(ZLVpreslvwrite(env(), lp, file.c_str(), &offset), 0);
  EXPECT_TRUE(lp_is_scaled(lp));
  EXPECT_EQ(std::vector<double>(lp->data->matval, lp->data->matval + 4), stored);
  ASSERT_EQ(ZLVgetobjval(env(), lp, &after), 0);
  EXPECT_EQ(after, scaled_optimum);
  back = ZLVcreateprob(env(), &status, "back");
  ASSERT_EQ(ZLVreadcopyprob(env(), back, file.c_str(), "SAV"), 0);
  double costs[2] = {0, 0};
  ASSERT_EQ(ZLVgetobj(env(), back, costs, 0, 1), 0);
  EXPECT_EQ(costs[0], 1000.0);  // the caller's values, not the scaled ones
  EXPECT_EQ(costs[1], 0.001);
  EXPECT_NEAR(solve_to_optimum(env(), back) + offset, scaled_optimum, 1e-9);
  ZLVfreeprob(env(), &back);
  // Nothing left to write; the failures.
  load({1, {1, -1}, {{1, 0}, {0, 1}}, {1, 2}, "LG", {1, 2}, {1, 2}, {}});
  EXPECT_EQ(ZLVpreslvwrite(env(), lp, file.c_str(), &offset), ZLV_ERR_NO_PRESOLVED_PROBLEM_CREATED);
  EXPECT_EQ(offset, 0.0);
  EXPECT_EQ(rec(), nullptr);
  EXPECT_EQ(ZLVpreslvwrite(env(), lp, file.c_str(), nullptr), ZLV_ERR_NULL_POINTER);
  EXPECT_EQ(ZLVpreslvwrite(env(), nullptr, file.c_str(), &offset), ZLV_ERR_NO_PROBLEM);
  std::remove(file.c_str());
}

// A problem loaded over the caller's arrays is presolved from them as they
// stand.  A column the caller moved past the nonzero space is refused before
// presolve reads it (the presolved-problem writer read beyond the caller's
// index array), with the code and message of the model writers; the column
// put back, the reduced problem is written.
TEST_F(ApiTest, LoadedArraysPastTheirSpaceAreRefusedBeforePresolve) {
  // The model of load_mixed over the caller's arrays.
  double obj[] = {1, -1, 2, -1}, rhs[] = {4, 9, 5, 6}, lb[] = {-kInf, 0, 3, 0};
  double ub[] = {kInf, 10, 3, 10}, val[] = {2, 1, 1, 2, 1, 2, 1, 1};
  char sense[] = {'E', 'L', 'L', 'L'};
  int beg[] = {0, 1, 4, 5}, cnt[] = {1, 3, 1, 3}, ind[] = {0, 0, 1, 3, 1, 1, 2, 3};
  ZLVlp loaded = ZLVloadlp(env(), "loaded", 4, 4, 1, obj, rhs, sense, beg, cnt, ind, val, lb, ub,
                           nullptr, 4, 4, 8);
  ASSERT_NE(loaded, nullptr);
  const std::string file = test_tmp_dir() + "/loaded_presolved.sav";
  std::remove(file.c_str());
  beg[3] = 6;  // positions 6 to 8 of 8
  double offset = 0, lower[4], upper[4];
  int rstat[4];
  EXPECT_EQ(ZLVmpswrite(env(), loaded, file.c_str()), ZLV_ERR_BAD_ARGUMENT);
  EXPECT_EQ(ZLVpreslvwrite(env(), loaded, file.c_str(), &offset), ZLV_ERR_BAD_ARGUMENT);
  EXPECT_FALSE(std::ifstream(file).good());
  EXPECT_EQ(ZLVpresolve(env(), loaded, 2), ZLV_ERR_BAD_ARGUMENT);
  EXPECT_EQ(ZLVbasicpresolve(env(), loaded, lower, upper, rstat), ZLV_ERR_BAD_ARGUMENT);
  beg[3] = 5;
  ASSERT_EQ(ZLVpreslvwrite(env(), loaded, file.c_str(), &offset), 0);
  int status = 0;
  ZLVlp back = ZLVcreateprob(env(), &status, "back");
  ASSERT_EQ(ZLVreadcopyprob(env(), back, file.c_str(), "SAV"), 0);
  EXPECT_EQ(ZLVgetnumcols(env(), back), 2);
  ZLVfreeprob(env(), &back);
  ZLVfreeprob(env(), &loaded);
  std::remove(file.c_str());
}

}  // namespace
