// Changing column bounds: argument errors, the bound kinds and the infinity
// warnings, the simplex state's classification counts, the status repair of
// a solution and a start, pending columns, the row-wise copy kept by
// ZLVtightenbds, and re-solving after a change.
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
#include "simplex/common/rowwise.h"
#include "simplex/common/scaling.h"
#include "simplex/splx_const.h"
#include "problem_fixture.h"
#include "test_support.h"
#include "zolva.h"

namespace {

// min -x - y - z,  x + 2y <= 4,  3x + y + z <= 6,  x, y >= 0, 0 <= z <= 1.
// Optimum x = 1.2, y = 1.4 (basic), z = 1 (at its upper bound), value -3.6.
ZLVlp load(ZLVenv env, double big = 1.0) {
  // The matrix is passed by column: x holds entries 0 and 1 (big in row 0, 3 in row 1), y holds
  // entries 2 and 3, and z has the single entry 4, in row 1. Only x's coefficient in row 0 varies
  // with `big`, so the optimum above holds for the default of 1.
  double obj[] = {-1, -1, -1}, rhs[] = {4, 6}, lb[] = {0, 0, 0};
  double ub[] = {ZLV_INFBOUND, ZLV_INFBOUND, 1}, val[] = {big, 3, 2, 1, 1};
  int beg[] = {0, 2, 4}, cnt[] = {2, 2, 1}, ind[] = {0, 1, 0, 1, 1};
  char sense[] = {'L', 'L'};
  int st = 0;
  ZLVlp lp = ZLVcreateprob(env, &st, "bds");
  EXPECT_EQ(ZLVcopylp(env, lp, 3, 2, 1, obj, rhs, sense, beg, cnt, ind, val, lb, ub, nullptr), 0);
  return lp;
}

int chg(ZLVenv env, ZLVlp lp, int j, char c, double v) { return ZLVchgbds(env, lp, 1, &j, &c, &v); }

// Asks for the one-column range j to j. The status is ignored, so v starts at zero to be defined
// even if the call writes nothing.
double lower(ZLVenv env, ZLVlp lp, int j) {
  double v = 0.0;
  ZLVgetlb(env, lp, &v, j, j);
  return v;
}
double upper(ZLVenv env, ZLVlp lp, int j) {
  double v = 0.0;
  ZLVgetub(env, lp, &v, j, j);
  return v;
}

using BoundsTest = ProblemFixture;

TEST_F(BoundsTest, ArgumentErrorsChangeNothing) {
  lp = load(env());
  // The problem has columns 0 to 2, so 3 is the first index past the end.
  int j0[] = {0}, bad[] = {3}, neg[] = {-1};
  char L[] = "L", Q[] = "Q";
  double v[] = {2.0};
  const std::vector<ApiCall> cases = {
      {"env", 0, [&] { return ZLVchgbds(nullptr, lp, 1, j0, L, v); }, 1002},
      {"lp", 0, [&] { return ZLVchgbds(env(), nullptr, 1, j0, L, v); }, 1009},
      {"count", 0, [&] { return ZLVchgbds(env(), lp, -1, j0, L, v); }, 1003},
      {"null letters", 0, [&] { return ZLVchgbds(env(), lp, 1, j0, nullptr, v); }, 1004},
      {"null values", 0, [&] { return ZLVchgbds(env(), lp, 1, j0, L, nullptr); }, 1004},
      {"index, always", 0, [&] { return ZLVchgbds(env(), lp, 1, bad, L, v); }, 1201},
      {"negative index", 0, [&] { return ZLVchgbds(env(), lp, 1, neg, L, v); }, 1201},
      {"letter, checked", 1, [&] { return ZLVchgbds(env(), lp, 1, j0, Q, v); }, 1229},
      {"tighten count", 0, [&] { return ZLVtightenbds(env(), lp, -1, j0, L, v); }, 1003},
      {"tighten index", 0, [&] { return ZLVtightenbds(env(), lp, 1, bad, L, v); }, 1201},
  };
  for (const ApiCall &c : cases) {
    SCOPED_TRACE(c.what);
    // Set for each case because the expected code depends on it: a bad index is rejected even with
    // the check off, while the unknown letter needs it on to give 1229.
    ZLVsetintparam(env(), ZLV_PARAM_DATA_CHECK, c.data_check);
    EXPECT_EQ(c.call(), c.expected);
    // Had a rejected call gone through with 'L', column 0 would now have a lower bound of 2.
    EXPECT_EQ(lower(env(), lp, 0), 0.0);
  }
  // Two cases pass index 3, one through each entry point, and each must leave its own message.
  EXPECT_EQ(occurrences(errors.text, "Column index 3 out of range"), 2);
  // With the check off an unknown letter changes nothing; an empty list is fine.
  ZLVsetintparam(env(), ZLV_PARAM_DATA_CHECK, 0);
  EXPECT_EQ(ZLVchgbds(env(), lp, 1, j0, Q, v), 0);
  // Null arrays are accepted here because the count is zero; with a count of one they gave 1004
  // above.
  EXPECT_EQ(ZLVchgbds(env(), lp, 0, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(lower(env(), lp, 0), 0.0);
  EXPECT_EQ(upper(env(), lp, 0), ZLV_INFBOUND);
}

TEST_F(BoundsTest, BoundKindsAndInfinityWarnings) {
  lp = load(env());
  const ProblemData *d = lp->data;
  struct Case {
    char letter;
    double value;
    double lb, ub;
    int lbkind, ubkind;
    const char *warning;
  };
  const Case cases[] = {
      {'L', 1e17, 0.0, 1.0, kBoundZero, kBoundFinite, "Warning:  Infinity lower bound ignored.\n"},
      {'L', -1e18, -kInfBound, 1.0, kBoundInfinite, kBoundFinite, ""},
      {'L', -2.5, -2.5, 1.0, kBoundFinite, kBoundFinite, ""},
      {'L', 1e-11, 0.0, 1.0, kBoundZero, kBoundFinite, ""},
      {'U', -1e17, 0.0, 1.0, kBoundZero, kBoundFinite, "Warning:  -Infinity upper bound ignored.\n"},
      {'U', 1e18, 0.0, kInfBound, kBoundZero, kBoundInfinite, ""},
      {'U', -1e-11, 0.0, 0.0, kBoundZero, kBoundZero, ""},
      {'B', 5.0, 5.0, 5.0, kBoundFinite, kBoundFinite, ""},
      {'B', 1e18, 0.0, kInfBound, kBoundZero, kBoundInfinite, "Warning:  Infinity lower bound ignored.\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(1, c.letter) + " " + std::to_string(c.value));
    // The text is compared whole below, so messages from the previous case must go first. The two
    // resetting calls must stay silent as well.
    warnings.text.clear();
    // Lower before upper, so that the reset never crosses the bounds. After 'B' with 5 the column
    // is [5, 5]; this order goes through [0, 5] to [0, 1], while the reverse would pass through
    // [5, 1].
    ASSERT_EQ(chg(env(), lp, 2, 'L', 0.0), 0);
    ASSERT_EQ(chg(env(), lp, 2, 'U', 1.0), 0);
    ASSERT_EQ(chg(env(), lp, 2, c.letter, c.value), 0);
    // Exact comparison is intended: 1e-11 must be stored as a true zero, and 1e18 as kInfBound
    // itself. An ignored bound keeps its reset value, as when 'B' with 1e18 leaves the lower at 0
    // and changes only the upper.
    EXPECT_EQ(d->lb[2], c.lb);
    EXPECT_EQ(d->ub[2], c.ub);
    EXPECT_EQ(d->lbkind[2], c.lbkind);
    EXPECT_EQ(d->ubkind[2], c.ubkind);
    EXPECT_EQ(warnings.text, c.warning);
  }
  // The simple form (lower 0, upper infinite everywhere) is recognised again.
  ASSERT_EQ(chg(env(), lp, 2, 'L', 0.0), 0);
  // x and y still have their loaded bounds of zero and infinity, so z's upper bound is the last
  // thing keeping the problem from the simple form.
  ASSERT_EQ(chg(env(), lp, 2, 'U', 1e20), 0);
  EXPECT_EQ(d->general, 0);
  ASSERT_EQ(chg(env(), lp, 0, 'U', 3.0), 0);
  EXPECT_EQ(d->general, 1);
}

TEST_F(BoundsTest, ScaledBoundsAreStoredScaledAndReadBack) {
  lp = load(env(), 2000.0);
  scale_set_mode(env(), lp, 0);
  ASSERT_TRUE(lp_is_scaled(lp));
  ASSERT_EQ(chg(env(), lp, 0, 'B', 0.75), 0);
  const ProblemData *d = lp->data;
  // The stored bound is the caller's value times the column's scale factor. Reading it must undo
  // that exactly, since the next two checks allow no tolerance.
  EXPECT_EQ(d->lb[0], 0.75 * d->colscale[0]);
  EXPECT_EQ(lower(env(), lp, 0), 0.75);
  EXPECT_EQ(upper(env(), lp, 0), 0.75);
}

TEST_F(BoundsTest, FixingAndUnfixingKeepTheClassificationAndRepairTheStatus) {
  lp = load(env());
  solve_to_optimum(env(), lp);
  ASSERT_TRUE(lp_has_simplex_state(lp));
  ASSERT_TRUE(lp_has_factor(lp));
  SimplexState *s = lp->splx;
  // The counts are compared relative to the values after the solve, so the test doesn't depend on
  // what else the state counts.
  const int nz0 = s->bound_count_a, fixed0 = s->nfixed;
  // z is nonbasic at its upper bound; fixing it takes its entry out of the count.
  ASSERT_EQ(lp->solution->cstat[2], COL_AT_UPPER);
  // z goes from [0, 1] to [5, 5]. It has one matrix entry, so bound_count_a falls by exactly one,
  // and the basis and factor must survive the change.
  ASSERT_EQ(chg(env(), lp, 2, 'B', 5.0), 0);
  EXPECT_EQ(s->colmark[2], kMarkFixed);
  EXPECT_EQ(s->nfixed, fixed0 + 1);
  EXPECT_EQ(s->bound_count_a, nz0 - 1);
  EXPECT_TRUE(lp_has_factor(lp));
  EXPECT_TRUE(lp->solution->has_basis);
  // Unfixed with a zero reduced cost: to the bound that stayed ('U' keeps the lower).
  lp->solution->dj[2] = 0.0;
  // z becomes [5, 7]. It is no longer fixed, so the entry returns to the count and the status
  // moves from upper to lower.
  ASSERT_EQ(chg(env(), lp, 2, 'U', 7.0), 0);
  EXPECT_EQ(s->colmark[2], kMarkNormal);
  EXPECT_EQ(s->nfixed, fixed0);
  EXPECT_EQ(s->bound_count_a, nz0);
  EXPECT_EQ(lp->solution->cstat[2], COL_AT_LOWER);
  // Free columns are counted; crossed bounds ask for a new classification.
  const int free0 = s->bound_count_b;
  // After this call z is still bounded above by 7; only the next one removes the last finite bound
  // and makes the column free.
  ASSERT_EQ(chg(env(), lp, 2, 'L', -1e20), 0);
  ASSERT_EQ(chg(env(), lp, 2, 'U', 1e20), 0);
  EXPECT_EQ(s->bound_count_b, free0 + 1);
  EXPECT_EQ(lp->solution->cstat[2], COL_FREE);
  // One finite bound is enough to end freedom: z is now bounded above by -1 and leaves the free
  // count.
  ASSERT_EQ(chg(env(), lp, 2, 'U', -1.0), 0);
  EXPECT_EQ(s->bound_count_b, free0);
  // A lower bound of 0 over an upper of -1 crosses the bounds, and the simplex state is given up.
  // The pointer s is not read after this.
  ASSERT_EQ(chg(env(), lp, 2, 'L', 0.0), 0);
  EXPECT_FALSE(lp_has_simplex_state(lp));
}

TEST_F(BoundsTest, NonbasicStatusesLeaveInfiniteBounds) {
  // The rule itself, then through the API on a solution and a start.
  struct Case {
    int status, lbkind, ubkind;
    bool settle;
    int expected;
  };
  // A status at an infinite bound moves to the other bound if that is finite, otherwise to free. A
  // free status stays put unless settle is set; then it takes the lower bound if finite, else the
  // upper.
  const Case cases[] = {
      {COL_AT_LOWER, kBoundInfinite, kBoundInfinite, false, COL_FREE},
      {COL_AT_LOWER, kBoundInfinite, kBoundFinite, false, COL_AT_UPPER},
      {COL_AT_UPPER, kBoundFinite, kBoundInfinite, false, COL_AT_LOWER},
      {COL_AT_UPPER, kBoundZero, kBoundFinite, false, COL_AT_UPPER},
      {COL_FREE, kBoundZero, kBoundFinite, false, COL_FREE},
      {COL_FREE, kBoundZero, kBoundFinite, true, COL_AT_LOWER},
      {COL_FREE, kBoundInfinite, kBoundFinite, true, COL_AT_UPPER},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(lp_status_after_bounds(c.status, c.lbkind, c.ubkind, c.settle), c.expected);
  }
  lp = load(env());
  // Two basic columns for two rows, with z at its upper bound: the same basis as the optimum, so
  // the start and the solution agree before the bounds change.
  int cstat[] = {COL_BASIC, COL_BASIC, COL_AT_UPPER}, rstat[] = {COL_AT_LOWER, COL_AT_LOWER};
  ASSERT_EQ(ZLVcopybase(env(), lp, cstat, rstat), 0);
  solve_to_optimum(env(), lp);
  ASSERT_EQ(lp->solution->cstat[2], COL_AT_UPPER);
  // The upper bound z rests on disappears, so both the solution and the stored start must move it
  // to the lower bound, 0. Removing that one too leaves only the free status.
  ASSERT_EQ(chg(env(), lp, 2, 'U', 1e20), 0);
  EXPECT_EQ(lp->solution->cstat[2], COL_AT_LOWER);
  EXPECT_EQ(lp->start->colstat[2], COL_AT_LOWER);
  ASSERT_EQ(chg(env(), lp, 2, 'L', -1e20), 0);
  EXPECT_EQ(lp->solution->cstat[2], COL_FREE);
  EXPECT_EQ(lp->start->colstat[2], COL_FREE);
  ASSERT_EQ(chg(env(), lp, 2, 'U', 2.0), 0);
  EXPECT_EQ(lp->solution->cstat[2], COL_AT_UPPER);
  // x is basic, and changes to z's bounds must not touch it.
  EXPECT_EQ(lp->solution->cstat[0], COL_BASIC);
}

TEST_F(BoundsTest, PendingColumnsChangeInTheCacheOnly) {
  no_growth(env());
  lp = load(env());
  solve_to_optimum(env(), lp);
  ASSERT_EQ(ZLVnewcols(env(), lp, 1, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  // Makes sure the new column is still pending; otherwise the checks below would exercise the
  // stored-column path. Its index is 3, right after the three stored ones.
  ASSERT_EQ(lp->data->cache->ncols, 1);
  ASSERT_EQ(chg(env(), lp, 3, 'B', 2.0), 0);
  EXPECT_TRUE(lp->solution->valid);  // no change kind
  EXPECT_EQ(lower(env(), lp, 3), 2.0);
  EXPECT_EQ(upper(env(), lp, 3), 2.0);
  // The infinite bounds a stored column ignores, a pending one ignores too.
  ASSERT_EQ(ZLVnewcols(env(), lp, 1, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  warnings.text.clear();
  ASSERT_EQ(chg(env(), lp, 4, 'B', 1e20), 0);
  EXPECT_EQ(warnings.text, "Warning:  Infinity lower bound ignored.\n");
  // With -1e20 the halves of 'B' swap roles: the lower bound becomes infinite, and the upper half
  // is ignored, so the upper stays at 1e20.
  ASSERT_EQ(chg(env(), lp, 4, 'B', -1e20), 0);
  EXPECT_EQ(lower(env(), lp, 4), -1e20);
  EXPECT_EQ(upper(env(), lp, 4), 1e20);
}

TEST_F(BoundsTest, TightenKeepsTheRowwiseCopyOnlyForBasicUnfixedColumns) {
  lp = load(env());
  solve_to_optimum(env(), lp);
  // The copy the simplex would read; made here when the run left none.
  RowwiseCopy copy{};
  const bool own = !lp->rowwise && !lp->rowwise_part;
  if (own) lp->rowwise = &copy;
  // Either form of the copy may be present, so the test follows the valid flag of whichever one
  // exists.
  int *valid = lp->rowwise ? &lp->rowwise->valid : &lp->rowwise_part->valid;
  *valid = 1;
  ASSERT_EQ(lp->solution->cstat[0], COL_BASIC);
  int j0[] = {0}, j02[] = {0, 2};
  char U[] = "U", UU[] = "UU";
  double v[] = {10.0}, vv[] = {10.0, 0.5};
  // x is basic and [0, 10] does not fix it, so the copy stays usable.
  ASSERT_EQ(ZLVtightenbds(env(), lp, 1, j0, U, v), 0);
  EXPECT_EQ(*valid, 1);
  EXPECT_EQ(upper(env(), lp, 0), 10.0);
  // The list adds z, which is nonbasic; one such column is enough to invalidate the copy, although
  // x alone would have kept it.
  ASSERT_EQ(ZLVtightenbds(env(), lp, 2, j02, UU, vv), 0);
  EXPECT_EQ(*valid, 0);
  // The copy lives on this function's stack, so the problem must let go of it before the function
  // returns.
  if (own) lp->rowwise = nullptr;
}

TEST_F(BoundsTest, ResolveAfterABoundChangeMatchesAFreshSolve) {
  struct Case {
    const char *what;
    int j;
    char letter;
    double value;
  };
  // The changes that cut off the optimum force real work. With x at most 1 the answer is x = 1, y
  // = 1.5, z = 1, value -3.5; requiring y to be at least 1.5 leads to the same point. Removing z's
  // lower bound leaves -3.6.
  const Case cases[] = {
      {"basic column's upper bound", 0, 'U', 1.0},
      {"nonbasic column's upper bound", 2, 'U', 0.25},
      {"nonbasic column fixed", 2, 'B', 0.5},
      {"lower bound above the optimum", 1, 'L', 1.5},
      {"free column", 2, 'L', -1e20},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    lp = load(env());
    EXPECT_NEAR(solve_to_optimum(env(), lp), -3.6, 1e-9);
    ASSERT_EQ(chg(env(), lp, c.j, c.letter, c.value), 0);
    // The factor must outlive the change, so that the next solve can go on from the old basis
    // instead of starting over.
    EXPECT_TRUE(lp_has_factor(lp));
    const double warm = solve_to_optimum(env(), lp);
    // The reference gets the same change before its first solve, so it carries no basis from the
    // original bounds.
    ZLVlp fresh = load(env());
    ASSERT_EQ(chg(env(), fresh, c.j, c.letter, c.value), 0);
    EXPECT_NEAR(warm, solve_to_optimum(env(), fresh), 1e-9);
    ZLVfreeprob(env(), &fresh);
    // Freed on each pass because the next one loads a new problem into the same variable.
    ZLVfreeprob(env(), &lp);
  }
}

}  // namespace
