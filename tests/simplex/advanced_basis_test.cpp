// Starting basis from the caller's statuses: the factorization settings of
// exact and inexact starts, statuses that the bounds do not allow, primal
// superbasics from start values, and a warm start through the public API.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "env/sparsebuf.h"
#include "factor/lu.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/common/crash.h"
#include "column_arrays.h"
#include "test_support.h"
#include "zolva.h"

namespace {

constexpr double kInf = ZLV_INFBOUND;

struct AdvancedBasisTest : ::testing::Test {
  EnvFixture fx;
  ZLVlp lp = nullptr;

  ZLVenv env() { return fx.env; }
  int *cstat() { return lp->solution->cstat; }
  int *head() { return lp->solution->head; }
  int m() { return lp->data->nrows; }

  void SetUp() override { ZLVsetintparam(env(), ZLV_PARAM_SCREEN_OUTPUT, 0); }
  void TearDown() override {
    if (lp) ZLVfreeprob(env(), &lp);
  }

  // Rows of the given senses (rhs 1), columns with bounds, zero costs.
  void load(const std::string &sense, const std::vector<ColumnEntries> &cols, std::vector<double> lb,
            std::vector<double> ub, int method) {
    if (lp) ZLVfreeprob(env(), &lp);
    const int n = static_cast<int>(cols.size());
    const int rows = static_cast<int>(sense.size());
    std::vector<double> rhs(rows, 1.0), obj(n, 0.0);
    ColumnArrays a(cols);
    int status = 0;
    lp = ZLVcreateprob(env(), &status, "advanced");
    ASSERT_NE(lp, nullptr);
    ASSERT_EQ(ZLVcopylp(env(), lp, n, rows, 1, obj.data(), rhs.data(), sense.data(),
                        a.beg.data(), a.cnt.data(), a.ind.data(), a.val.data(), lb.data(),
                        ub.data(), nullptr),
              0);
    ASSERT_EQ(lp_simplex_state_init(lp, 10, 0.01), 0);
    ASSERT_EQ(lp_solution_init(lp, method), 0);
    std::fill(lp->splx->colmark, lp->splx->colmark + lp->data->ncols_slk, 0);
  }

  // One basic column per row, no other basic column, and a basis that
  // factors without repair.
  void expect_complete_basis() {
    std::set<int> in_head;
    for (int p = 0; p < m(); ++p) {
      EXPECT_EQ(cstat()[head()[p]], COL_BASIC) << "head " << p;
      in_head.insert(head()[p]);
    }
    EXPECT_EQ(static_cast<int>(in_head.size()), m());
    int basic = 0;
    for (int j = 0; j < lp->data->ncols_next; ++j) basic += cstat()[j] == COL_BASIC;
    EXPECT_EQ(basic, m());
    double threshold = 0.01;
    EXPECT_EQ(lu_refactor_repair(env(), lp, &threshold, 1e-9, 0, nullptr), 0);
  }
};

// Exactly m basic columns named: the settings stay.  Any other start (one
// basic column too many, too few, or an exact start whose basis is singular)
// is factored with Markowitz threshold at least 0.1 and pivot tolerance at
// least 0.001; every start ends as a complete, nonsingular basis.
TEST_F(AdvancedBasisTest, SettingsFollowExactnessOfStart) {
  const struct {
    const char *name;
    std::vector<int> colstat, rowstat;
    bool raised;
  } cases[] = {
      {"exact", {1, 1, 0}, {0, 0}, false},
      {"one too many", {1, 1, 1}, {0, 0}, true},
      {"too few", {0, 0, 0}, {1, 0}, true},
      {"exact but singular", {1, 0, 1}, {0, 0}, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // Column 2 is twice column 0.
    load("LL", {{{0, 1.0}, {1, 1.0}}, {{0, 1.0}, {1, -1.0}}, {{0, 2.0}, {1, 2.0}}}, {0, 0, 0},
         {10, 10, kInf}, kMethodDual);
    ASSERT_EQ(ZLVcopybase(env(), lp, c.colstat.data(), c.rowstat.data()), 0);
    double threshold = 0.01, tol = 1e-8;
    ASSERT_EQ(advanced_basis_load_tol(env(), lp, cstat(), head(), &threshold, &tol), 0);
    expect_complete_basis();
    if (c.raised) {
      EXPECT_GE(threshold, 0.1);
      EXPECT_DOUBLE_EQ(tol, 1e-3);
    } else {
      EXPECT_DOUBLE_EQ(threshold, 0.01);
      EXPECT_DOUBLE_EQ(tol, 1e-8);
      EXPECT_EQ(head()[0], 0);
      EXPECT_EQ(head()[1], 1);
    }
    if (std::string(c.name) == "one too many") {
      EXPECT_NE(cstat()[2], COL_BASIC);
    }
  }
}

// A start status is taken only when the bound it names is finite; otherwise
// the column keeps its default status.
TEST_F(AdvancedBasisTest, StartStatusNeedsFiniteBound) {
  const struct {
    double lb, ub;
    int start, expect;
  } cols[] = {
      {0, kInf, COL_AT_UPPER, COL_AT_LOWER},  // no upper bound: default
      {0, 5, COL_AT_UPPER, COL_AT_UPPER},
      {-kInf, 5, COL_AT_LOWER, COL_AT_UPPER},  // no lower bound: default
      {-3, 3, COL_AT_LOWER, COL_AT_LOWER},     // default would be the upper bound
      {-kInf, kInf, COL_AT_LOWER, COL_FREE},
      {0, kInf, COL_FREE, COL_AT_LOWER},  // bounded columns are not free
  };
  std::vector<ColumnEntries> columns;
  std::vector<double> lb, ub;
  std::vector<int> colstat;
  for (const auto &c : cols) {
    columns.push_back({{0, 1.0}});
    lb.push_back(c.lb);
    ub.push_back(c.ub);
    colstat.push_back(c.start);
  }
  load("LL", columns, lb, ub, kMethodDual);
  const int rowstat[] = {1, 1};
  ASSERT_EQ(ZLVcopybase(env(), lp, colstat.data(), rowstat), 0);
  ASSERT_EQ(advanced_basis_load(env(), lp, cstat(), head()), 0);
  expect_complete_basis();
  for (size_t j = 0; j < std::size(cols); ++j) EXPECT_EQ(cstat()[j], cols[j].expect) << "col " << j;
}

// Columns basic in the start that find no room in the basis: for a primal
// run their start values decide, and those strictly inside their bounds
// become superbasics with the start value (clipped to 1e17); for a dual run
// they take their default status and no list is built.
TEST_F(AdvancedBasisTest, DisplacedBasicColumnsBecomeSuperbasic) {
  const double x[] = {0.5, 0.25, 2.5, 1e18, 0.0, 10.0};
  const struct {
    int method;
    std::vector<int> expect;
    std::vector<std::pair<int, double>> list;
  } cases[] = {
      {kMethodPrimal, {1, 1, 3, 3, 0, 2}, {{2, 2.5}, {3, 1e17}}},
      {kMethodDual, {1, 1, 0, 0, 0, 0}, {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.method);
    load("LL",
         {{{0, 1.0}, {1, 1.0}}, {{0, 1.0}, {1, -1.0}}, {{0, 1.0}}, {{1, 1.0}}, {{0, 1.0}},
          {{1, 1.0}}},
         {0, 0, 0, 0, 0, 0}, {10, 10, 10, kInf, 10, 10}, c.method);
    const int colstat[] = {1, 1, 1, 1, 1, 1}, rowstat[] = {0, 0};
    ASSERT_EQ(ZLVcopystart(env(), lp, colstat, rowstat, x, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(advanced_basis_load(env(), lp, cstat(), head()), 0);
    expect_complete_basis();
    for (int j = 0; j < 6; ++j) EXPECT_EQ(cstat()[j], c.expect[j]) << "col " << j;
    const SparseBuffer &psb = lp->solution->psb;
    ASSERT_EQ(psb.length, static_cast<int>(c.list.size()));
    for (auto [j, v] : c.list) {
      const int p = sbuf_find(&psb, j);
      ASSERT_GE(p, 0) << "col " << j;
      EXPECT_DOUBLE_EQ(psb.values[p], v);
    }
  }
}

// An equality row's added slack that the completion drops (column 0 covers
// the row) stays nonbasic at 0: the row gets no second, superbasic slack
// carrying its start residual.
TEST_F(AdvancedBasisTest, DroppedAddedSlackIsNotSuperbasic) {
  load("ELL", {{{0, 1.0}}, {{1, 1.0}, {2, 1.0}}}, {0, 0}, {10, 10}, kMethodPrimal);
  const int colstat[] = {1, 0}, rowstat[] = {1, 0, 0};
  const double x[] = {0.5, 0.0};
  ASSERT_EQ(ZLVcopystart(env(), lp, colstat, rowstat, x, nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(advanced_basis_load(env(), lp, cstat(), head()), 0);
  expect_complete_basis();
  const ProblemData *d = lp->data;
  for (int j = d->ncols_slk; j < d->ncols_next; ++j) EXPECT_NE(cstat()[j], COL_FREE) << j;
  const SparseBuffer &psb = lp->solution->psb;
  for (int k = 0; k < psb.length; ++k) EXPECT_LT(psb.indices[k], d->ncols_slk);
}

// The optimal basis of one solve, installed on a fresh copy of the problem,
// is optimal at once: the second solve needs no iteration.
TEST_F(AdvancedBasisTest, WarmStartNeedsNoIteration) {
  // min -x - 2y - 3z + w  s.t.  x + y + z <= 10,  x - y >= -2,  y + 2z + w = 6,
  // 2 <= x + z <= 8;  x <= 4, y <= 5.
  double obj[] = {-1, -2, -3, 1}, rhs[] = {10, -2, 6, 2}, rng[] = {0, 0, 0, 6},
         lb[] = {0, 0, 0, 0}, ub[] = {4, 5, kInf, kInf}, val[] = {1, 1, 1, 1, -1, 1, 1, 2, 1, 1};
  char sense[] = "LGER";
  int beg[] = {0, 3, 6, 8}, cnt[] = {3, 3, 2, 1}, ind[] = {0, 1, 3, 0, 1, 2, 0, 2, 3, 2};
  auto make = [&](ZLVlp *p) {
    int status = 0;
    *p = ZLVcreateprob(env(), &status, "warm");
    ASSERT_NE(*p, nullptr);
    ASSERT_EQ(ZLVcopylp(env(), *p, 4, 4, 1, obj, rhs, sense, beg, cnt, ind, val, lb, ub, rng),
              0);
  };
  // The model as given: presolve would leave the last run nothing to do.
  ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 0);
  make(&lp);
  ASSERT_EQ(ZLVdualopt(env(), lp), 0);
  ASSERT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
  EXPECT_GT(ZLVgetitcnt(env(), lp), 0);
  double first = 0.0;
  ASSERT_EQ(ZLVgetobjval(env(), lp, &first), 0);
  int cs[4], rs[4];
  ASSERT_EQ(ZLVgetbase(env(), lp, cs, rs), 0);

  ZLVlp warm = nullptr;
  make(&warm);
  ASSERT_EQ(ZLVcopybase(env(), warm, cs, rs), 0);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_ADVANCED_START, 1), 0);
  EXPECT_EQ(ZLVdualopt(env(), warm), 0);
  EXPECT_EQ(ZLVgetstat(env(), warm), ZLV_STAT_OPTIMAL);
  EXPECT_EQ(ZLVgetitcnt(env(), warm), 0);
  double second = 0.0;
  EXPECT_EQ(ZLVgetobjval(env(), warm, &second), 0);
  EXPECT_NEAR(second, first, 1e-9);
  int cs2[4], rs2[4];
  EXPECT_EQ(ZLVgetbase(env(), warm, cs2, rs2), 0);
  EXPECT_EQ(std::vector<int>(cs2, cs2 + 4), std::vector<int>(cs, cs + 4));
  EXPECT_EQ(std::vector<int>(rs2, rs2 + 4), std::vector<int>(rs, rs + 4));
  ZLVfreeprob(env(), &warm);
}

// A singular start repaired on a ranged row: the row's range column enters
// for the unpivoted row, so its value (the row's slack) survives the solve
// whatever status the start gave the row.
TEST_F(AdvancedBasisTest, RepairedRangedRowKeepsItsSlack) {
  // min x  s.t.  -1 <= 0 (an empty 'R' row, rhs -1, range 1);  0 <= x <= 1,
  // x empty.  The start names the empty column basic: singular.
  double obj[] = {1}, rhs[] = {-1}, rng[] = {1}, lb[] = {0}, ub[] = {1}, val[] = {0};
  int beg[] = {0}, cnt[] = {0}, ind[] = {0};
  char sense[] = "R";
  for (int rowstat : {COL_AT_LOWER, COL_AT_UPPER}) {
    SCOPED_TRACE(rowstat);
    int status = 0;
    lp = ZLVcreateprob(env(), &status, "range");
    ASSERT_EQ(ZLVcopylp(env(), lp, 1, 1, 1, obj, rhs, sense, beg, cnt, ind, val, lb, ub, rng), 0);
    const int cs[] = {COL_BASIC}, rs[] = {rowstat};
    ASSERT_EQ(ZLVcopybase(env(), lp, cs, rs), 0);
    ASSERT_EQ(ZLVlpopt(env(), lp), 0);
    EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
    double objval = -1, slack = -1, ax = -1;
    EXPECT_EQ(ZLVgetobjval(env(), lp, &objval), 0);
    EXPECT_EQ(ZLVgetslack(env(), lp, &slack, 0, 0), 0);
    EXPECT_EQ(ZLVgetax(env(), lp, &ax, 0, 0), 0);
    EXPECT_EQ(objval, 0.0);
    EXPECT_NEAR(slack, 1.0, 1e-12);
    EXPECT_NEAR(ax, 0.0, 1e-12);
    ZLVfreeprob(env(), &lp);
  }
}

}  // namespace
