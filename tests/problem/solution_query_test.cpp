// Solution, status and counter queries on solutions written by hand into a
// small loaded problem: unscaling, signs of duals and reduced costs, the
// mapping of internal range and slack columns to rows, the checks and the
// status texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "env/sparsebuf.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "test_support.h"
#include "zolva.h"

namespace {

constexpr double kNone = -777.0;  // sentinel of output elements not written

// Two columns and four rows 'L', 'G', 'R' (range 4), 'E'.  Internal columns:
// 0, 1 structural; 2 the range column of row 2; 3, 4 the slacks of rows 0, 1.
// Column 0 has bounds [1, 5], so the problem is in general form.
struct SolutionQueryTest : ::testing::Test {
  EnvFixture fx;
  MessageCollector errors;
  double obj[3] = {1, 1, 0};
  double rhs[4] = {10, 4, 6, 2};
  char sense[4] = {'L', 'G', 'R', 'E'};
  double rngval[4] = {0, 0, 4, 0};
  int matbeg[3] = {0, 4, 0};
  int matcnt[3] = {4, 2, 0};
  int matind[7] = {0, 1, 2, 3, 0, 2, 0};
  double matval[7] = {1, 1, 1, 1, 1, 1, 0};
  double lb[3] = {1, -1, 0};
  double ub[3] = {5, ZLV_INFBOUND, 0};
  double rowscale[4] = {2, 4, 0.5, 1};
  double colscale[3] = {4, 0.25, 2};
  ZLVlp lp = nullptr;

  void SetUp() override {
    errors.listen(env(), MessageCollector::kError);
    lp = ZLVloadlp(env(), "q", 2, 4, 1, obj, rhs, sense, matbeg, matcnt, matind, matval, lb, ub,
                   rngval, 3, 4, 7);
    ASSERT_NE(lp, nullptr);
    ASSERT_EQ(lp->data->ncols_rng, 3);
    ASSERT_EQ(lp->data->ncols_slk, 5);
    ASSERT_EQ(lp->data->slackrow[1], 1);
    ASSERT_EQ(lp->data->general, 1);
  }
  void TearDown() override {
    // The scale vectors are the fixture's: detach them so that nothing
    // unscales the caller's arrays or frees them.
    lp->data->rowscale = nullptr;
    lp->data->colscale = nullptr;
    ZLVfreeprob(env(), &lp);
  }
  ZLVenv env() { return fx.env; }

  void set_scaled() {
    lp->data->rowscale = rowscale;
    lp->data->colscale = colscale;
  }
  Solution *new_solution(int method, int stat) {
    EXPECT_EQ(lp_solution_init(lp, method), 0);
    lp->solution->has_basis = 1;
    lp->solstat = stat;
    return lp->solution;
  }
  // A simplex basis: column 0 at its upper bound, column 1, the range column
  // and both slack columns basic; stored duals 1..4, reduced costs 2 and, for
  // the basic column 1, the simplex's basic mark (reported as 0).
  Solution *simplex_solution(int stat) {
    Solution *s = new_solution(kMethodDual, stat);
    const int cstat[5] = {COL_AT_UPPER, COL_BASIC, COL_BASIC, COL_BASIC, COL_BASIC};
    const int head[4] = {1, 3, 4, 2};
    const double x_b[4] = {2.5, 7, 3, 1.5};
    std::memcpy(s->cstat, cstat, sizeof cstat);
    std::memcpy(s->head, head, sizeof head);
    std::memcpy(s->x_b, x_b, sizeof x_b);
    for (int i = 0; i < 4; ++i) s->pi[i] = i + 1.0;
    s->dj[0] = 2;
    s->dj[1] = 1e37;
    s->objval = 42.5;
    return s;
  }
  // The same point as a barrier solution: full vectors, no statuses.
  Solution *barrier_solution(int stat) {
    Solution *s = new_solution(kMethodBarrier, stat);
    const double x[3] = {5, 2.5, 1.5};
    const double slack[4] = {7, 3, 99, 0};  // 'G' slack stored negated; 'R' taken from x
    std::memcpy(s->x, x, sizeof x);
    std::memcpy(s->slack, slack, sizeof slack);
    for (int i = 0; i < 4; ++i) s->pi[i] = i + 1.0;
    s->dj[0] = 2;
    s->dj[1] = 3;
    return s;
  }
};

struct Expected {
  double x[2], pi[4], slack[4], dj[2], ax[4];
};

void expect_values(ZLVenv env, ZLVlp lp, const Expected &e) {
  double x[2], pi[4], slack[4], dj[2], ax[4];
  int stat = -1;
  ASSERT_EQ(ZLVsolution(env, lp, &stat, nullptr, x, pi, slack, dj), 0);
  EXPECT_EQ(stat, lp->solstat);
  ASSERT_EQ(ZLVgetax(env, lp, ax, 0, 3), 0);
  for (int j = 0; j < 2; ++j) {
    EXPECT_DOUBLE_EQ(x[j], e.x[j]) << "x " << j;
    EXPECT_DOUBLE_EQ(dj[j], e.dj[j]) << "dj " << j;
  }
  for (int i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(pi[i], e.pi[i]) << "pi " << i;
    EXPECT_DOUBLE_EQ(slack[i], e.slack[i]) << "slack " << i;
    EXPECT_DOUBLE_EQ(ax[i], e.ax[i]) << "ax " << i;
  }
}

// Unscaling and signs, by solution kind, scaling, objective sense and status.
TEST_F(SolutionQueryTest, ValuesAreUnscaledAndSigned) {
  struct Case {
    const char *what;
    bool barrier, scaled;
    int objsen, stat;
    Expected e;
  } cases[] = {
      {"simplex, minimize, optimal", false, false, 1, ZLV_STAT_OPTIMAL,
       {{5, 2.5}, {1, 2, 3, 4}, {7, -3, 1.5, 0}, {-2, 0}, {3, 7, 7.5, 2}}},
      {"simplex, maximize, optimal: duals negated", false, false, -1, ZLV_STAT_OPTIMAL,
       {{5, 2.5}, {-1, -2, -3, -4}, {7, -3, 1.5, 0}, {2, 0}, {3, 7, 7.5, 2}}},
      {"simplex, maximize, infeasible: stored sign", false, false, -1, ZLV_STAT_INFEASIBLE,
       {{5, 2.5}, {1, 2, 3, 4}, {7, -3, 1.5, 0}, {-2, 0}, {3, 7, 7.5, 2}}},
      {"simplex, scaled", false, true, 1, ZLV_STAT_OPTIMAL,
       {{1.25, 10}, {0.5, 0.5, 6, 4}, {14, -12, 0.75, 0}, {-8, 0}, {6, 28, 3.75, 2}}},
      {"simplex, scaled, maximize", false, true, -1, ZLV_STAT_ABORTED_FEASIBLE,
       {{1.25, 10}, {-0.5, -0.5, -6, -4}, {14, -12, 0.75, 0}, {8, 0}, {6, 28, 3.75, 2}}},
      {"barrier, maximize, infeasible: duals negated, no flip", true, false, -1,
       ZLV_STAT_INFEASIBLE,
       {{5, 2.5}, {-1, -2, -3, -4}, {7, -3, 1.5, 0}, {-2, -3}, {3, 7, 7.5, 2}}},
      {"barrier, scaled", true, true, 1, ZLV_STAT_OPTIMAL,
       {{1.25, 10}, {0.5, 0.5, 6, 4}, {14, -12, 0.75, 0}, {8, 0.75}, {6, 28, 3.75, 2}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    lp->data->objsen = c.objsen;
    lp->data->rowscale = c.scaled ? rowscale : nullptr;
    lp->data->colscale = c.scaled ? colscale : nullptr;
    lp_free_solution(lp);
    if (c.barrier) {
      barrier_solution(c.stat);
    } else {
      simplex_solution(c.stat);
    }
    expect_values(env(), lp, c.e);
  }
  EXPECT_EQ(errors.text, "");
}

// Values from a basis: nonbasic columns at their bounds (free ones at 0),
// superbasic structural and internal columns at their own values.
TEST_F(SolutionQueryTest, BasisValuesFromStatusesAndSuperbasics) {
  set_scaled();
  Solution *s = simplex_solution(ZLV_STAT_OPTIMAL);
  // The range column leaves the basis at its upper bound (4 stored); its
  // position takes column 1 once more.
  s->cstat[2] = COL_AT_UPPER;
  s->head[3] = 1;
  s->x_b[3] = 2.5;
  struct Case {
    int status;
    double x0;  // stored bound, unscaled by column factor 4
  } cases[] = {{COL_AT_LOWER, 1.0 / 4}, {COL_AT_UPPER, 5.0 / 4}, {COL_FREE, 0.0}};
  double x[2], slack[4];
  for (const Case &c : cases) {
    s->cstat[0] = c.status;
    ASSERT_EQ(ZLVgetx(env(), lp, x, 0, 1), 0);
    EXPECT_DOUBLE_EQ(x[0], c.x0) << c.status;
  }
  ASSERT_EQ(ZLVgetslack(env(), lp, slack, 2, 2), 0);
  EXPECT_DOUBLE_EQ(slack[0], 4 * 0.5);

  // Superbasics: column 0 at 3 and the 'G' slack column (no longer basic) at 6.
  ASSERT_EQ(sbuf_set(&s->psb, 0, 3.0), 0);
  ASSERT_EQ(sbuf_set(&s->psb, 4, 6.0), 0);
  s->head[2] = 1;
  ASSERT_EQ(ZLVgetx(env(), lp, x, 0, 1), 0);
  EXPECT_DOUBLE_EQ(x[0], 3.0 / 4);
  ASSERT_EQ(ZLVgetslack(env(), lp, slack, 0, 3), 0);
  EXPECT_DOUBLE_EQ(slack[1], -6.0 * 4);
  EXPECT_EQ(ZLVgetpsbcnt(env(), lp), 2);
}

TEST_F(SolutionQueryTest, SubrangesFillFromElementZero) {
  simplex_solution(ZLV_STAT_OPTIMAL);
  double out[4] = {kNone, kNone, kNone, kNone};
  ASSERT_EQ(ZLVgetslack(env(), lp, out, 1, 2), 0);
  EXPECT_EQ(out[0], -3);
  EXPECT_EQ(out[1], 1.5);
  EXPECT_EQ(out[2], kNone);
  ASSERT_EQ(ZLVgetax(env(), lp, out, 2, 3), 0);
  EXPECT_EQ(out[0], 7.5);
  EXPECT_EQ(out[1], 2);
  // A basic column reports 0, not the basic mark the simplex keeps.
  ASSERT_EQ(ZLVgetdj(env(), lp, out, 1, 1), 0);
  EXPECT_EQ(out[0], 0);
  // Outside the general form a column at its upper bound keeps its sign.
  lp->data->general = 0;
  ASSERT_EQ(ZLVgetdj(env(), lp, out, 0, 0), 0);
  EXPECT_EQ(out[0], 2);
  lp->data->general = 1;
  // begin > end: success, nothing written.
  out[0] = kNone;
  for (auto query : {ZLVgetx, ZLVgetpi, ZLVgetslack, ZLVgetax, ZLVgetdj}) {
    EXPECT_EQ(query(env(), lp, out, 1, 0), 0);
  }
  EXPECT_EQ(out[0], kNone);
  double objval = 0;
  EXPECT_EQ(ZLVgetobjval(env(), lp, &objval), 0);
  EXPECT_EQ(objval, 42.5);
  EXPECT_EQ(ZLVgetobjval(env(), lp, nullptr), 0);
  EXPECT_EQ(ZLVsolution(env(), lp, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(errors.text, "");
}

TEST_F(SolutionQueryTest, RangeErrorsPrintBothLinesThen1200) {
  simplex_solution(ZLV_STAT_OPTIMAL);
  double x[4];
  EXPECT_EQ(ZLVgetx(env(), lp, x, -1, 2), ZLV_ERR_INDEX_RANGE);
  const std::string &t = errors.text;
  const size_t low = t.find("ZLVgetx: 'begin' value -1 is less than 0");
  const size_t high = t.find("ZLVgetx: 'end' value 2 is greater than 1");
  const size_t code = t.find("1200");
  ASSERT_NE(low, std::string::npos) << t;
  ASSERT_NE(high, std::string::npos) << t;
  ASSERT_NE(code, std::string::npos) << t;
  EXPECT_LT(low, high);
  EXPECT_LT(high, code);
  errors.text.clear();
  EXPECT_EQ(ZLVgetpi(env(), lp, x, 0, 4), ZLV_ERR_INDEX_RANGE);
  EXPECT_NE(t.find("ZLVgetpi: 'end' value 4 is greater than 3"), std::string::npos) << t;
  EXPECT_EQ(t.find("'begin'"), std::string::npos) << t;
}

// The order of the checks: handles, null array, range, solution.
TEST_F(SolutionQueryTest, CheckOrderOfRangeQueries) {
  double x[4];
  EXPECT_EQ(ZLVgetx(nullptr, lp, x, 0, 1), ZLV_ERR_NO_ENVIRONMENT);
  EXPECT_EQ(ZLVgetx(env(), nullptr, x, 0, 1), ZLV_ERR_NO_PROBLEM);
  EXPECT_EQ(ZLVgetx(env(), lp, nullptr, 0, 1), ZLV_ERR_NULL_POINTER);  // no solution yet
  EXPECT_EQ(ZLVgetx(env(), lp, x, 0, 9), ZLV_ERR_INDEX_RANGE);
  EXPECT_EQ(ZLVgetx(env(), lp, x, 0, 1), ZLV_ERR_NO_SOLUTION);
  EXPECT_EQ(ZLVsolution(env(), lp, nullptr, nullptr, x, nullptr, nullptr, nullptr),
            ZLV_ERR_NO_SOLUTION);
  // A solution needs its basis word and a status.
  Solution *s = simplex_solution(0);
  EXPECT_EQ(ZLVgetax(env(), lp, x, 0, 1), ZLV_ERR_NO_SOLUTION);
  lp->solstat = ZLV_STAT_OPTIMAL;
  s->has_basis = 0;
  EXPECT_EQ(ZLVgetobjval(env(), lp, x), ZLV_ERR_NO_SOLUTION);
  s->has_basis = 1;
  EXPECT_EQ(ZLVgetx(env(), lp, x, 0, 1), 0);
}

// A vector the requested output needs is missing: ZLV_ERR_NULL_POINTER; outputs filled
// before stay filled.
TEST_F(SolutionQueryTest, MissingVectorsGive1004) {
  Solution *s = simplex_solution(ZLV_STAT_OPTIMAL);
  s->pi = nullptr;
  double x[2] = {kNone, kNone}, pi[4] = {kNone, kNone, kNone, kNone};
  int stat = 0;
  EXPECT_EQ(ZLVsolution(env(), lp, &stat, nullptr, x, pi, nullptr, nullptr),
            ZLV_ERR_NULL_POINTER);
  EXPECT_EQ(stat, ZLV_STAT_OPTIMAL);
  EXPECT_EQ(x[0], 5);
  EXPECT_EQ(pi[0], kNone);
  EXPECT_EQ(ZLVgetpi(env(), lp, pi, 0, 3), ZLV_ERR_NULL_POINTER);
  s->head = nullptr;
  EXPECT_EQ(ZLVgetx(env(), lp, x, 0, 1), ZLV_ERR_NULL_POINTER);
  EXPECT_EQ(ZLVgetslack(env(), lp, pi, 0, 3), ZLV_ERR_NULL_POINTER);
  s->dj = nullptr;
  EXPECT_EQ(ZLVgetdj(env(), lp, x, 0, 1), ZLV_ERR_NULL_POINTER);
  // A barrier slack vector with range columns needs the column values.
  s = barrier_solution(ZLV_STAT_OPTIMAL);
  s->x = nullptr;
  EXPECT_EQ(ZLVgetslack(env(), lp, pi, 0, 3), ZLV_ERR_NULL_POINTER);
}

TEST_F(SolutionQueryTest, MipActivitiesComeFromTheIntegerSolution) {
  simplex_solution(ZLV_STAT_OPTIMAL);
  lp->probtype = ZLV_PROB_MIP;
  double ax[4];
  EXPECT_EQ(ZLVgetax(env(), lp, ax, 0, 3), ZLV_ERR_NO_INT_SOLUTION);
  lp->probtype = ZLV_PROB_LP;
  // Printed once, by the integer query.
  const std::string &t = errors.text;
  EXPECT_NE(t.find("3017"), std::string::npos) << t;
  EXPECT_EQ(t.find("3017"), t.rfind("3017")) << t;
}

using CountQuery = int (*)(ZLVenv, ZLVlp);

TEST_F(SolutionQueryTest, Counters) {
  struct Case {
    const char *what;
    CountQuery query;
    int value;
    bool barrier_too;
  } cases[] = {
      {"method", ZLVgetmethod, kMethodDual, true},
      {"itcnt", ZLVgetitcnt, 11, true},
      {"phase1cnt", ZLVgetphase1cnt, 12, false},
      {"baritcnt", ZLVgetbaritcnt, 13, true},
      {"crossppush", ZLVgetcrossppushcnt, 14, true},
      {"crosspexch", ZLVgetcrosspexchcnt, 15, true},
      {"crossdpush", ZLVgetcrossdpushcnt, 16, true},
      {"crossdexch", ZLVgetcrossdexchcnt, 17, true},
  };
  for (const Case &c : cases) EXPECT_EQ(c.query(env(), lp), 0) << c.what;
  EXPECT_NE(errors.text.find("1217"), std::string::npos);
  EXPECT_EQ(ZLVgetstat(env(), lp), 0);

  Solution *s = simplex_solution(ZLV_STAT_UNBOUNDED);
  s->itcnt = 11;
  s->phase1cnt = 12;
  s->baritcnt = 13;
  s->crossppush = 14;
  s->crosspexch = 15;
  s->crossdpush = 16;
  s->crossdexch = 17;
  EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_UNBOUNDED);
  for (const Case &c : cases) EXPECT_EQ(c.query(env(), lp), c.value) << c.what;

  // Without the basis word only the method remains; a barrier solution has
  // no phase-1 count.
  s->has_basis = 0;
  for (const Case &c : cases) {
    EXPECT_EQ(c.query(env(), lp), c.query == ZLVgetmethod ? c.value : 0) << c.what;
  }
  s = new_solution(kMethodBarrier, ZLV_STAT_OPTIMAL);
  s->itcnt = 11;
  errors.text.clear();
  EXPECT_EQ(ZLVgetitcnt(env(), lp), 11);
  EXPECT_EQ(ZLVgetphase1cnt(env(), lp), 0);
  EXPECT_NE(errors.text.find("1217"), std::string::npos);
  EXPECT_EQ(ZLVgetmethod(nullptr, lp), 0);
  EXPECT_EQ(ZLVgetstat(env(), nullptr), 0);
}

TEST_F(SolutionQueryTest, SuperbasicCounts) {
  Solution *s = simplex_solution(ZLV_STAT_OPTIMAL);
  EXPECT_EQ(ZLVgetpsbcnt(env(), lp), 0);
  EXPECT_EQ(ZLVgetdsbcnt(env(), lp), 0);
  EXPECT_NE(errors.text.find("1255"), std::string::npos);
  ASSERT_EQ(sbuf_set(&s->psb, 1, 2.0), 0);
  ASSERT_EQ(sbuf_set(&s->dsb, 0, 1.0), 0);
  ASSERT_EQ(sbuf_set(&s->dsb, 3, 1.0), 0);
  EXPECT_EQ(ZLVgetpsbcnt(env(), lp), 1);
  EXPECT_EQ(ZLVgetdsbcnt(env(), lp), 2);
}

TEST_F(SolutionQueryTest, DivergingVariable) {
  int i = 0, j = 0;
  EXPECT_EQ(ZLVgetijdiv(env(), lp, &i, &j), ZLV_ERR_NO_SOLUTION);
  EXPECT_EQ(i, -1);
  EXPECT_EQ(j, -1);
  Solution *s = simplex_solution(ZLV_STAT_OPTIMAL);
  i = j = 0;
  EXPECT_EQ(ZLVgetijdiv(env(), lp, &i, &j), ZLV_ERR_UNBOUNDED_SOLUTION_REQUIRED);
  EXPECT_EQ(i, -1);
  EXPECT_EQ(j, -1);
  lp->solstat = ZLV_STAT_UNBOUNDED;
  EXPECT_EQ(ZLVgetijdiv(env(), lp, &i, nullptr), ZLV_ERR_NULL_POINTER);
  struct Case {
    int rayvar, row, col;
  } cases[] = {{1, -1, 1}, {2, 2, -1}, {3, 0, -1}, {4, 1, -1}};
  for (const Case &c : cases) {
    s->rayvar = c.rayvar;
    ASSERT_EQ(ZLVgetijdiv(env(), lp, &i, &j), 0) << c.rayvar;
    EXPECT_EQ(i, c.row) << c.rayvar;
    EXPECT_EQ(j, c.col) << c.rayvar;
  }
}

// Texts of every status, in code order: 1-20, 32-43, 101-117.
const char *const kTexts[] = {
    "optimal", "infeasible", "unbounded", "objective limit exceeded",
    "iteration limit exceeded, feasible", "iteration limit exceeded, infeasible",
    "time limit exceeded, feasible", "time limit exceeded, infeasible",
    "non-optimal, feasible", "non-optimal, infeasible", "optimal with unscaled infeasibilities",
    "aborted, feasible", "aborted, infeasible", "aborted, dual infeasible",
    "aborted, primal infeasible", "aborted, primal-dual infeasible",
    "aborted, primal and dual feasible", "aborted crossover", "unbounded or infeasible",
    "user pivot used",
    "primal infeasible", "dual infeasible", "primal-dual infeasible",
    "primal objective limit exceeded", "dual objective limit exceeded",
    "optimal face unbounded", "nonoptimal, feasible", "nonoptimal, primal infeasible",
    "nonoptimal, dual infeasible", "nonoptimal, primal-dual infeasible",
    "numerical errors encountered", "inconsistent constraints",
    "integer optimal solution", "integer optimal, tolerance", "integer infeasible",
    "solution limit exceeded, integer feasible", "node limit exceeded, integer feasible",
    "node limit exceeded, no integer solution", "time limit exceeded, integer feasible",
    "time limit exceeded, no integer solution", "error termination, integer feasible",
    "error termination, no integer solution", "memory limit exceeded, integer feasible",
    "memory limit exceeded, no integer solution", "aborted, integer feasible",
    "aborted, no integer solution", "integer optimal with unscaled infeasibilities",
    "error termination, integer feasible, no tree",
    "error termination, no integer solution, no tree"};

TEST(StatusString, EveryCodeAndUnknownOnes) {
  std::vector<int> codes;
  for (int c = 1; c <= 20; ++c) codes.push_back(c);
  for (int c = 32; c <= 43; ++c) codes.push_back(c);
  for (int c = 101; c <= 117; ++c) codes.push_back(c);
  ASSERT_EQ(codes.size(), sizeof kTexts / sizeof kTexts[0]);
  char buffer[48];
  for (size_t k = 0; k < codes.size(); ++k) {
    EXPECT_EQ(ZLVgetstatstring(nullptr, codes[k], buffer), buffer) << codes[k];
    EXPECT_STREQ(buffer, kTexts[k]) << codes[k];
  }
  for (int code : {0, 21, 31, 44, 100, 118, -1}) {
    std::strcpy(buffer, "x");
    EXPECT_EQ(ZLVgetstatstring(nullptr, code, buffer), nullptr) << code;
    EXPECT_STREQ(buffer, "Unknown status value") << code;
  }
  EXPECT_EQ(ZLVgetstatstring(nullptr, ZLV_STAT_OPTIMAL, nullptr), nullptr);
}

}  // namespace
