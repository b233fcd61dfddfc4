// The checks behind the simplex's verdicts of unboundedness and
// infeasibility, on hand-made rays and multipliers: a certificate that holds
// is taken, and one that only the rounding allowance lets through is not
// (the allowance must not hide what the entries it leaves out make of the
// objective or of the reach of the bounds).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/common/ray_check.h"
#include "simplex_fixture.h"

namespace {

constexpr double kInf = 1e20;

struct RayCheckTest : ::testing::Test, splx_test::LpHolder {
  // The structural columns listed as basic (head in row order), the others
  // nonbasic; no factor, so the check reads the values as given.
  void basis(const std::vector<int> &head) {
    init_records(1);
    set_statuses(head);
  }
};

// Multipliers y of the rows, tried with both signs: row 0 is
// x0 + x1 >= rhs0 with x0 in [0, 1] and x1 in [0, 10], row 1 is x2 = 0 with
// x2 fixed at 0, and row 2, 1000 x0 + 1000 x1 <= 20000, has no multiplier.
TEST_F(RayCheckTest, FarkasRayCountsEveryColumnWithAFiniteBound) {
  const struct {
    const char *what;
    double rhs0;
    std::vector<double> y;
    bool holds;
  } cases[] = {
      {"infeasible, the row alone", 12, {1, 0, 0}, true},
      {"infeasible, with a large multiplier beside", 12, {1, 1e12, 0}, true},
      {"feasible, the row alone", 2, {1, 0, 0}, false},
      // Beside the multiplier 1e12 and the entries 1000 of row 2, the
      // entries 1 that x0 and x1 get were taken for what rounding could make
      // of them, and their bounds were left out of the reach: 2 > 0 made a
      // proof.
      {"feasible, with a large multiplier beside", 2, {1, 1e12, 0}, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    create("farkas", 3, {{{0, 1.0}, {2, 1000.0}}, {{0, 1.0}, {2, 1000.0}}, {{1, 1.0}}}, "GEL",
           {0, 0, 0}, {0, 0, 0}, {1, 10, 0}, {c.rhs0, 0, 20000});
    basis({0, 2, 1});
    std::vector<double> y = c.y;
    EXPECT_EQ(splx_farkas_holds(lp, y.data(), nullptr), c.holds);
    ZLVfreeprob(env(), &lp);
  }
}

// Row 0 is x0 + c x2 >= 2 with x0 in [0, 1] and x2 free, row 1
// x1 + e1 x2 = 0 with x1 fixed at 0 and the multiplier 1e13, row 2
// e2 x2 <= 20000 without one: y = (1, 1e13, 0) gives x2 the entry
// c + 1e13 e1 of yᵀA, which proves the rows infeasible only while it is the
// rounding beside the multipliers (x2 would have to reach (2 - 1) over it).
TEST_F(RayCheckTest, FarkasRayCountsAFreeColumnBeyondTheRoundingOfItsTerms) {
  const struct {
    const char *what;
    double c, e1, e2;
    bool holds;
  } cases[] = {
      // 1 is all of x2's terms, and feasible points have x2 >= 1; measured
      // against the largest multiplier times x2's entries (1.1e1) it was
      // taken for rounding, and a feasible model called infeasible.
      {"the free column's entry is its own terms", 1.0, 0.0, 10.0, false},
      // Row 2's multiplier is 0 and brings no error of the solve into x2's
      // entry: counted with x2's entry 1e3 there, the allowance (1e13 times
      // 1e3 units of 1e-15, about 10) passed the 1 that keeps x2 free.
      {"a large entry in a row without a multiplier", 1.0, 0.0, 1000.0, false},
      {"the free column's entry is rounding beside the multipliers", 1.0, -1e-13, 10.0, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    create("farkas", 3, {{{0, 1.0}}, {{1, 1.0}}, {{0, c.c}, {1, c.e1}, {2, c.e2}}}, "GEL",
           {0, 0, 0}, {0, 0, -kInf}, {1, 0, kInf}, {2, 0, 20000});
    basis({0, 1, 2});
    std::vector<double> y = {1, 1e13, 0};
    EXPECT_EQ(splx_farkas_holds(lp, y.data(), nullptr), c.holds);
    ZLVfreeprob(env(), &lp);
  }
}

// min c0 x0 + c1 x1 with 1e-13 x0 - x1 = 0, x0 >= 0 nonbasic, x1 free and
// basic: the direction (1, 1e-13) changes the objective by c0 + 1e-13 c1.
TEST_F(RayCheckTest, PrimalRayCountsTheCostOfEntriesTakenForRounding) {
  const struct {
    const char *what;
    double c0, c1;
    bool holds;
  } cases[] = {
      {"the objective falls", -1, 1, true},
      {"the objective falls, a large basic cost", -100, 1e14, true},
      // x1's entry is 1e-13 of the largest, read as rounding and left out
      // with its cost, which made a direction along which the objective
      // rises by 9 a ray.
      {"the objective rises through a large basic cost", -1, 1e14, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    create("ray", 1, {{{0, 1e-13}}, {{0, -1.0}}}, "E", {c.c0, c.c1}, {0, -kInf}, {kInf, kInf},
           {0});
    basis({1});
    std::vector<double> dir(static_cast<size_t>(d()->ncols_next), 0.0);
    dir[0] = 1.0;
    dir[1] = 1e-13;
    EXPECT_EQ(splx_ray_holds(lp, dir.data()), c.holds);
    ZLVfreeprob(env(), &lp);
  }
}

// min -x0 with x0 - x1 >= 0 (or <= 0), x0 >= 0 nonbasic and entering, x1
// in [0, 5] basic: along (1, 1) x1 reaches its bound and leaves the
// direction, and the row's sum of 1 is what the 'G' row's slack takes up
// as it grows (a ray: x0 alone), where the 'L' row's slack would have to
// fall.  Once the error allowed a row was cut to what the solve makes of
// it, rays of random wide models whose 'G' rows rose along them by 3e-16 of
// the scaled data were refused.
TEST_F(RayCheckTest, PrimalRayLetsASlackTakeUpItsRowOnItsSide) {
  const struct {
    const char *sense;
    bool holds;
  } cases[] = {{"G", true}, {"L", false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.sense);
    create("ray", 1, {{{0, 1.0}}, {{0, -1.0}}}, c.sense, {-1, 0}, {0, 0}, {kInf, 5}, {0});
    basis({1});
    std::vector<double> dir(static_cast<size_t>(d()->ncols_next), 0.0);
    dir[0] = 1.0;
    dir[1] = 1.0;
    EXPECT_EQ(splx_ray_holds(lp, dir.data()), c.holds);
    ZLVfreeprob(env(), &lp);
  }
}

// min -x0 with 100 x0 - 100 x1 = 0 and 1e9 x0 - x2 = 0, x0 >= 0 nonbasic
// and entering, x1 and x2 free and basic, x3 in [1, 1] nonbasic: along
// (1, 1 + e, 1e9, f) the objective falls.  Row 0 misses 0 by 100 e: a
// millionth of its terms is no ray, however large x2's entry beside it (it
// was measured against 1e-13 of that entry times the row's basic entries,
// 1e-2).  An entry f of the fixed column leaves the direction, which the
// check returns without it.
TEST_F(RayCheckTest, PrimalRayMeasuresEachRowAgainstItsOwnTerms) {
  const struct {
    const char *what;
    double e, f;
    bool holds;
  } cases[] = {
      {"every row kept", 0, 0, true},
      {"row 0 missed by a millionth of its terms", 1e-5, 0, false},
      {"an entry of the fixed column left out", 0, 1, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    create("ray", 2, {{{0, 100.0}, {1, 1e9}}, {{0, -100.0}}, {{1, -1.0}}, {}}, "EE",
           {-1, 0, 0, 0}, {0, -kInf, -kInf, 1}, {kInf, kInf, kInf, 1}, {0, 0});
    basis({1, 2});
    std::vector<double> dir(static_cast<size_t>(d()->ncols_next), 0.0);
    dir[0] = 1.0;
    dir[1] = 1.0 + c.e;
    dir[2] = 1e9;
    dir[3] = c.f;
    EXPECT_EQ(splx_ray_holds(lp, dir.data()), c.holds);
    EXPECT_EQ(dir[3], 0.0);
    ZLVfreeprob(env(), &lp);
  }
}

// min -x0 with x0 - 458752 x1 - x3 = 0, b x0 - x2 = 0 and -k x0 + x3 = 0;
// x0 >= 0 nonbasic and entering, x1 in [0, 3] and x2, x3 free, all three
// basic.  Along x0 the basic entries are x1 = (1 - k) / 458752, x2 = b and
// x3 = k, and x1's entry takes it to its bound.  With k = 1 - 1.5e-5, x1's
// entry of 3.3e-11 is all that meets row 0's other terms of 2 (the ray must
// fail); with k = 1 it is 0, and an entry of 1e-22 is the rounding of a
// solve (the ray holds).  Measured against the ray's largest entry b, both
// were rounding; and beside b = 4.3e5 the error a solve could make of row
// 0 through x1's entry (1e-15 of b times 458752, 2e-4) hid its miss of
// 1.5e-5, though x1 had left the sum.
TEST_F(RayCheckTest, PrimalRayJudgesABasicEntryInItsOwnRows) {
  const struct {
    const char *what;
    double k, x1, b;
    bool holds;
  } cases[] = {
      {"the entry blocks its row", 1.0 - 1.52587890625e-5, 1.52587890625e-5 / 458752.0, 5632.0,
       false},
      {"the entry blocks its row beside a far larger entry", 1.0 - 1.52587890625e-5,
       1.52587890625e-5 / 458752.0, 433075.0, false},
      {"the entry is rounding beside its row", 1.0, 1e-22, 5632.0, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    create("ray", 3, {{{0, 1.0}, {1, c.b}, {2, -c.k}}, {{0, -458752.0}}, {{1, -1.0}},
                      {{0, -1.0}, {2, 1.0}}},
           "EEE", {-1, 0, 0, 0}, {0, 0, -kInf, -kInf}, {kInf, 3, kInf, kInf}, {0, 0, 0});
    basis({1, 2, 3});
    std::vector<double> dir(static_cast<size_t>(d()->ncols_next), 0.0);
    dir[0] = 1.0;
    dir[1] = c.x1;
    dir[2] = c.b;
    dir[3] = c.k;
    EXPECT_EQ(splx_ray_holds(lp, dir.data()), c.holds);
    ZLVfreeprob(env(), &lp);
  }
}

}  // namespace
