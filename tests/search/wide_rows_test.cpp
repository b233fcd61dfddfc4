// Which problems hold a wide row: measured in the caller's units, whether
// the simplex left the problem scaled or not.
#include "search/core/wide_rows.h"

#include <gtest/gtest.h>

#include "dense_lp.h"
#include "problem/valid.h"
#include "test_support.h"
#include "zolva.h"

namespace {

// A scaled problem stores a / (r_i s_j); the verdict must be the one of the
// entries a as given.  Column factors taken the wrong way round turned the
// first row, 3.3e-5 beside 8590, into a narrow one: x0's factor (6.1e-5)
// follows its larger entry in the second row.
TEST(WideRowsTest, ScaledProblemIsMeasuredInTheCallersUnits) {
  const DenseLp p =
      dense_model({{3.2632968472256731e-05, 0, -8590.235045207246},
                   {-0.0075461038591712075, -131.22146412162834, 0}},
                  "LG", {242.17326970590199, 131.1988258100508},
                  {-0.0075461038591712075, -131.22146412162834, 0}, {1, -3, -9.08}, {3, 0, 0.1});
  EnvFixture f;
  ASSERT_EQ(ZLVsetintparam(f.env, ZLV_PARAM_PRESOLVE, 0), 0);
  ZLVlp lp = dense_lp::load(f.env, p);
  ASSERT_NE(lp, nullptr);
  EXPECT_TRUE(problem_has_wide_row(lp)) << "unscaled";
  ASSERT_EQ(ZLVlpopt(f.env, lp), 0);
  ASSERT_TRUE(lp_is_scaled(lp));
  EXPECT_TRUE(problem_has_wide_row(lp)) << "scaled";
  ZLVfreeprob(f.env, &lp);
}

}  // namespace
