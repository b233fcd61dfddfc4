// Changing coefficients, objective, right-hand sides, ranges and senses:
// argument errors, the effect of each change through the queries (also on a
// scaled problem), what each change keeps of a solved problem, the start
// upkeep, pending items, and re-solving after a change.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "factor/lu.h"
#include "problem/cache.h"
#include "problem/change.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "problem/valid.h"
#include "simplex/common/scaling.h"
#include "test_support.h"
#include "zolva.h"

namespace {

// min -x - y - z,  r0: x + 2y <= 4,  r1: 3x + y + z <= 6,  x, y >= 0, 0 <= z <= 1
// (column z has no entry in r0).  Optimum x = 1.2, y = 1.4, z = 1, value -3.6.
struct Model {
  double obj[3] = {-1, -1, -1}, rhs[2] = {4, 6}, lb[3] = {0, 0, 0};
  double ub[3] = {ZLV_INFBOUND, ZLV_INFBOUND, 1};
  double val[5] = {1, 3, 2, 1, 1};
  int beg[3] = {0, 2, 4}, cnt[3] = {2, 2, 1}, ind[5] = {0, 1, 0, 1, 1};
  char sense[2] = {'L', 'L'};
  double *rng = nullptr;

  ZLVlp load(ZLVenv env, int objsen = 1) {
    int st = 0;
    ZLVlp lp = ZLVcreateprob(env, &st, "chg");
    EXPECT_EQ(ZLVcopylp(env, lp, 3, 2, objsen, obj, rhs, sense, beg, cnt, ind, val, lb, ub, rng), 0);
    return lp;
  }
};

double coef(ZLVenv env, ZLVlp lp, int i, int j) {
  double v = -99.0;
  EXPECT_EQ(ZLVgetcoef(env, lp, i, j, &v), 0);
  return v;
}

bool factor_kept(ZLVlp lp) { return lp->lu && lp->lu->valid && lp->solution && lp->solution->has_basis; }

struct ChangeTest : ::testing::Test {
  EnvFixture fx;
  MessageCollector errors;
  Model mdl;
  ZLVlp lp = nullptr;
  ZLVenv env() { return fx.env; }
  void SetUp() override { errors.listen(env(), MessageCollector::kError); }
  void TearDown() override { ZLVfreeprob(env(), &lp); }
};

// ---- Argument errors ----------------------------------------------------------------------

TEST_F(ChangeTest, ArgumentErrorsChangeNothing) {
  lp = mdl.load(env());
  int one[] = {0}, bad_col[] = {3}, bad_row[] = {2}, neg[] = {-1};
  int rows3[] = {0, -1, 1}, cols3[] = {0, 0, 1}, dup_rows[] = {0, 1, 0}, dup_cols[] = {2, 2, 2};
  double v1[] = {9.0}, v3[] = {9.0, 9.0, 9.0};
  char X[] = "X", L[] = "L";
  const std::vector<ApiCall> cases = {
      {"coef env", 0, [&] { return ZLVchgcoef(nullptr, lp, 0, 0, 9); }, 1002},
      {"coef lp", 0, [&] { return ZLVchgcoef(env(), nullptr, 0, 0, 9); }, 1009},
      {"coef row below -1", 0, [&] { return ZLVchgcoef(env(), lp, -2, 0, 9); }, 1200},
      {"coef row past end", 0, [&] { return ZLVchgcoef(env(), lp, 2, 0, 9); }, 1200},
      {"coef col below -2", 0, [&] { return ZLVchgcoef(env(), lp, 0, -3, 9); }, 1200},
      {"coef col past end", 0, [&] { return ZLVchgcoef(env(), lp, 0, 3, 9); }, 1200},
      {"coef rhs of obj", 0, [&] { return ZLVchgcoef(env(), lp, -1, -1, 9); }, 1211},
      {"coef range of obj", 0, [&] { return ZLVchgcoef(env(), lp, -1, -2, 9); }, 1211},
      {"list count", 0, [&] { return ZLVchgcoeflist(env(), lp, -1, one, one, v1); }, 1003},
      {"list null", 0, [&] { return ZLVchgcoeflist(env(), lp, 1, one, one, nullptr); }, 1004},
      {"list row -1 of three", 0, [&] { return ZLVchgcoeflist(env(), lp, 3, rows3, cols3, v3); }, 1203},
      {"list duplicate", 0, [&] { return ZLVchgcoeflist(env(), lp, 3, dup_rows, dup_cols, v3); }, 1222},
      {"list single bad", 0, [&] { return ZLVchgcoeflist(env(), lp, 1, one, bad_col, v1); }, 1200},
      {"obj count", 0, [&] { return ZLVchgobj(env(), lp, -1, one, v1); }, 1003},
      {"obj null", 0, [&] { return ZLVchgobj(env(), lp, 1, nullptr, v1); }, 1004},
      {"obj index, always", 0, [&] { return ZLVchgobj(env(), lp, 1, bad_col, v1); }, 1201},
      {"obj index, checked", 1, [&] { return ZLVchgobj(env(), lp, 1, neg, v1); }, 1201},
      {"rhs index", 0, [&] { return ZLVchgrhs(env(), lp, 1, bad_row, v1); }, 1203},
      {"rngval index", 0, [&] { return ZLVchgrngval(env(), lp, 1, neg, v1); }, 1203},
      {"sense index", 0, [&] { return ZLVchgsense(env(), lp, 1, bad_row, L); }, 1203},
      {"sense letter, checked", 1, [&] { return ZLVchgsense(env(), lp, 1, one, X); }, 1215},
      {"sense letter, always", 0, [&] { return ZLVchgsense(env(), lp, 1, one, X); }, 1215},
      {"objsen, checked", 1, [&] { return ZLVchgobjsen(env(), lp, 0); }, 1003},
  };
  for (const ApiCall &c : cases) {
    SCOPED_TRACE(c.what);
    ZLVsetintparam(env(), ZLV_PARAM_DATA_CHECK, c.data_check);
    EXPECT_EQ(c.call(), c.expected);
  }
  ZLVsetintparam(env(), ZLV_PARAM_DATA_CHECK, 0);
  // Nothing changed: the model reads back as loaded.
  EXPECT_EQ(coef(env(), lp, 0, 0), 1.0);
  EXPECT_EQ(coef(env(), lp, 0, 2), 0.0);
  double obj[3];
  ZLVgetobj(env(), lp, obj, 0, 2);
  EXPECT_EQ(obj[0], -1.0);
  EXPECT_EQ(ZLVgetobjsen(env(), lp), 1);
  EXPECT_NE(errors.text.find("Row index -1 out of range"), std::string::npos);
  // A derived problem is refused; with the check off objective sense 0 means minimize.
  lp->probtype = ZLV_PROB_RELAXED_MIP;
  EXPECT_EQ(ZLVchgobjsen(env(), lp, -1), ZLV_ERR_NOT_SINGLE_PROBLEM);
  lp->probtype = ZLV_PROB_LP;
  ASSERT_EQ(ZLVchgobjsen(env(), lp, -1), 0);
  ASSERT_EQ(ZLVchgobjsen(env(), lp, 0), 0);
  EXPECT_EQ(ZLVgetobjsen(env(), lp), 1);
}

TEST_F(ChangeTest, CallerArraysWithoutRangeValuesRefuseRanges) {
  double obj[] = {1}, rhs[] = {1}, lb[] = {0}, ub[] = {1}, val[] = {1, 0};
  int beg[] = {0, 0}, cnt[] = {1, 0}, ind[] = {0, 0};
  char sense[] = {'L', 'L'};
  lp = ZLVloadlp(env(), "c", 1, 1, 1, obj, rhs, sense, beg, cnt, ind, val, lb, ub, nullptr, 2, 2, 2);
  ASSERT_NE(lp, nullptr);
  int row[] = {0};
  double r[] = {2.0};
  char R[] = "R";
  EXPECT_EQ(ZLVchgrngval(env(), lp, 1, row, r), ZLV_ERR_NO_RANGE_VALUES);
  EXPECT_EQ(ZLVchgsense(env(), lp, 1, row, R), ZLV_ERR_NO_RANGE_VALUES);
  EXPECT_EQ(ZLVchgcoef(env(), lp, 0, -2, 2.0), ZLV_ERR_NO_RANGE_VALUES);
  char s[1];
  ZLVgetsense(env(), lp, s, 0, 0);
  EXPECT_EQ(s[0], 'L');
}

// ---- Effects through the queries ------------------------------------------------------------

TEST_F(ChangeTest, EachChangeReadsBackOnPlainAndScaledProblems) {
  for (bool scaled : {false, true}) {
    SCOPED_TRACE(scaled ? "scaled" : "plain");
    mdl.val[0] = 2000.0;  // spread enough to be worth scaling
    mdl.val[3] = 0.001;
    lp = mdl.load(env());
    if (scaled) {
      scale_set_mode(env(), lp, 0);
      ASSERT_TRUE(lp_is_scaled(lp));
    }
    int j1[] = {1}, i1[] = {1};
    double v[] = {-7.5};
    ASSERT_EQ(ZLVchgcoef(env(), lp, -1, 2, 3.25), 0);
    ASSERT_EQ(ZLVchgobj(env(), lp, 1, j1, v), 0);
    ASSERT_EQ(ZLVchgcoef(env(), lp, 0, -1, 5.5), 0);
    ASSERT_EQ(ZLVchgrhs(env(), lp, 1, i1, v), 0);
    ASSERT_EQ(ZLVchgcoef(env(), lp, 1, 0, 0.75), 0);  // existing entry
    ASSERT_EQ(ZLVchgcoef(env(), lp, 0, 2, 4.5), 0);   // new entry, through the cache
    double obj[3], rhs[2];
    ZLVgetobj(env(), lp, obj, 0, 2);
    ZLVgetrhs(env(), lp, rhs, 0, 1);
    EXPECT_DOUBLE_EQ(obj[2], 3.25);
    EXPECT_DOUBLE_EQ(obj[1], -7.5);
    EXPECT_DOUBLE_EQ(rhs[0], 5.5);
    EXPECT_DOUBLE_EQ(rhs[1], -7.5);
    EXPECT_DOUBLE_EQ(coef(env(), lp, 1, 0), 0.75);
    EXPECT_DOUBLE_EQ(coef(env(), lp, 0, 2), 4.5);
    EXPECT_DOUBLE_EQ(coef(env(), lp, 0, 0), 2000.0);
    if (scaled) {
      const ProblemData *d = lp->data;
      EXPECT_EQ(d->obj[2], 3.25 / d->colscale[2]);
      EXPECT_EQ(d->rhs[0], 5.5 / d->rowscale[0]);
    }
    // A range on an 'R' row: the value is kept unscaled, the range column's
    // bound scaled; the query gives the caller's value.
    int i0[] = {0};
    char R[] = "R";
    ASSERT_EQ(ZLVchgsense(env(), lp, 1, i0, R), 0);
    ASSERT_EQ(ZLVchgcoef(env(), lp, 0, -2, 3.0), 0);
    double rng = 0.0, ub = 0.0;
    ZLVgetrngval(env(), lp, &rng, 0, 0);
    EXPECT_EQ(rng, 3.0);
    const ProblemData *d = lp->data;
    ASSERT_EQ(d->ncols_rng, 4);
    ub = scaled ? d->ub[3] / d->colscale[3] : d->ub[3];
    EXPECT_DOUBLE_EQ(ub, 3.0);
    ZLVfreeprob(env(), &lp);
    mdl = Model{};
  }
}

TEST_F(ChangeTest, ZeroRemovesAnEntryAndMissingZerosStoreNothing) {
  lp = mdl.load(env());
  ASSERT_EQ(ZLVchgcoef(env(), lp, 0, 1, 0.0), 0);
  EXPECT_EQ(ZLVgetnumnz(env(), lp), 4);
  EXPECT_EQ(coef(env(), lp, 0, 1), 0.0);
  EXPECT_EQ(coef(env(), lp, 1, 1), 1.0);  // the later entry moved down
  ASSERT_EQ(ZLVchgcoef(env(), lp, 0, 2, 0.0), 0);
  EXPECT_EQ(lp->data->cache->nnz, 0);
  EXPECT_EQ(ZLVgetnumnz(env(), lp), 4);
  // With nonzeros pending, a zero goes to the cache and cancels the pending one.
  ASSERT_EQ(ZLVchgcoef(env(), lp, 0, 1, 8.0), 0);
  ASSERT_EQ(lp->data->cache->nnz, 1);
  ASSERT_EQ(ZLVchgcoef(env(), lp, 0, 1, 0.0), 0);
  EXPECT_EQ(lp->data->cache->nnz, 2);
  EXPECT_EQ(coef(env(), lp, 0, 1), 0.0);
  EXPECT_EQ(ZLVgetnumnz(env(), lp), 4);
}

TEST_F(ChangeTest, CoefficientListsChangeStoredEntriesAndCacheNewOnes) {
  lp = mdl.load(env());
  solve_to_optimum(env(), lp);
  // Mixed list: stored entries change (a zero drops one), new ones are added.
  int rows[] = {0, 1, 0, 1}, cols[] = {0, 0, 2, 1};
  double vals[] = {5.0, 1e-14, 6.0, 0.0};
  ASSERT_EQ(ZLVchgcoeflist(env(), lp, 4, rows, cols, vals), 0);
  EXPECT_FALSE(factor_kept(lp));
  EXPECT_EQ(coef(env(), lp, 0, 0), 5.0);
  EXPECT_EQ(coef(env(), lp, 1, 0), 0.0);
  EXPECT_EQ(coef(env(), lp, 0, 2), 6.0);
  EXPECT_EQ(coef(env(), lp, 1, 1), 0.0);
  EXPECT_EQ(ZLVgetnumnz(env(), lp), 4);  // (0,0) (0,1) (0,2) (1,2)
}

// A zero in a list cancels an entry of a pending column, as ZLVchgcoef
// does (a ranged row keeps the added column in the cache).
TEST_F(ChangeTest, AListZeroCancelsAPendingEntry) {
  double rng[] = {2.0, 0.0};
  mdl.rng = rng;
  mdl.sense[0] = 'R';
  lp = mdl.load(env());
  int cbeg[] = {0}, cind[] = {0};
  double cval[] = {7.0};
  ASSERT_EQ(ZLVaddcols(env(), lp, 1, 1, nullptr, cbeg, cind, cval, nullptr, nullptr, nullptr), 0);
  ASSERT_FALSE(ZLVEgetCache(lp)->empty);
  int rows[] = {0, 1, 0}, cols[] = {0, 1, 3};
  double vals[] = {2.0, 3.0, 0.0};
  ASSERT_EQ(ZLVchgcoeflist(env(), lp, 3, rows, cols, vals), 0);
  EXPECT_EQ(coef(env(), lp, 0, 3), 0.0);
  EXPECT_EQ(coef(env(), lp, 0, 0), 2.0);
}

TEST_F(ChangeTest, AListOfOnlyNewEntriesRaisesNoChangeKind) {
  lp = mdl.load(env());
  solve_to_optimum(env(), lp);
  int rows[] = {0, 0, 0}, cols[] = {2, 2, 2};
  double vals[] = {1.0, 2.0, 3.0};
  // (A column naming one row three times is a duplicate.)
  EXPECT_EQ(ZLVchgcoeflist(env(), lp, 3, rows, cols, vals), ZLV_ERR_DUPLICATE_ENTRY);
  // Three new entries in three new places: a model with one more column.
  double o[] = {0.0};
  ASSERT_EQ(ZLVnewcols(env(), lp, 1, o, nullptr, nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(ZLVgetnumcols(env(), lp), 4);
  solve_to_optimum(env(), lp);
  int r3[] = {0, 1, 0}, c3[] = {2, 3, 3};
  ASSERT_EQ(ZLVchgcoeflist(env(), lp, 3, r3, c3, vals), 0);
  EXPECT_TRUE(factor_kept(lp));
  EXPECT_TRUE(lp->solution->valid);
  EXPECT_EQ(coef(env(), lp, 0, 2), 1.0);
  EXPECT_EQ(coef(env(), lp, 1, 3), 2.0);
  EXPECT_EQ(coef(env(), lp, 0, 3), 3.0);
  // One or two entries take the single path, special indices included.
  int ro[] = {-1}, co[] = {0};
  double vo[] = {-4.0};
  ASSERT_EQ(ZLVchgcoeflist(env(), lp, 1, ro, co, vo), 0);
  double obj = 0.0;
  ZLVgetobj(env(), lp, &obj, 0, 0);
  EXPECT_EQ(obj, -4.0);
}

// ---- What a change keeps of a solved problem ---------------------------------------------------

TEST_F(ChangeTest, EachChangeKeepsOrDropsTheFactorByItsKind) {
  struct Case {
    const char *what;
    std::function<int(ZLVenv, ZLVlp)> change;
    bool factor;    // factor and basis kept
    bool solution;  // solution still marked valid
  };
  int i0[] = {0};
  double v[] = {3.0};
  char G[] = "G";
  const std::vector<Case> cases = {
      {"objective coef", [](ZLVenv e, ZLVlp p) { return ZLVchgcoef(e, p, -1, 0, -2.0); }, true, false},
      {"objective list", [&](ZLVenv e, ZLVlp p) { return ZLVchgobj(e, p, 1, i0, v); }, true, false},
      {"rhs coef", [](ZLVenv e, ZLVlp p) { return ZLVchgcoef(e, p, 0, -1, 5.0); }, true, true},
      {"rhs list", [&](ZLVenv e, ZLVlp p) { return ZLVchgrhs(e, p, 1, i0, v); }, true, true},
      {"objective sense", [](ZLVenv e, ZLVlp p) { return ZLVchgobjsen(e, p, -1); }, true, false},
      {"entry of a nonbasic column", [](ZLVenv e, ZLVlp p) { return ZLVchgcoef(e, p, 1, 2, 0.5); }, true, true},
      {"entry of a basic column", [](ZLVenv e, ZLVlp p) { return ZLVchgcoef(e, p, 0, 0, 0.5); }, false, false},
      {"sense", [&](ZLVenv e, ZLVlp p) { return ZLVchgsense(e, p, 1, i0, G); }, false, false},
      {"range list", [&](ZLVenv e, ZLVlp p) { return ZLVchgrngval(e, p, 1, i0, v); }, true, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    lp = mdl.load(env());
    solve_to_optimum(env(), lp);
    ASSERT_TRUE(factor_kept(lp));
    ASSERT_EQ(lp->solution->cstat[2], COL_AT_UPPER);  // z sits at its upper bound
    ASSERT_EQ(c.change(env(), lp), 0);
    EXPECT_EQ(factor_kept(lp), c.factor);
    EXPECT_EQ(lp->solution && lp->solution->valid, c.solution);
    ZLVfreeprob(env(), &lp);
  }
}

TEST_F(ChangeTest, ARangeValueSetsTheRangeColumnBoundsAndRepairsItsStatus) {
  lp = mdl.load(env());
  int i1[] = {1};
  char R[] = "R";
  ASSERT_EQ(ZLVchgsense(env(), lp, 1, i1, R), 0);
  solve_to_optimum(env(), lp);
  const ProblemData *d = lp->data;
  const int k = d->ncols_rng - 1;
  ASSERT_EQ(k, 3);
  struct Case {
    double value, lb, ub;
    int lbkind, ubkind;
  };
  for (const Case &c : {Case{0.0, 0.0, 0.0, kBoundZero, kBoundZero},
                        Case{2.0, 0.0, 2.0, kBoundZero, kBoundFinite},
                        Case{-3.0, -3.0, 0.0, kBoundFinite, kBoundZero},
                        Case{-1e18, -kInfBound, 0.0, kBoundInfinite, kBoundZero},
                        Case{1e18, 0.0, kInfBound, kBoundZero, kBoundInfinite}}) {
    SCOPED_TRACE(c.value);
    lp->solution->cstat[k] = COL_AT_LOWER;
    ASSERT_EQ(ZLVchgcoef(env(), lp, 1, -2, c.value), 0);
    EXPECT_EQ(d->lb[k], c.lb);
    EXPECT_EQ(d->ub[k], c.ub);
    EXPECT_EQ(d->lbkind[k], c.lbkind);
    EXPECT_EQ(d->ubkind[k], c.ubkind);
    // At its lower bound, which became infinite: moved to the upper one.
    EXPECT_EQ(lp->solution->cstat[k], c.lbkind == kBoundInfinite ? COL_AT_UPPER : COL_AT_LOWER);
    EXPECT_TRUE(factor_kept(lp));
  }
}

// A failing change leaves the model as it was: a range value for a row
// without a range column is not kept for a later change to 'R', and a list
// of two whose second entry fails does not apply its first.
TEST_F(ChangeTest, AFailedRangeChangeStoresNothing) {
  double rng0[] = {0.0, 0.0};
  mdl.rng = rng0;
  lp = mdl.load(env());
  int row0[] = {0}, rows[] = {0, 0}, cols[] = {0, -2};
  double vals[] = {5.0, 3.0};
  EXPECT_EQ(ZLVchgcoef(env(), lp, 0, -2, 3.0), ZLV_ERR_NO_RANGE_VALUES);
  EXPECT_EQ(ZLVchgcoeflist(env(), lp, 2, rows, cols, vals), ZLV_ERR_NO_RANGE_VALUES);
  EXPECT_EQ(coef(env(), lp, 0, 0), 1.0);
  double rng = -1.0;
  ZLVgetrngval(env(), lp, &rng, 0, 0);
  EXPECT_EQ(rng, 0.0);
  // As 'R' with range 0 the row reads x + 2y = 4: still -3.6 (a kept 3.0
  // would widen it to [4, 7] and give -4.8).
  char R[] = "R";
  ASSERT_EQ(ZLVchgsense(env(), lp, 1, row0, R), 0);
  EXPECT_NEAR(solve_to_optimum(env(), lp), -3.6, 1e-9);
}

// Over the caller's arrays a new entry goes in at once, or fails with ZLV_ERR_NO_SPACE
// when the arrays are full; the problem stays usable either way.
TEST_F(ChangeTest, CallerArraysTakeANewEntryAtOnceOrRefuseIt) {
  for (int nzspace : {5, 6}) {
    SCOPED_TRACE(nzspace);
    Model m;
    double val[6] = {1, 3, 2, 1, 1, 0};
    int ind[6] = {0, 1, 0, 1, 1, 0};
    lp = ZLVloadlp(env(), "c", 3, 2, 1, m.obj, m.rhs, m.sense, m.beg, m.cnt, ind, val, m.lb,
                   m.ub, nullptr, 3, 2, nzspace);
    ASSERT_NE(lp, nullptr);
    const int st = ZLVchgcoef(env(), lp, 0, 2, 1.0);
    EXPECT_TRUE(ZLVEgetCache(lp)->empty);
    if (nzspace == 5) {
      EXPECT_EQ(st, ZLV_ERR_NO_SPACE);
      EXPECT_EQ(ZLVgetnumnz(env(), lp), 5);
      // A list with a new entry fails before its stored entry changes.
      int rows[] = {0, 1, 0}, cols[] = {0, 0, 2};
      double v3[] = {7.0, 7.0, 1.0};
      EXPECT_EQ(ZLVchgcoeflist(env(), lp, 3, rows, cols, v3), ZLV_ERR_NO_SPACE);
      EXPECT_EQ(coef(env(), lp, 0, 0), 1.0);
      EXPECT_NEAR(solve_to_optimum(env(), lp), -3.6, 1e-9);
    } else {
      // r0 becomes x + 2y + z <= 4: optimum x = 1.4, y = 0.8, z = 1, value -3.2.
      EXPECT_EQ(st, 0);
      EXPECT_EQ(coef(env(), lp, 0, 2), 1.0);
      EXPECT_NEAR(solve_to_optimum(env(), lp), -3.2, 1e-9);
    }
    ZLVfreeprob(env(), &lp);
  }
}

// ---- The start --------------------------------------------------------------------------------

TEST_F(ChangeTest, TheStartFollowsEachChange) {
  lp = mdl.load(env(), -1);  // a maximization: the stored duals carry the sign
  double x[] = {1.0, 0.5, 1.0}, pi[] = {-0.25, -0.5};
  ASSERT_EQ(ZLVcopystart(env(), lp, nullptr, nullptr, x, nullptr, nullptr, pi), 0);
  const StartRecord *s = lp->start;
  // Slacks rhs - Ax and reduced costs c - A'pi, in the caller's form.
  auto check = [&](const char *what) {
    SCOPED_TRACE(what);
    double obj[3], rhs[2];
    ZLVgetobj(env(), lp, obj, 0, 2);
    ZLVgetrhs(env(), lp, rhs, 0, 1);
    char sense[2];
    ZLVgetsense(env(), lp, sense, 0, 1);
    for (int i = 0; i < 2; ++i) {
      double act = 0.0;
      for (int j = 0; j < 3; ++j) act += coef(env(), lp, i, j) * x[j];
      const double stored = sense[i] == 'G' ? -s->slack[i] : s->slack[i];
      EXPECT_NEAR(stored, rhs[i] - act, 1e-12) << "row " << i;
    }
    for (int j = 0; j < 3; ++j) {
      double dual = 0.0;
      for (int i = 0; i < 2; ++i) dual += coef(env(), lp, i, j) * pi[i];
      EXPECT_NEAR(-s->dj[j], obj[j] - dual, 1e-12) << "column " << j;
    }
  };
  check("installed");
  ASSERT_EQ(ZLVchgcoef(env(), lp, -1, 1, 2.5), 0);
  check("objective");
  ASSERT_EQ(ZLVchgcoef(env(), lp, 1, -1, 9.0), 0);
  check("rhs");
  ASSERT_EQ(ZLVchgcoef(env(), lp, 1, 0, 4.0), 0);
  check("coefficient");
  ASSERT_EQ(ZLVchgcoef(env(), lp, 0, 1, 0.0), 0);
  check("removed coefficient");
  int rows[] = {0, 1, 1}, cols[] = {0, 0, 2};
  double vals[] = {1.5, 2.5, 3.5};
  ASSERT_EQ(ZLVchgcoeflist(env(), lp, 3, rows, cols, vals), 0);
  check("coefficient list");
  // 'L' to 'G' turns the stored slack and the dual over.
  const double slack0 = s->slack[0], pi0 = s->pi[0];
  int i0[] = {0};
  char G[] = "G";
  ASSERT_EQ(ZLVchgsense(env(), lp, 1, i0, G), 0);
  EXPECT_EQ(s->slack[0], -slack0);
  EXPECT_EQ(s->pi[0], -pi0);
}

// The start keeps the slack of 'G' and 'R' rows negated (an 'R' row's slack
// is its range column's value).  After each change the kept slacks equal
// those a fresh start with the same x computes on the changed model.
TEST_F(ChangeTest, KeptSlacksMatchAFreshStartOnEveryRowSense) {
  // r0 'R': x + 2y in [1, 4];  r1 'L': 3x + y + z <= 6;  r2 'G': x + z >= 1.
  double obj[] = {-1, -1, -1}, rhs[] = {1, 6, 1}, rng[] = {3, 0, 0}, lb[] = {0, 0, 0};
  double ub[] = {ZLV_INFBOUND, ZLV_INFBOUND, 1}, val[] = {1, 3, 1, 2, 1, 1, 1};
  int beg[] = {0, 3, 5}, cnt[] = {3, 2, 2}, ind[] = {0, 1, 2, 0, 1, 1, 2};
  char sense[] = {'R', 'L', 'G'};
  int st = 0;
  lp = ZLVcreateprob(env(), &st, "ranged");
  ASSERT_EQ(ZLVcopylp(env(), lp, 3, 3, 1, obj, rhs, sense, beg, cnt, ind, val, lb, ub, rng), 0);
  const double x[] = {1.0, 0.5, 0.25};
  ASSERT_EQ(ZLVcopystart(env(), lp, nullptr, nullptr, x, nullptr, nullptr, nullptr), 0);
  auto check = [&](const char *what) {
    SCOPED_TRACE(what);
    ZLVlp fresh = ZLVcloneprob(env(), lp, &st);
    ASSERT_NE(fresh, nullptr);
    ASSERT_EQ(ZLVcopystart(env(), fresh, nullptr, nullptr, x, nullptr, nullptr, nullptr), 0);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(lp->start->slack[i], fresh->start->slack[i], 1e-12) << "row " << i;
    }
    ZLVfreeprob(env(), &fresh);
  };
  int r0[] = {0}, r1[] = {1}, r2[] = {2};
  double two[] = {2.0}, five[] = {5.0};
  char L[] = "L", R[] = "R";
  ASSERT_EQ(ZLVchgrhs(env(), lp, 1, r0, two), 0);
  check("rhs of the ranged row");
  ASSERT_EQ(ZLVchgcoef(env(), lp, 0, 1, 5.0), 0);
  check("coefficient in the ranged row");
  ASSERT_EQ(ZLVchgrngval(env(), lp, 1, r1, five), 0);
  ASSERT_EQ(ZLVchgsense(env(), lp, 1, r1, R), 0);
  check("'L' to 'R'");
  ASSERT_EQ(ZLVchgrngval(env(), lp, 1, r2, five), 0);
  ASSERT_EQ(ZLVchgsense(env(), lp, 1, r2, R), 0);
  check("'G' to 'R'");
  ASSERT_EQ(ZLVchgsense(env(), lp, 1, r0, L), 0);
  check("'R' to 'L'");
}

// A row listed twice ends with the sense of its last entry, and the room for
// range columns is judged by the final senses: over caller arrays with room
// for one range column only, turning both rows 'R' is refused before any
// sense changes, and the problem stays usable.
TEST_F(ChangeTest, RepeatedRowsInASenseListTakeTheLastSense) {
  // The model's columns plus one range column fill the column space.
  std::vector<double> obj{-1, -1, -1, 0}, rhs{4, 6}, lb{0, 0, 0, 0}, rng{2, 0};
  std::vector<double> ub{ZLV_INFBOUND, ZLV_INFBOUND, 1, 0}, val{1, 3, 2, 1, 1, 0};
  std::vector<int> beg{0, 2, 4, 0}, cnt{2, 2, 1, 0}, ind{0, 1, 0, 1, 1, 0};
  std::vector<char> sense{'R', 'L'};
  lp = ZLVloadlp(env(), "caller", 3, 2, 1, obj.data(), rhs.data(), sense.data(), beg.data(),
                 cnt.data(), ind.data(), val.data(), lb.data(), ub.data(), rng.data(), 4, 2, 6);
  ASSERT_NE(lp, nullptr);
  int rows[] = {0, 0, 1};
  char senses[] = {'L', 'R', 'R'};
  EXPECT_EQ(ZLVchgsense(env(), lp, 3, rows, senses), ZLV_ERR_NO_SPACE);
  char got[2];
  ASSERT_EQ(ZLVgetsense(env(), lp, got, 0, 1), 0);
  EXPECT_EQ(std::string(got, 2), "RL");
  int j[] = {0};
  char U[] = "U";
  double v[] = {3.0};
  EXPECT_EQ(ZLVchgbds(env(), lp, 1, j, U, v), 0);
  solve_to_optimum(env(), lp);
  // One entry per row: 'L' then 'R' for row 0 leaves it 'R'.
  int one[] = {0, 0};
  char lr[] = {'L', 'R'};
  EXPECT_EQ(ZLVchgsense(env(), lp, 2, one, lr), 0);
  ASSERT_EQ(ZLVgetsense(env(), lp, got, 0, 1), 0);
  EXPECT_EQ(std::string(got, 2), "RL");
}

TEST_F(ChangeTest, PrimalNormsAreDropped) {
  lp = mdl.load(env());
  double cn[] = {1, 1, 1}, rn[] = {1, 1};
  int cstat[] = {0, 0, 0}, rstat[] = {1, 1};
  ASSERT_EQ(ZLVcopybase(env(), lp, cstat, rstat), 0);
  ASSERT_EQ(ZLVcopypnorms(env(), lp, cn, rn, 3), 0);
  ASSERT_TRUE(lp->start && lp->start->pnorm_col);
  ZLVkillpnorms(nullptr);
  ZLVkillpnorms(lp);
  EXPECT_EQ(lp->start->pnorm_col, nullptr);
  EXPECT_EQ(lp->start->pnorm_row, nullptr);
  EXPECT_EQ(lp->start->npnorm, 0);
}

// ---- Pending items -------------------------------------------------------------------------------

TEST_F(ChangeTest, PendingItemsAreChangedInTheCache) {
  no_growth(env());
  lp = mdl.load(env());
  solve_to_optimum(env(), lp);
  ASSERT_EQ(ZLVnewcols(env(), lp, 1, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(ZLVnewrows(env(), lp, 1, nullptr, nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(lp->data->cache->ncols, 1);
  ASSERT_EQ(lp->data->cache->nrows, 1);
  int j3[] = {3}, i2[] = {2};
  double v[] = {-2.0};
  char L[] = "L";
  ASSERT_EQ(ZLVchgobj(env(), lp, 1, j3, v), 0);
  ASSERT_EQ(ZLVchgrhs(env(), lp, 1, i2, v), 0);
  ASSERT_EQ(ZLVchgsense(env(), lp, 1, i2, L), 0);
  ASSERT_EQ(ZLVchgcoef(env(), lp, 2, 3, 1.0), 0);
  ASSERT_EQ(ZLVchgcoef(env(), lp, 2, 0, 1.0), 0);
  // Nothing stored changed: the solution is still the current one.
  EXPECT_TRUE(lp->solution->valid);
  EXPECT_EQ(lp->data->cache->ncols, 1);
  double obj = 0.0, rhs = 0.0;
  char sense = '?';
  ZLVgetobj(env(), lp, &obj, 3, 3);  // merges
  ZLVgetrhs(env(), lp, &rhs, 2, 2);
  ZLVgetsense(env(), lp, &sense, 2, 2);
  EXPECT_EQ(obj, -2.0);
  EXPECT_EQ(rhs, -2.0);
  EXPECT_EQ(sense, 'L');
  EXPECT_EQ(coef(env(), lp, 2, 3), 1.0);
  EXPECT_EQ(coef(env(), lp, 2, 0), 1.0);
}

// ---- Re-solving ----------------------------------------------------------------------------------

TEST_F(ChangeTest, ResolveAfterAChangeMatchesAFreshSolve) {
  struct Case {
    const char *what;
    std::function<void(ZLVenv, ZLVlp)> change;
  };
  const std::vector<Case> cases = {
      {"objective", [](ZLVenv e, ZLVlp p) { ASSERT_EQ(ZLVchgcoef(e, p, -1, 2, -5.0), 0); }},
      {"rhs", [](ZLVenv e, ZLVlp p) { ASSERT_EQ(ZLVchgcoef(e, p, 1, -1, 3.0), 0); }},
      {"coefficient of a nonbasic column", [](ZLVenv e, ZLVlp p) { ASSERT_EQ(ZLVchgcoef(e, p, 0, 2, 1.0), 0); }},
      {"coefficient of a basic column", [](ZLVenv e, ZLVlp p) { ASSERT_EQ(ZLVchgcoef(e, p, 1, 0, 1.0), 0); }},
      {"range", [](ZLVenv e, ZLVlp p) {
         int i[] = {0};
         char R[] = "R";
         double r[] = {-1.0};
         ASSERT_EQ(ZLVchgsense(e, p, 1, i, R), 0);
         ASSERT_EQ(ZLVchgrngval(e, p, 1, i, r), 0);
       }},
      {"objective sense", [](ZLVenv e, ZLVlp p) {
         double o[] = {1, 1, 1};
         int j[] = {0, 1, 2};
         ASSERT_EQ(ZLVchgobj(e, p, 3, j, o), 0);
         ASSERT_EQ(ZLVchgobjsen(e, p, -1), 0);
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    lp = mdl.load(env());
    EXPECT_NEAR(solve_to_optimum(env(), lp), -3.6, 1e-9);
    c.change(env(), lp);
    const double warm = solve_to_optimum(env(), lp);
    ZLVlp fresh = mdl.load(env());
    c.change(env(), fresh);
    EXPECT_NEAR(warm, solve_to_optimum(env(), fresh), 1e-9);
    ZLVfreeprob(env(), &fresh);
    ZLVfreeprob(env(), &lp);
  }
}

// A problem loaded without range values gets them later: for a row of each
// sense, a range given by ZLVchgrngval (and the sense turned 'R' where it
// was not) solves, with every optimizer, as the same problem loaded with the
// range directly, and frees cleanly.
TEST_F(ChangeTest, RangesGivenAfterLoadingWithoutThemSolveAsLoaded) {
  using Opt = int (*)(ZLVenv, ZLVlp);
  const struct {
    const char *name;
    Opt run;
  } opts[] = {{"primal", ZLVprimopt}, {"dual", ZLVdualopt}, {"lpopt", ZLVlpopt},
              {"network, dual", [](ZLVenv e, ZLVlp p) { return ZLVhybnetopt(e, p, 'd'); }}};
  int r0[] = {0};
  char R[] = "R";
  for (char sense : {'R', 'L', 'G', 'E'}) {
    for (double range : {-2.0, 3.0}) {
      // Reference: r0 is 'R' with its range from the start.
      // r1 is an equality, so that no slack follows the range column.
      Model ref;
      ref.sense[0] = 'R';
      ref.sense[1] = 'E';
      double rng[2] = {range, 0.0};
      ref.rng = rng;
      ZLVlp direct = ref.load(env());
      ASSERT_EQ(ZLVdualopt(env(), direct), 0);
      double want = 0.0;
      ASSERT_EQ(ZLVgetobjval(env(), direct, &want), 0);
      ZLVfreeprob(env(), &direct);
      for (const auto &o : opts) for (bool sense_first : {false, true}) {
        if (sense == 'R' && sense_first) continue;
        SCOPED_TRACE(std::string(1, sense) + " range " + std::to_string(range) + " " + o.name +
                     (sense_first ? " sense first" : ""));
        mdl.sense[0] = sense;
        mdl.sense[1] = 'E';
        lp = mdl.load(env());
        double v[] = {range};
        if (sense_first) {
          ASSERT_EQ(ZLVchgsense(env(), lp, 1, r0, R), 0);
        }
        ASSERT_EQ(ZLVchgrngval(env(), lp, 1, r0, v), 0);
        if (sense != 'R' && !sense_first) {
          ASSERT_EQ(ZLVchgsense(env(), lp, 1, r0, R), 0);
        }
        ASSERT_EQ(o.run(env(), lp), 0);
        EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
        double got = 0.0;
        ASSERT_EQ(ZLVgetobjval(env(), lp, &got), 0);
        EXPECT_NEAR(got, want, 1e-7);
        ZLVfreeprob(env(), &lp);
      }
    }
  }
}

}  // namespace
