// The basis replay on hand-built postsolve stacks: the undo rule of each
// kind, with and without a basis, the keep guard and the objective sense.
#include <utility>
#include <vector>

#include "presolve_fixture.h"

namespace {

// Statuses and values that the replay reads and writes.
struct State {
  std::vector<int> rstat, cstat;
  std::vector<double> x, slack, pi, dj;
  State(int m, int n) : rstat(m, 1), cstat(n, -1), x(n, 0), slack(m, 0), pi(m, 0), dj(n, 0) {}
};

class ReplayTest : public PresolveTest {
 protected:
  // Three rows over four columns in [0, 10]; costs 1, 2, 3, 4.
  void SetUp() override {
    PresolveTest::SetUp();
    load({1, {1, 2, 3, 4}, {{1, 1, 0, 0}, {0, 1, 1, 0}, {0, 0, 1, 1}}, {4, 5, 6}, "LGE",
          {0, 0, 0, 0}, {10, 10, 10, 10}, {}});
    ASSERT_EQ(presolve_setup(env(), lp, 2, 0, 0, 0), 0);
  }
  void replay(State &s, int without_basis = 0) {
    pre_replay_basis(env(), lp, s.rstat.data(), s.cstat.data(), s.x.data(), s.slack.data(),
                     s.pi.data(), s.dj.data(), without_basis);
  }
};

TEST_F(ReplayTest, EmptyStack) {
  State s(3, 4);
  s.x = {1, 2, 3, 4};
  s.pi = {0.5, 0, 0};
  const State before = s;
  replay(s);
  EXPECT_EQ(s.x, before.x);
  EXPECT_EQ(s.slack, before.slack);
  EXPECT_EQ(s.cstat, before.cstat);
  // Without a basis, columns fixed at a bound take it with their reduced
  // cost, and every slack follows from x.
  rec()->colmap[3] = PRE_COL_AT_UPPER;
  replay(s, 1);
  EXPECT_EQ(s.x[3], 10.0);
  EXPECT_EQ(s.dj[3], 4.0);
  EXPECT_EQ(s.x[0], 1.0);
  EXPECT_EQ(s.slack, (std::vector<double>{4 - 3, 5 - 5, 6 - 13}));
}

TEST_F(ReplayTest, FixedColumnsTakeTheirValueAndReducedCost) {
  // Column 1 fixed at 3 in rows 0 and 1; pi makes its reduced cost negative.
  push(PS_FIXED_COLUMN, 1, {{0, 1}, {1, 1}}, 2, 3, 3);
  State s(3, 4);
  s.pi = {1.5, 1, 0};
  replay(s);
  EXPECT_EQ(s.x[1], 3.0);
  EXPECT_EQ(s.dj[1], 2 - 2.5);
  EXPECT_EQ(s.cstat[1], 2);  // a negative reduced cost sits at the upper bound
  // In a maximization the cost enters times -1.
  rec()->objsen = -1.0;
  s = State(3, 4);
  s.pi = {-1.5, -1, 0};
  replay(s);
  EXPECT_EQ(s.dj[1], -2 + 2.5);
  EXPECT_EQ(s.cstat[1], 0);
}

TEST_F(ReplayTest, SlackColumnTakesTheTightestRow) {
  struct Case {
    int kind;
    double rhs, bound;
    int cstat, rstat;
    double x;
  };
  // One group: x0 = rhs - x1 from row 0 (x1 = 1).  The row wins only when
  // it beats the column's own bound strictly.
  const Case cases[] = {
      {PS_SLACK_COLUMN_DOWN, 5, 4, 2, 1, 4},   // 4 < 4 fails: at its upper bound
      {PS_SLACK_COLUMN_DOWN, 4, 4, 1, 0, 3},   // 3 < 4: basic, row tight
      {PS_SLACK_COLUMN_UP, 3, 2, 0, 1, 2},     // 2 > 2 fails: at its lower bound
      {PS_SLACK_COLUMN_UP, 4, 2, 1, 0, 3},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.rhs);
    rec()->stack = nullptr;
    const bool down = c.kind == PS_SLACK_COLUMN_DOWN;
    push(c.kind, 0, {{0, 0}, {-1, 1}, {-1, c.rhs}, {1, -1}}, 0, down ? -kPreStoredInf : c.bound,
         down ? c.bound : kPreStoredInf);
    State s(3, 4);
    s.x[1] = 1;
    s.rstat[0] = 7;
    replay(s);
    EXPECT_EQ(s.cstat[0], c.cstat);
    EXPECT_EQ(s.rstat[0], c.rstat);
    EXPECT_EQ(s.x[0], c.x);
  }
}

TEST_F(ReplayTest, ForcingRowPicksTheSmallestRatio) {
  // Row 0 forced to its minimum over columns 0 (a = 1) and 1 (a = 2).
  push(PS_FORCING_ROW_AT_MIN, 0, {{0, 1}, {1, 2}}, 4, 0, 0);
  State s(3, 4);
  s.dj = {-2, -4, 0, 0};  // ratios -2 and -2: the first wins the tie
  replay(s);
  EXPECT_EQ(s.rstat[0], 0);
  EXPECT_EQ(s.cstat[0], 1);
  EXPECT_EQ(s.cstat[1], 0);
  EXPECT_EQ(s.pi[0], -2.0);
  EXPECT_EQ(s.dj[0], 0.0);
  EXPECT_EQ(s.dj[1], 0.0);
  // Reduced costs that already fit: the row's slack is basic, pi unchanged.
  s = State(3, 4);
  s.dj = {1, 0, 0, 0};
  s.pi[0] = 0.25;
  replay(s);
  EXPECT_EQ(s.rstat[0], 1);
  EXPECT_EQ(s.pi[0], 0.25);
  EXPECT_EQ(s.cstat[0], 0);
}

TEST_F(ReplayTest, SingletonRowGivesItsDualBack) {
  // Row 1: 2 x2 >= ... turned into a lower bound of x2.
  push(PS_ROW_SINGLETON_LOWER, 1, {{2, 2}}, 4, 2, 10);
  State s(3, 4);
  s.cstat[2] = 0;
  s.dj[2] = 3;
  replay(s);
  EXPECT_EQ(s.cstat[2], 1);
  EXPECT_EQ(s.rstat[1], 0);
  EXPECT_EQ(s.pi[1], 1.5);
  EXPECT_EQ(s.dj[2], 0.0);
  // Column basic: the row's slack is basic.
  s = State(3, 4);
  s.cstat[2] = 1;
  s.rstat[1] = 7;
  replay(s);
  EXPECT_EQ(s.rstat[1], 1);

  // Without a basis the sign of the reduced cost decides.
  struct Case {
    int kind;
    double dj, pi;
  };
  const Case cases[] = {
      {PS_ROW_SINGLETON_LOWER, 3, 1.5},   // pushes against the bound: active
      {PS_ROW_SINGLETON_LOWER, 0, 0},     // zero: the row's dual is 0
      {PS_ROW_SINGLETON_LOWER, -3, 9},    // wrong sign: pi untouched
      {PS_ROW_SINGLETON_UPPER, -3, -1.5},
      {PS_ROW_SINGLETON_UPPER, 3, 9},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.dj);
    rec()->stack = nullptr;
    push(c.kind, 1, {{2, 2}}, 4, 2, 2);
    s = State(3, 4);
    s.dj[2] = c.dj;
    s.pi[1] = 9;
    replay(s, 1);
    EXPECT_EQ(s.pi[1], c.pi);
  }
}

TEST_F(ReplayTest, KeepGuardSkipsBoundsThatNoLongerHold) {
  push(PS_ROW_SINGLETON_LOWER, 1, {{2, 2}}, 4, 2, 10);
  lp->data->lb[2] = 3;  // the original bound is now tighter than the record's
  rec()->colmap[2] = 2;  // and the column is still in the reduced problem
  State s(3, 4);
  s.cstat[2] = 0;
  s.dj[2] = 3;
  rec()->follow = 0;
  replay(s);
  EXPECT_EQ(s.cstat[2], 1);  // applied while changes are not followed
  s = State(3, 4);
  s.cstat[2] = 0;
  s.dj[2] = 3;
  rec()->follow = 1;
  replay(s);
  EXPECT_EQ(s.cstat[2], 0);  // skipped
  EXPECT_EQ(s.pi[1], 0.0);
}

TEST_F(ReplayTest, SubstitutedColumnsFollowTheirRow) {
  // x0 substituted through row 0: x0 + x1 = 4 with x0's cost 1.
  push(PS_FREE_COLUMN_SINGLETON, 0, {{0, 1}, {-1, 1}, {-1, 4}, {1, 1}}, 1, -kInf, kInf);
  State s(3, 4);
  s.x[1] = 3;
  replay(s);
  EXPECT_EQ(s.x[0], 1.0);
  EXPECT_EQ(s.cstat[0], 1);
  EXPECT_EQ(s.rstat[0], 0);
  EXPECT_EQ(s.pi[0], 1.0);
  // A zero-cost slack of row 2 (kept in the reduced problem) takes the row's
  // status; kind 17 the mirrored one.
  for (const int kind : {PS_SLACK_SINGLETON_LOWER, PS_SLACK_SINGLETON_UPPER}) {
    rec()->stack = nullptr;
    push(kind, 2, {{3, 2}, {-1, 0}, {-1, 6}, {2, 1}}, 0, 0, 10);
    s = State(3, 4);
    s.rstat[2] = 0;
    s.x[2] = 2;
    s.pi[2] = 0.5;
    replay(s);
    EXPECT_EQ(s.cstat[3], kind == PS_SLACK_SINGLETON_LOWER ? 0 : 2);
    EXPECT_EQ(s.rstat[2], 0);
    EXPECT_EQ(s.x[3], 2.0);
    EXPECT_EQ(s.dj[3], -1.0);
  }
}

TEST_F(ReplayTest, ParallelColumnsAndRows) {
  // Kept column 1 free: both columns go to their recorded bounds.
  for (const int kind : {PS_DUPLICATE_COLUMN_OPEN, PS_DUPLICATE_COLUMN_MERGED}) {
    rec()->stack = nullptr;
    push(kind, 1, {{0, 1}, {2, 10}, {3, 2}});
    State s(3, 4);
    s.cstat[1] = 3;
    s.x[1] = 5;
    s.dj[1] = 4;
    replay(s);
    EXPECT_EQ(s.dj[3], 2.0);
    if (kind == PS_DUPLICATE_COLUMN_OPEN) {
      EXPECT_EQ(s.x[1], 1.0);
      EXPECT_EQ(s.x[3], 10.0);
      EXPECT_EQ(s.cstat[1], 0);
      EXPECT_EQ(s.cstat[3], 2);
    } else {  // merged: 5 < 1 + 10 / 2, so k sits at its bound and j takes the rest
      EXPECT_EQ(s.x[3], 10.0);
      EXPECT_EQ(s.x[1], 0.0);
      EXPECT_EQ(s.cstat[3], 2);
    }
  }
  // Rows merged into an equality: a basic kept row moves nothing.
  rec()->stack = nullptr;
  push(PS_ROWS_TO_EQUALITY, 0, {{'L', 0}, {'G', 0}, {1, 2}});
  State s(3, 4);
  s.rstat[0] = 1;
  s.pi[0] = 3;
  replay(s);
  EXPECT_EQ(s.pi[0], 3.0);
  EXPECT_EQ(s.pi[1], 0.0);
  s.rstat[0] = 0;
  replay(s);
  EXPECT_EQ(s.pi[1], 6.0);
  EXPECT_EQ(s.pi[0], 0.0);
  EXPECT_EQ(s.rstat[1], 0);
  EXPECT_EQ(s.rstat[0], 1);
}

TEST_F(ReplayTest, DoubletonSetsTheSubstitutedColumnFirst) {
  // Row 0: x0 + 2 x1 = 4, x1 substituted, x0 kept with a new lower bound;
  // the count word is the number of x0's rows.
  push(PS_DOUBLETON_LOWER, 0, {{0, 1}, {1, 2}, {-1, 4}, {-1, 1}, {0, 1}}, 4, 1, 10, 1);
  State s(3, 4);
  s.x[0] = 2;
  s.cstat[0] = 0;
  s.dj[0] = 1;
  replay(s);
  EXPECT_EQ(s.x[1], 1.0);
  EXPECT_EQ(s.cstat[0], 1);
  EXPECT_EQ(s.pi[0], 1.0);     // the kept column's reduced cost moves into the row
  EXPECT_EQ(s.dj[1], -2.0);    // (old - new pi) * a_j
  EXPECT_EQ(s.cstat[1], 2);
  EXPECT_EQ(s.dj[0], 0.0);
}

}  // namespace
