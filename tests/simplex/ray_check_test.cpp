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

}  // namespace
