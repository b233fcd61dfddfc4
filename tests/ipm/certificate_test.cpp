// The certificates behind the barrier's verdicts, on models small enough to
// read them by hand: a Farkas ray must separate the rows from the bounds by
// more than the tolerance beside the rows' size (on the right side of each
// slack), a primal ray
// must keep the rows and bounds and lower the objective.  Candidates only
// near a ray are repaired first; where no ray exists, no candidate passes.
#include <gtest/gtest.h>

#include <vector>

#include "ipm/certificate.h"
#include "ipm_fixture.h"

namespace {

TEST_F(IpmFixture, FarkasRayNeedsAClearSeparation) {
  const double inf = kInfBound;
  struct Case {
    const char *what;
    DenseLp model;
    std::vector<double> y;
    bool holds;
  } cases[] = {
      {"x1 + x2 = 1 and = 2", dense_model({{1, 1}, {1, 1}}, "EE", {1, 2}, {0, 0}, {0, 0}, {inf, inf}),
       {-1, 1}, true},
      {"the same ray, negated", dense_model({{1, 1}, {1, 1}}, "EE", {1, 2}, {0, 0}, {0, 0}, {inf, inf}),
       {1, -1}, true},
      {"near the ray", dense_model({{1, 1}, {1, 1}}, "EE", {1, 2}, {0, 0}, {0, 0}, {inf, inf}),
       {-1, 1.001}, true},
      {"rows apart by 1e-7", dense_model({{1}, {1}}, "EE", {1, 1 + 1e-7}, {0}, {-inf}, {inf}),
       {-1, 1}, false},
      {"a feasible model", dense_model({{1, 1}, {1, -1}}, "EE", {1, 0}, {0, 0}, {0, 0}, {inf, inf}),
       {1, 0}, false},
      {"x <= -1 over x >= 0", dense_model({{1}}, "L", {-1}, {0}, {0}, {inf}), {-1}, true},
      {"x <= 1 over x >= 0", dense_model({{1}}, "L", {1}, {0}, {0}, {inf}), {-1}, false},
      {"x >= 2 over x <= 1", dense_model({{1}}, "G", {2}, {0}, {0}, {1}), {1}, true},
      // The separation is measured against the rows' own size: rows of
      // 1e6 x apart by 0.1 are 1e-7 apart once divided by 1e6 (within the
      // tolerance), rows of 1e-6 x apart by 1e-7 are 0.1 apart.
      {"rows of 1e6 x apart by 0.1", dense_model({{1e6}, {1e6}}, "EE", {0, 0.1}, {0}, {-inf}, {inf}),
       {-1, 1}, false},
      {"rows of 1e-6 x apart by 1e-7",
       dense_model({{1e-6}, {1e-6}}, "EE", {0, 1e-7}, {0}, {-inf}, {inf}), {-1, 1}, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(build(c.model), nullptr);
    EXPECT_EQ(farkas_ray_holds(object->problem, c.y.data(), 1e-6), c.holds);
  }
}

TEST_F(IpmFixture, PrimalRayKeepsRowsAndBoundsAndLowersTheObjective) {
  const double inf = kInfBound;
  struct Case {
    const char *what;
    DenseLp model;
    std::vector<double> d;
    bool holds;
  } cases[] = {
      {"min -x1, x1 = x2", dense_model({{1, -1}}, "E", {0}, {-1, 0}, {0, 0}, {inf, inf}), {1, 1},
       true},
      {"near the ray", dense_model({{1, -1}}, "E", {0}, {-1, 0}, {0, 0}, {inf, inf}), {1, 0.999},
       true},
      {"x2 held by its upper bound", dense_model({{1, -1}}, "E", {0}, {-1, 0}, {0, 0}, {inf, 5}),
       {1, 1}, false},
      {"the objective rises along it", dense_model({{1, -1}}, "E", {0}, {-1, 2}, {0, 0}, {inf, inf}),
       {1, 1}, false},
      {"min -x, x <= 3", dense_model({{1}}, "L", {3}, {-1}, {0}, {inf}), {1}, false},
      {"min -x, x >= 3", dense_model({{1}}, "G", {3}, {-1}, {0}, {inf}), {1}, true},
      {"min x, x free, x >= 3", dense_model({{1}}, "G", {3}, {1}, {-inf}, {inf}), {-1}, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(build(c.model), nullptr);
    EXPECT_EQ(primal_ray_holds(object->problem, c.d.data()), c.holds);
  }
}

}  // namespace
