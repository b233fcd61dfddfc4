// Small MIPs whose SOS sets meet the MIP presolve's reductions: members
// removed at a value, members left without entries or with bounds away from
// 0, members shared by two sets, and duplicate integer columns next to a
// continuous one.  Each is
// solved at the library's defaults and must reach the optimum (or the
// infeasibility) that complete enumeration gives.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "search_fixture.h"
#include "zolva.h"

namespace {

constexpr double kInf = ZLV_INFBOUND;
constexpr double kNoOptimum = kInf;  // the model is infeasible

struct Set {
  char type;
  std::vector<int> members;  // weights 1, 2, ... in this order
};

struct Case {
  const char *what;
  DenseLp lp;
  const char *ctype;
  std::vector<Set> sets;
  double optimum;
};

std::vector<Case> cases() {
  return {
      // x1 has no entries but may not leave 0 once x3 = 1 takes the set.
      {"member without entries",
       dense_model_sensed(-1, {-1, -2, 1, -4, 4, -2}, {-1, -1, 0, 0, 0, 0}, {0, 1, 1, 1, 1, 1},
                          {{0, 0, 3, -1, 2, 1}, {-3, 0, 0, -1, 0, 1}, {-2, 0, 0, 0, 0, 3}}, "GLG",
                          {-1.5, 3, 4.5}),
       "IIBBBB",
       {{'1', {3, 1}}},
       0},
      // x2 and x3 merge; the equality row keeps the continuous x7.
      {"merged integer pair beside a continuous column",
       dense_model_sensed(-1, {-1, 3, 1, 1, 2, -5, 5, -2, -2}, {0, -2, 0, 0, 0, 0, 0, 1, 2},
                          {1, -1, 1, 1, 1, 1, 1, 3, 2},
                          {{-2, 2, 0, 0, 0, -3, 2, -2, 0}, {2, 1, 3, 3, 2, 0, 0, 3, 0}}, "RR",
                          {-5.5, 7.5}, {1, 0}),
       "BIBBBBBSS",
       {{'2', {3, 0}}},
       0},
      // The first set fixes the free x5 at 0; the second may still use x3.
      {"member shared by two sets",
       dense_model_sensed(1, {-5, 1, 4, 2, 3, 0}, {0, 0, 0, -1, 0, -kInf}, {1, 1, 1, 0, 1, kInf},
                          {{1, 3, 0, -1, 0, -0.5}, {-3, 1, -1, 0, 0, 0}, {0, -3, 1, 0, 1.5, 0}},
                          "GEG", {2, 1, -4}),
       "BBBICC",
       {{'1', {1, 5, 4}}, {'1', {5, 3, 4}}},
       -1},
      // x3 = 1 takes the first set, which fixes x6 at 0; the second set
      // keeps x6, which must reach the search at 0.
      {"member fixed for one set and kept for another",
       dense_model_sensed(-1, {-3, 5, 2, -4, 1, -2, 2, 0, 2}, {0, -2, -1, 0, 0, 0, -1, -kInf, 0},
                          {1, -1, 0, 1, 1, 1, 0, kInf, 5},
                          {{0, 3, 2, -2, 2, 0, 0, 0, 0}, {1, -3, 3, 0, 0, 0, 2, 0, -2}}, "RE",
                          {-11, 0}, {1, 0}),
       "BIIBBBICC",
       {{'1', {5, 3, 6}}, {'2', {6, 8, 5}}},
       -13},
      // The rows force x4, x2 and x1 to 1: three nonzeros in a type-2 set.
      {"set contradicted by the rows",
       dense_model_sensed(-1, {1, -1, -1, -5, 1}, {0, 0, 0, 0, 0}, {1, 1, 1, 3, 1},
                          {{1, 0, 0, 1, 0},
                           {-3, 2, 0, -1, 2},
                           {0, 1, 0, -1, 3},
                           {0, 0, 1, 0, -2},
                           {-2, 2, 3, 2, -2}},
                          "LLRLG", {1.5, 2.5, 3.5, 0, 0.5}, {0, 0, 1.5, 0, 0}),
       "BBBIB",
       {{'2', {4, 2, 1}}, {'2', {2, 0}}},
       kNoOptimum},
      // x0 and x1 cost the same in the covering row, but only x1 = 1 lets
      // x2 join it in the set.
      {"covering row over members",
       dense_model_sensed(-1, {-5, -5, 3, 2}, {0, 0, 0, 0}, {1, 1, 1, 1},
                          {{-3, 0, 0, 0}, {3, 3, 0, 0}}, "GG", {-4.5, 1}),
       "BBBB",
       {{'2', {2, 1, 0, 3}}},
       -2},
      // The second row forces x2 to 1, which leaves the last row 2 x1 = -3.
      {"forcing row over members",
       dense_model_sensed(1, {5, -3, 3, -3}, {0, 0, 0, 0}, {1, 1, 1, 2},
                          {{3, -3, 0, 0}, {2, 0, -1, 1}, {-2, 0, 0, 2}, {0, 2, 2, -0.5}}, "GELE",
                          {-1, -1, 2, -1}),
       "BBCC",
       {{'2', {1, 2, 0}}, {'1', {2, 0, 3}}},
       kNoOptimum},
      // Bound strengthening lifts x1 and x2 off 0 without removing either.
      {"live members forced off 0",
       dense_model_sensed(-1, {1, -0.5, -2.5}, {0, 0, 0}, {1, kInf, kInf},
                          {{-2, 0.5, 0}, {-1, 0, -0.5}, {-1, -0.5, 0}}, "RER", {-1.25, -1.5, -2.25},
                          {2.5, 0, 1}),
       "BCC",
       {{'1', {0, 1, 2}}},
       kNoOptimum},
  };
}

// The positions in the set of its nonzero members fit its type: one for
// type 1, two neighbours for type 2.
bool admissible(const Set &set, const std::vector<double> &x) {
  std::vector<int> at;
  for (size_t k = 0; k < set.members.size(); ++k) {
    if (std::fabs(x[static_cast<size_t>(set.members[k])]) > 1e-6) at.push_back(static_cast<int>(k));
  }
  if (set.type == '1') return at.size() <= 1;
  return at.size() <= 1 || (at.size() == 2 && at[1] == at[0] + 1);
}

struct MipPresolveSosTest : MipFixture {
  void add_sets(const std::vector<Set> &sets) {
    std::string types;
    std::vector<int> beg, ind;
    std::vector<double> wt;
    for (const Set &s : sets) {
      types += s.type;
      beg.push_back(static_cast<int>(ind.size()));
      for (size_t k = 0; k < s.members.size(); ++k) {
        ind.push_back(s.members[k]);
        wt.push_back(static_cast<double>(k + 1));
      }
    }
    ASSERT_EQ(ZLVcopysos(env(), lp, static_cast<int>(sets.size()), static_cast<int>(ind.size()),
                         types.c_str(), nullptr, beg.data(), ind.data(), wt.data()),
              0);
  }
};

TEST_F(MipPresolveSosTest, PresolvedSearchReachesTheEnumeratedAnswer) {
  ASSERT_EQ(ZLVsetdefaults(env()), 0);
  for (const Case &c : cases()) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(load(c.lp, c.ctype));
    ASSERT_NO_FATAL_FAILURE(add_sets(c.sets));
    const int r = ZLVmipopt(env(), lp);
    const int status = ZLVgetstat(env(), lp);
    if (c.optimum == kNoOptimum) {
      // Presolve may prove it, or the search.
      const bool by_presolve =
          r == ZLV_ERR_PRESOLVE_INF_OR_UNBD || r == ZLV_ERR_PRESOLVE_INFEASIBLE;
      EXPECT_TRUE(by_presolve || (r == 0 && status == ZLV_STAT_INTEGER_INFEASIBLE))
          << r << " " << status;
      continue;
    }
    // Every case is checked, whichever fails.
    EXPECT_EQ(r, 0);
    EXPECT_EQ(status, ZLV_STAT_INTEGER_OPTIMAL_SOLUTION);
    double obj = kInf;
    EXPECT_EQ(ZLVgetmipobjval(env(), lp, &obj), 0);
    EXPECT_NEAR(obj, c.optimum, 1e-9);
    std::vector<double> x(static_cast<size_t>(c.lp.n()));
    EXPECT_EQ(ZLVgetmipx(env(), lp, x.data(), 0, c.lp.n() - 1), 0);
    for (const Set &set : c.sets) EXPECT_TRUE(admissible(set, x)) << set.type;
  }
}

}  // namespace
