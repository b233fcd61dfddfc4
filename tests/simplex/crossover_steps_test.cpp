// Steps of the crossover that the simplex afterwards would hide, pinned by
// what the crossover itself reports: the shifts of bounds and right-hand
// sides for basic values beyond their bounds, the lengths of the
// superbasic lists its threshold searches choose and thin (the "Fixing"
// lines), and the direction it takes when the prices disagree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simplex/crossover/crossover.h"
#include "test_support.h"
#include "zolva.h"

namespace {

constexpr int kNumericalTrouble = 2003;

// A problem given by rows of (column, coefficient) entries, solved from a
// start with the display on.
struct CrossoverStepsTest : ::testing::Test {
  EnvFixture fx;
  ZLVlp lp = nullptr;
  MessageCollector results;

  ZLVenv env() { return fx.env; }

  void SetUp() override {
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_ADVANCED_START, 1), 0);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 0), 0);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_LP_DISPLAY, 1), 0);
    results.listen(env(), MessageCollector::kResults);
  }
  void TearDown() override {
    if (lp) ZLVfreeprob(env(), &lp);
  }

  struct Entry {
    int row;
    double value;
  };
  void load(const std::vector<std::vector<Entry>> &columns, const std::vector<double> &obj,
            const std::vector<double> &lb, const std::vector<double> &ub,
            const std::vector<double> &rhs, const std::string &sense) {
    std::vector<int> beg, cnt, ind;
    std::vector<double> val;
    for (const auto &col : columns) {
      beg.push_back(static_cast<int>(ind.size()));
      cnt.push_back(static_cast<int>(col.size()));
      for (const Entry &e : col) {
        ind.push_back(e.row);
        val.push_back(e.value);
      }
    }
    int status = 0;
    lp = ZLVcreateprob(env(), &status, "steps");
    ASSERT_NE(lp, nullptr);
    std::string s = sense;
    ASSERT_EQ(ZLVcopylp(env(), lp, static_cast<int>(columns.size()), static_cast<int>(rhs.size()),
                        1, obj.data(), rhs.data(), s.data(), beg.data(), cnt.data(), ind.data(),
                        val.data(), lb.data(), ub.data(), nullptr),
              0);
  }

  bool printed(const std::string &line) { return results.text.find(line) != std::string::npos; }
};

// x0 in [0, 1] basic in x0 - x1 = 0, x1 at its upper bound 3, the slack of
// x1 <= 1 basic: after the (empty) primal push x0 = 3 lies above its upper
// bound and the slack at -2 below zero.  The crossover moves x0's working
// upper bound to 3 and the row's right-hand side to 3, two shifts, so that
// the simplex starts feasible, removes them at the end and stops at the
// optimum x = (1, 1).
TEST_F(CrossoverStepsTest, PrimalCrossoverShiftsViolatingBasicValues) {
  ASSERT_NO_FATAL_FAILURE(
      load({{{0, 1.0}}, {{0, -1.0}, {1, 1.0}}}, {1, -1}, {0, 0}, {1, 3}, {0, 1}, "EL"));
  const int cstat[] = {1, 2}, rstat[] = {0, 1};
  const double x[] = {3, 3}, dj[] = {0, 0}, pi[] = {0, 0};
  ASSERT_EQ(ZLVcopystart(env(), lp, cstat, rstat, x, nullptr, dj, pi), 0);
  EXPECT_EQ(ZLVprimopt(env(), lp), 0);
  EXPECT_TRUE(printed("\nPrimal crossover.\n  Primal:  Fixed no variables.\n")) << results.text;
  EXPECT_TRUE(printed("Removing shift (2).\n")) << results.text;
  EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
  double objval = 1.0;
  ASSERT_EQ(ZLVgetobjval(env(), lp, &objval), 0);
  EXPECT_NEAR(objval, 0.0, 1e-9);
}

// The primal crossover's dual superbasic list.  Every structural column is
// basic in its own row a x <= rhs, with the slacks at zero:
// - 50 "needed" columns (a = 0.5, cost 1, value 2, start reduced cost 1):
//   unlisted, their rows' slacks price at -2; they score -2 and enter the
//   list at the second threshold, -3.17;
// - 70 "harmless" columns (a = 1, cost 0, value 1e-4, start reduced cost
//   1e-3): listed or not, the duals stay feasible; they score -0.1 and enter
//   at the first threshold, -1.
// The first threshold leaves the duals infeasible, so the search goes on to
// -3.17 and lists all 120; a list of more than 100 is thinned by the size of
// the reduced costs, which drops the harmless ones: the dual push takes 50.
TEST_F(CrossoverStepsTest, PrimalCrossoverSearchesAndThinsItsDualList) {
  constexpr int kNeeded = 50, kHarmless = 70, kRows = kNeeded + kHarmless;
  std::vector<std::vector<Entry>> cols;
  std::vector<double> obj, lb(kRows, 0.0), ub(kRows, 10.0), rhs, x, dj;
  for (int i = 0; i < kRows; ++i) {
    const bool needed = i < kNeeded;
    cols.push_back({{i, needed ? 0.5 : 1.0}});
    obj.push_back(needed ? 1.0 : 0.0);
    rhs.push_back(needed ? 1.0 : 1e-4);
    x.push_back(needed ? 2.0 : 1e-4);
    dj.push_back(needed ? 1.0 : 1e-3);
  }
  ASSERT_NO_FATAL_FAILURE(load(cols, obj, lb, ub, rhs, std::string(kRows, 'L')));
  const std::vector<int> cstat(kRows, 1), rstat(kRows, 0);
  const std::vector<double> pi(kRows, 0.0);
  ASSERT_EQ(ZLVcopystart(env(), lp, cstat.data(), rstat.data(), x.data(), nullptr, dj.data(),
                         pi.data()),
            0);
  EXPECT_EQ(ZLVprimopt(env(), lp), 0);
  EXPECT_TRUE(printed("  Dual:  Fixing 50 variables.\n")) << results.text;
  EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
}

// The dual crossover's superbasic columns.  120 columns x_j in [0, 1000]
// sit at lower bound in one loose row sum x <= 1e6, with start values
// 1 .. 120 and start reduced costs 1e-3: all score at most -1000 and the
// first threshold (-100) makes all superbasic with a feasible basis.  More
// than 100 are thinned by distance: thresholds sqrt(120) and then
// sqrt(120 * sqrt(120)) keep the 84 values from 37 on.
// With a column z at value 1 (start reduced cost 0.05, score -20) that a
// row z >= 0.5 needs, the first threshold leaves that row infeasible; the
// search goes on to -10, where z joins and the basis is feasible.  Thinning
// then drops z, finds the basis infeasible and rejects that, so all 121
// stay.
TEST_F(CrossoverStepsTest, DualCrossoverSearchesAndThinsItsPrimalSuperbasics) {
  constexpr int kColumns = 120;
  const struct {
    bool with_z;
    const char *fixing;
  } cases[] = {
      {false, "  Primal:  Fixing 84 variables.\n"},
      {true, "  Primal:  Fixing 121 variables.\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.with_z);
    if (lp) ZLVfreeprob(env(), &lp);
    results.text.clear();
    std::vector<std::vector<Entry>> cols;
    std::vector<double> obj, lb, ub, x, dj;
    for (int j = 0; j < kColumns; ++j) {
      cols.push_back({{0, 1.0}});
      obj.push_back(1e-3);
      lb.push_back(0.0);
      ub.push_back(1000.0);
      x.push_back(j + 1.0);
      dj.push_back(1e-3);
    }
    std::vector<double> rhs{1e6};
    std::string sense = "L";
    if (c.with_z) {
      cols.push_back({{1, 1.0}});
      obj.push_back(0.05);
      lb.push_back(0.0);
      ub.push_back(1000.0);
      x.push_back(1.0);
      dj.push_back(0.05);
      rhs.push_back(0.5);
      sense += 'G';
    }
    ASSERT_NO_FATAL_FAILURE(load(cols, obj, lb, ub, rhs, sense));
    const std::vector<int> cstat(x.size(), 0), rstat(rhs.size(), 1);
    const std::vector<double> pi(rhs.size(), 0.0);
    ASSERT_EQ(ZLVcopystart(env(), lp, cstat.data(), rstat.data(), x.data(), nullptr, dj.data(),
                           pi.data()),
              0);
    EXPECT_EQ(ZLVdualopt(env(), lp), 0);
    EXPECT_TRUE(printed(c.fixing)) << results.text;
    EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
  }
}

// ---- Direction of a move when the prices disagree ------------------------------------

// A move that records the directions it was asked for and answers a trial
// with the status and step of its direction.
struct Answers {
  int up_status, down_status;
  double up_step, down_step;
};
struct FakeMoves {
  Answers answers;
  std::string trials, moves;
};
FakeMoves *fake = nullptr;

int fake_move(Crossover &, int, double, char direction, bool trial, double *step) {
  const bool up = direction == kCrossUp;
  const Answers &a = fake->answers;
  (trial ? fake->trials : fake->moves) += direction;
  *step = up ? a.up_step : a.down_step;
  return trial ? (up ? a.up_status : a.down_status) : 0;
}

// Prices whose weighting decides the direction ('I' with 0.001, 'D' with
// 1e-10) and a start reduced cost within 1e-5 make the crossover try both
// directions: it takes the one that works, else the shorter step ('D' on a
// tie).  A start reduced cost beyond 1e-5 pointing to a near bound decides
// alone.
TEST(CrossoverDirection, DisagreeingPricesTryBothDirections) {
  const double p1 = 2e-6, p2 = -1e-2, tol = 1e-6;
  const struct {
    double s, o;
    Answers answers;
    const char *trials;
    const char *moves;
  } cases[] = {
      {0.0, 1e75, {kNumericalTrouble, 0, 1.0, 1.0}, "I", "D"},
      {0.0, 1e75, {0, kNumericalTrouble, 1.0, 1.0}, "ID", "I"},
      {0.0, 1e75, {0, 0, 1.0, 2.0}, "ID", "I"},
      {0.0, 1e75, {0, 0, 2.0, 1.0}, "ID", "D"},
      {0.0, 1e75, {0, 0, 1.0, 1.0}, "ID", "D"},
      {1e-3, 1e-5, {0, 0, 1.0, 2.0}, "", "D"},
      {-1e-3, 1e-5, {0, 0, 2.0, 1.0}, "", "I"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "s " << c.s << ", steps " << c.answers.up_step << "/"
                                    << c.answers.down_step);
    FakeMoves moves{c.answers, "", ""};
    fake = &moves;
    const CrossoverChoice choice = crossover_price_choice(p1, p2, c.s, tol, c.o, kCrossDown);
    EXPECT_FALSE(choice.retry);
    Crossover x;
    EXPECT_EQ(crossover_run_choice(x, 0, 0.0, choice, fake_move), 0);
    EXPECT_EQ(moves.trials, c.trials);
    EXPECT_EQ(moves.moves, c.moves);
  }
  fake = nullptr;
}

}  // namespace
