// The incumbent callback's objective value is c'x of the point it is handed,
// in either view (the searched problem's columns or the caller's), with
// presolve on and off, on one and four threads.  In the caller's columns
// the search used to hand the searched problem's value for its own point,
// while the way back moved the columns presolve removed.
#include <gtest/gtest.h>

#include <string>

#include "incumbent_objective_check.h"
#include "test_support.h"
#include "zolva.h"

namespace {

// The objective within this share of 1 + the size of its terms: the sum's
// own rounding.
constexpr double kObjectiveTolerance = 1e-9;

TEST(IncumbentObjective, CallbackObjectiveIsCxOfThePointInEveryView) {
  for (const char *file : {"mip_callback_objective_nearfixed.lp", "mip_callback_objective_wide.lp"}) {
    for (int presolve : {0, 1}) {
      for (int reduced_view : {0, 1}) {
        for (int threads : {1, 4}) {
          SCOPED_TRACE(testing::Message() << file << " presolve " << presolve << " reduced view "
                                          << reduced_view << " threads " << threads);
          EnvFixture fx;
          ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_PRESOLVE, presolve), 0);
          ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_REDUCE, 1), 0);
          ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_MIP_THREADS, threads), 0);
          ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_MIP_CB_REDUCED_LP, reduced_view), 0);
          IncumbentObjectiveCheck check;
          ASSERT_EQ(ZLVsetincumbentcallbackfunc(fx.env, check_incumbent_objective, &check), 0);
          int status = 0;
          ZLVlp lp = ZLVcreateprob(fx.env, &status, file);
          ASSERT_NE(lp, nullptr);
          const std::string path = std::string(ZOLVA_TEST_DATA) + "/" + file;
          ASSERT_EQ(ZLVreadcopyprob(fx.env, lp, path.c_str(), nullptr), 0);
          EXPECT_EQ(ZLVmipopt(fx.env, lp), 0);
          EXPECT_EQ(ZLVgetstat(fx.env, lp), ZLV_STAT_INTEGER_OPTIMAL_SOLUTION);
          EXPECT_GT(check.calls, 0);
          EXPECT_EQ(check.failures, 0);
          EXPECT_LE(check.worst, kObjectiveTolerance)
              << "objective " << check.objval << " for a point of c'x " << check.cx;
          ZLVfreeprob(fx.env, &lp);
        }
      }
    }
  }
}

}  // namespace
