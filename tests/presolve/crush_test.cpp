// Crush and uncrush of vectors: values of random LPs mapped back from their
// reduced optima, round trips, the merging reductions on hand-built stacks,
// the MIP list, ranged rows, the order of the checks, and the start that
// ZLVcopystart hands on to the reduced problem.
#include <cmath>

#include "lp_checks.h"
#include "presolve_fixture.h"
#include "problem/start.h"
#include "problem/valid.h"
#include "random_lp.h"

namespace {

// Completes v with the slacks, reduced costs and objective of its x and pi
// on p, as the solution queries would give them.
void complete(const DenseLp &p, Values &v) {
  v.slack.assign(p.m(), 0.0);
  v.dj = p.obj;
  v.obj = 0.0;
  for (int j = 0; j < p.n(); ++j) v.obj += p.obj[j] * v.x[j];
  for (int i = 0; i < p.m(); ++i) {
    double ax = 0.0;
    for (int j = 0; j < p.n(); ++j) {
      ax += p.rows[i][j] * v.x[j];
      v.dj[j] -= p.rows[i][j] * v.pi[i];
    }
    v.slack[i] = p.sense[i] == 'R' ? ax - p.rhs[i] : p.rhs[i] - ax;
  }
}

class CrushTest : public PresolveTest {
 protected:
  void SetUp() override {
    PresolveTest::SetUp();
    ZLVsetintparam(env(), ZLV_PARAM_LP_DISPLAY, 0);
  }
  // Solves the reduced problem by itself; whether it ended optimal.
  bool solve_reduced() {
    ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 0);
    const int st = ZLVdualopt(env(), rec()->reduced);
    ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 1);
    return st == 0 && rec()->reduced->solstat == ZLV_STAT_OPTIMAL;
  }
  int reduced_cols() { return ZLVgetnumcols(env(), rec()->reduced); }
  int reduced_rows() { return ZLVgetnumrows(env(), rec()->reduced); }
};

TEST_F(CrushTest, UncrushedOptimaAreOptimalAndCrushBack) {
  int checked = 0;
  for (unsigned seed = 1; seed <= 400; ++seed) {
    RandomLp gen(seed);
    const DenseLp p = gen.make();
    SCOPED_TRACE(testing::Message() << "seed " << seed << " (" << gen.names() << ")\n"
                                    << describe(p));
    load(p);
    if (ZLVpresolve(env(), lp, 2) != 0 || !rec() || !rec()->reduced || !solve_reduced()) continue;
    std::vector<double> prex(reduced_cols()), prepi(reduced_rows());
    ASSERT_EQ(ZLVsolution(env(), rec()->reduced, nullptr, nullptr, prex.data(), prepi.data(),
                          nullptr, nullptr),
              0);
    Values v;
    v.x.assign(p.n(), 0.0);
    v.pi.assign(p.m(), 0.0);
    ASSERT_EQ(ZLVuncrushx(env(), lp, v.x.data(), prex.data()), 0);
    ASSERT_EQ(ZLVuncrushpi(env(), lp, v.pi.data(), prepi.data()), 0);
    complete(p, v);
    EXPECT_EQ(optimality_faults(p, v), "");
    // Crushing the uncrushed values gives the reduced ones back.
    std::vector<double> backx(prex.size()), backpi(prepi.size());
    ASSERT_EQ(ZLVcrushx(env(), lp, v.x.data(), backx.data()), 0);
    ASSERT_EQ(ZLVcrushpi(env(), lp, v.pi.data(), backpi.data()), 0);
    for (size_t c = 0; c < prex.size(); ++c) EXPECT_NEAR(backx[c], prex[c], 1e-9) << c;
    for (size_t r = 0; r < prepi.size(); ++r) EXPECT_NEAR(backpi[r], prepi[r], 1e-9) << r;
    ++checked;
  }
  EXPECT_GT(checked, 50);
}

TEST_F(CrushTest, ChecksComeInOrder) {
  // x2 fixed, so presolve keeps a record with x0, x1 and both rows.
  load({1, {-1, -1, 1}, {{1, 2, 1}, {2, 1, 0}}, {6, 4}, "LL", {0, 0, 2}, {10, 10, 2}, {}});
  ASSERT_EQ(ZLVpresolve(env(), lp, 2), 0);
  ASSERT_NE(rec()->reduced, nullptr);
  double x[3] = {1, 1, 2}, pi[2] = {0, 0}, rx[2] = {0, 0}, rpi[2] = {0, 0};
  auto all = [&](ZLVenv e, ZLVlp l, double *a, double *b, double *c, double *d) {
    return std::vector<int>{ZLVcrushx(e, l, a, b), ZLVuncrushx(e, l, a, b),
                            ZLVcrushpi(e, l, c, d), ZLVuncrushpi(e, l, c, d)};
  };
  using Codes = std::vector<int>;
  EXPECT_EQ(all(nullptr, lp, x, rx, pi, rpi), Codes(4, ZLV_ERR_NO_ENVIRONMENT));
  EXPECT_EQ(all(env(), nullptr, x, rx, pi, rpi), Codes(4, ZLV_ERR_NOT_SINGLE_PROBLEM));
  EXPECT_EQ(all(env(), lp, nullptr, rx, nullptr, rpi), Codes(4, ZLV_ERR_NULL_POINTER));
  EXPECT_EQ(all(env(), lp, x, nullptr, pi, nullptr), Codes(4, ZLV_ERR_NULL_POINTER));
  EXPECT_EQ(all(env(), lp, x, rx, pi, rpi), Codes(4, 0));
  lp->probtype = ZLV_PROB_MIP;
  EXPECT_EQ(all(env(), lp, x, rx, pi, rpi),
            (Codes{0, 0, ZLV_ERR_NOT_FOR_MIP, ZLV_ERR_NOT_FOR_MIP}));
  lp->probtype = ZLV_PROB_QP;
  EXPECT_EQ(all(env(), lp, x, rx, pi, rpi), Codes(4, ZLV_ERR_NOT_FOR_QP));
  lp->probtype = ZLV_PROB_LP;
  rec()->dual_form = 1;
  EXPECT_EQ(all(env(), lp, x, rx, pi, rpi), Codes(4, ZLV_ERR_FEATURE_NOT_AVAILABLE_SOLVING_DUAL));
  ASSERT_EQ(ZLVfreepresolve(env(), lp), 0);
  EXPECT_EQ(all(env(), lp, x, rx, pi, rpi), Codes(4, ZLV_ERR_NO_PRESOLVED_PROBLEM_CREATED));
}

TEST_F(CrushTest, EverythingEliminated) {
  // Both columns fixed, the ranged row then fixes its range column: nothing
  // is left.  Only the uncrush of x has something to do.
  load({1, {1, -1}, {{1, 1}}, {1}, "R", {1, 2}, {1, 2}, {5}});
  ASSERT_EQ(ZLVpresolve(env(), lp, 2), 0);
  ASSERT_NE(rec(), nullptr);
  ASSERT_EQ(rec()->reduced, nullptr);
  std::vector<double> x(2, -1.0), pi(1, -1.0);
  EXPECT_EQ(ZLVuncrushx(env(), lp, x.data(), nullptr), 0);
  EXPECT_EQ(x, (std::vector<double>{1, 2}));
  double dummy[1] = {0};
  EXPECT_EQ(ZLVcrushx(env(), lp, x.data(), dummy), ZLV_ERR_NO_PRESOLVED_PROBLEM_CREATED);
  EXPECT_EQ(ZLVcrushpi(env(), lp, pi.data(), dummy), ZLV_ERR_NO_PRESOLVED_PROBLEM_CREATED);
  // No reduced problem, no duals to start from (and nothing dereferenced).
  EXPECT_EQ(ZLVuncrushpi(env(), lp, pi.data(), dummy), ZLV_ERR_NO_PRESOLVED_PROBLEM_CREATED);
  EXPECT_EQ(ZLVuncrushpi(env(), lp, pi.data(), nullptr), ZLV_ERR_NO_PRESOLVED_PROBLEM_CREATED);
}

TEST_F(CrushTest, RangeColumnsCarryTheirRowsActivity) {
  // x2 is fixed and goes; the ranged row 2 <= x0 + x1 <= 5 keeps its range
  // column, a column of the reduced problem.
  load({1, {1, 2, 0}, {{1, 1, 0}, {1, -1, 1}}, {2, 4}, "RL", {0, 0, 3}, {10, 10, 3}, {3, 0}});
  ASSERT_EQ(ZLVpresolve(env(), lp, 2), 0);
  ASSERT_NE(rec()->reduced, nullptr);
  const int range = rec()->colmap[3];
  ASSERT_GE(range, 0);
  ASSERT_EQ(reduced_cols(), 3);
  const std::vector<double> x = {1, 3, 3};
  std::vector<double> prex(3);
  ASSERT_EQ(ZLVcrushx(env(), lp, x.data(), prex.data()), 0);
  EXPECT_EQ(prex[range], 1 + 3 - 2.0);
  EXPECT_EQ(prex[rec()->colmap[0]], 1.0);
  // The caller gets the structural columns only.
  std::vector<double> back(3, -1.0);
  ASSERT_EQ(ZLVuncrushx(env(), lp, back.data(), prex.data()), 0);
  EXPECT_EQ(back, x);
}

TEST_F(CrushTest, MergedColumnsFoldOldestFirstAndSplitBack) {
  // Three columns, one row; only x2 is left.  x1 was merged into x0 (ratio
  // 2, both bounds 0), then x0 into x2 (ratio 1, bounds 0).
  load({1, {1, 1, 1}, {{1, 2, 1}}, {10}, "L", {0, 0, 0}, {10, 10, 10}, {}});
  const DenseLp reduced = {1, {1}, {{1}}, {10}, "L", {0}, {20}, {}};
  hand_record({PRE_COL_MERGED, PRE_COL_MERGED, 0}, {0}, &reduced);
  push(PS_DUPLICATE_COLUMN_MERGED, 0, {{0, 0}, {0, 0}, {1, 2}});
  push(PS_DUPLICATE_COLUMN_MERGED, 2, {{0, 0}, {0, 0}, {0, 1}});
  const std::vector<double> x = {1, 4, 7};
  double z = 0;
  ASSERT_EQ(ZLVcrushx(env(), lp, x.data(), &z), 0);
  EXPECT_EQ(z, 7 + (1 + 4 / 2.0));
  // The newest merge splits first; the split values merge back to z.
  std::vector<double> split(3);
  ASSERT_EQ(ZLVuncrushx(env(), lp, split.data(), &z), 0);
  EXPECT_EQ(split, (std::vector<double>{0, 2 * 10.0, 0}));
  double again = 0;
  ASSERT_EQ(ZLVcrushx(env(), lp, split.data(), &again), 0);
  EXPECT_EQ(again, z);

  // A merge that opened a bound: z = x0 - 1 + (x1 - 2) / 2, with x2 kept.
  const DenseLp two = {1, {1, 1}, {{1, 1}}, {10}, "L", {-kInf, 0}, {kInf, 10}, {}};
  hand_record({0, PRE_COL_MERGED, 1}, {0}, &two);
  push(PS_DUPLICATE_COLUMN_OPEN, 0, {{0, 1}, {0, 2}, {1, 2}});
  struct Case {
    std::vector<double> x;
    double z;
    std::vector<double> split;
  };
  for (const Case &c : {Case{{3, 6, 7}, 4, {5, 2, 7}}, Case{{1, -2, 7}, -2, {1, -2, 7}}}) {
    std::vector<double> pz(2), back(3);
    ASSERT_EQ(ZLVcrushx(env(), lp, c.x.data(), pz.data()), 0);
    EXPECT_EQ(pz[0], c.z);
    ASSERT_EQ(ZLVuncrushx(env(), lp, back.data(), pz.data()), 0);
    EXPECT_EQ(back, c.split);
  }
}

TEST_F(CrushTest, MergedRowsFoldTheirDuals) {
  // Row 1 was made one with row 0 (ratio 2), then row 0 with row 2 (ratio
  // -1); only row 2 is left.
  load({1, {1}, {{1}, {2}, {-1}}, {1, 2, -1}, "LLG", {0}, {10}, {}});
  const DenseLp reduced = {1, {1}, {{-1}}, {-1}, "E", {0}, {10}, {}};
  hand_record({0}, {PRE_ROW_ABSORBED, PRE_ROW_ABSORBED, 0}, &reduced);
  push(PS_ROWS_TO_EQUALITY, 0, {{'L', 0}, {'L', 0}, {1, 2}});
  push(PS_ROWS_TO_EQUALITY, 2, {{'G', 0}, {'L', 0}, {0, -1}});
  const std::vector<double> pi = {3, 4, 5};
  double y = 0;
  ASSERT_EQ(ZLVcrushpi(env(), lp, pi.data(), &y), 0);
  EXPECT_EQ(y, 5 + (3 + 4 / 2.0) / -1);
  // A dual of the wrong sign for the kept row's former sense moves to the
  // removed row: 'G' with y < 0 goes to row 0 times -1, and row 0 ('L',
  // now positive) passes it on to row 1 times 2.
  std::vector<double> back(3, -7.0);
  const double ry = -0.5;
  ASSERT_EQ(ZLVuncrushpi(env(), lp, back.data(), &ry), 0);
  EXPECT_EQ(back, (std::vector<double>{0, 2 * 0.5, 0}));
}

TEST_F(CrushTest, MaximizationDualsComeBackInTheCallersForm) {
  // max 3 x0 + 2 x1 + x2 with x0 free in 2 x0 + x1 = 4: x0 is substituted
  // out, its row's dual is 3 / 2 in either sense; x1 and x2 stay with the
  // other two rows.
  load({-1, {3, 2, 1}, {{2, 1, 0}, {0, 1, 2}, {0, 2, 1}}, {4, 5, 5}, "ELL", {-kInf, 0, 0},
        {kInf, 10, 10}, {}});
  ASSERT_EQ(ZLVpresolve(env(), lp, 2), 0);
  ASSERT_NE(find(PS_FREE_COLUMN_SINGLETON, 0), nullptr);
  ASSERT_EQ(reduced_rows(), 2);
  const double prepi[] = {0.7, 0.2};
  std::vector<double> pi(3);
  ASSERT_EQ(ZLVuncrushpi(env(), lp, pi.data(), prepi), 0);
  EXPECT_EQ(pi[1], 0.7);
  EXPECT_EQ(pi[2], 0.2);
  EXPECT_EQ(pi[0], 1.5);
  const std::vector<double> prex = {1, 2};  // x1, x2
  std::vector<double> x(3);
  ASSERT_EQ(ZLVuncrushx(env(), lp, x.data(), prex.data()), 0);
  EXPECT_EQ(x, (std::vector<double>{(4 - 1) / 2.0, 1, 2}));
}

TEST_F(CrushTest, MipListReplays) {
  // Six columns; x1 and x4 are left.  Oldest first: x0 fixed at 5, x3
  // substituted (1 + 2 x1 + x4), x2 between envelopes over x1, and x5 merged
  // into x4 (ratio 2, bounds 0).
  load({1, {1, 1, 1, 1, 1, 1}, {{1, 1, 1, 1, 1, 1}}, {10}, "L", {0, 0, 0, 0, 0, 0},
        {10, 10, 10, 10, 10, 10}, {}});
  const DenseLp reduced = {1, {1, 1}, {{1, 1}}, {10}, "L", {0, 0}, {10, 10}, {}};
  hand_record({PRE_COL_FIXED, 0, PRE_COL_FIXED, PRE_COL_SUBSTITUTED, 1, PRE_COL_MERGED}, {0},
              &reduced);
  rec()->is_mip = 1;
  lp->probtype = ZLV_PROB_MIP;
  const double x1 = 0.5;
  struct Case {
    int form;      // -1 least integer above every value, -2 greatest below
    double own;    // the record's own value
    double group;  // constant of the one group, which adds x1
    double expected;
  };
  for (const Case &c : {Case{-1, 1, 1.8, 3}, Case{-2, 10, 2.2, 2}, Case{-1, 1, 1.5, 2},
                        Case{-2, 1, 2.0, 1}}) {
    SCOPED_TRACE(testing::Message() << c.form << " " << c.group);
    rec()->mip_list = nullptr;
    push_mip(0, 5, {});
    push_mip(3, 1, {{1, 2}, {4, 1}});
    push_mip(2, c.own, {{c.form, 0}, {-1, c.group}, {1, 1}});
    push_mip(4, 0, {{-3, 0}, {0, 0}, {5, 2}});
    const double prex[2] = {x1, 3};
    std::vector<double> x(6);
    ASSERT_EQ(ZLVuncrushx(env(), lp, x.data(), prex), 0);
    EXPECT_EQ(x, (std::vector<double>{5, x1, c.expected, 1 + 2 * x1, 0, 2 * 3.0}));
    // The merge folds back.
    double back[2];
    ASSERT_EQ(ZLVcrushx(env(), lp, x.data(), back), 0);
    EXPECT_EQ(back[0], x1);
    EXPECT_EQ(back[1], 3.0);
  }
  // A merge with an opened bound (kept bound 1, removed bound 2, ratio 2)
  // splits by the kept column's bound code and the sign of the value.
  struct Open {
    int code;
    double z;
    double kept, removed;
  };
  for (const Open &o : {Open{0, 4, 1 + 4, 2}, Open{0, -2, 1, 2 + 2 * -2}, Open{2, -2, -2 + 1, 2},
                        Open{2, 4, 1, 2 + 2 * 4}}) {
    rec()->mip_list = nullptr;
    push_mip(4, 0, {{-4, 1}, {o.code, 2}, {5, 2}});
    const double prex[2] = {x1, o.z};
    std::vector<double> x(6);
    ASSERT_EQ(ZLVuncrushx(env(), lp, x.data(), prex), 0);
    EXPECT_EQ(x[4], o.kept) << o.code << " " << o.z;
    EXPECT_EQ(x[5], o.removed) << o.code << " " << o.z;
  }
  lp->probtype = ZLV_PROB_LP;
}

TEST_F(CrushTest, CopyStartHandsTheStartToTheReducedProblem) {
  ZLVsetintparam(env(), ZLV_PARAM_REDUCE, 1);
  load({1, {1, 1, 1}, {{1, 1, 1}, {1, -1, 0}}, {8, -3}, "LG", {0, 0, 2}, {10, 10, 2}, {}});
  ASSERT_EQ(ZLVpresolve(env(), lp, 2), 0);
  ASSERT_EQ(rec()->follow, 1);
  const double x[3] = {1, 2, 2};
  const double pi[2] = {-0.5, 0.25};
  ASSERT_EQ(ZLVcopystart(env(), lp, nullptr, nullptr, x, nullptr, nullptr, pi), 0);
  ASSERT_NE(rec(), nullptr);
  EXPECT_EQ(rec()->follow, 1);
  Problem *red = rec()->reduced;
  ASSERT_TRUE(start_has_x(red) && start_has_pi(red));
  double rx[2], rslack[2], rdj[2], rpi[2];
  start_values_to_caller(red, rx, rslack, rdj, rpi);
  EXPECT_EQ(rx[0], 1.0);
  EXPECT_EQ(rx[1], 2.0);
  EXPECT_EQ(rpi[0], -0.5);
  EXPECT_EQ(rpi[1], 0.25);
}

}  // namespace
