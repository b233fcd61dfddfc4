// Small MIPs with lazy rows, SOS sets of semi-continuous members and user
// cuts that bound the objective, searched with and without a cutoff at the
// optimum, presolve on and off, on one and four threads.  Each must end
// optimal (within the gap) at its optimum, with a best bound that does not
// stand beyond the gap of its incumbent:
//   - all rows lazy (a maximization): the root LP with the lazy rows was
//     stopped at the objective limit of a cutoff at the optimum (the dual
//     step counted a flip behind it as made at its own break point and
//     claimed 1.4e-6 too much), and the search ended infeasible; without
//     the cutoff it ended optimal with the root LP's bound before the lazy
//     rows, 0.607 beside an optimum of 0.0681;
//   - an SOS1 set {x8 (semi-continuous), x9, x10} whose member x10 at
//     9.787e-6, within the integrality tolerance of 0, meets an equality
//     of terms 7.6e3 that otherwise only x7 at a cost of 8033 meets: the
//     finish held x10 at 0, the optimum's point came out 1920 worse, and
//     the search ended at 583325.1153 (with the cutoff at the optimum and
//     presolve off, with the failure of a second search);
//   - an SOS2 set with a semi-continuous member, a lazy row and a user cut
//     bounding the objective at the optimum: the node LPs sit on the cut's
//     face, and one left a member that a branch had fixed at 0 at -8.6e-4
//     (within its tolerance in scaled units); the set stayed violated and
//     was split the same way node after node until the time limit;
//   - 934 (lazy rows, valid user cuts and one bounding the objective at the
//     optimum): the root's point, offered, fell short of the root LP's
//     bound with the lazy rows; the user cut then took the root LP past
//     the incumbent's cutoff and the search ended optimal beside the root
//     LP's first bound, 4e-4 of the objective away.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "mip_point.h"
#include "test_support.h"
#include "zolva.h"

namespace {

struct LazySosCase {
  const char *file;
  double optimum;
  bool lazy;  // lazy rows: primal reductions only
};

// The objective within this share of 1 + |optimum|.
constexpr double kObjectiveTolerance = 1e-6;
// The default relative and absolute gaps the search stops within.
constexpr double kRelativeGap = 1e-4;
constexpr double kAbsoluteGap = 1e-6;
// Ample for models of a dozen columns; the SOS2 model ran into it.
constexpr double kTimeLimit = 10.0;

class MipLazySos : public testing::TestWithParam<LazySosCase> {};

TEST_P(MipLazySos, EndsAtTheOptimumWithABoundWithinTheGap) {
  const LazySosCase &c = GetParam();
  for (int presolve : {0, 1}) {
    for (int threads : {1, 4}) {
      for (bool cutoff : {false, true}) {
        SCOPED_TRACE(std::string(c.file) + " presolve " + std::to_string(presolve) + " threads " +
                     std::to_string(threads) + (cutoff ? " cutoff" : ""));
        EnvFixture fx;
        ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_PRESOLVE, presolve), 0);
        ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_MIP_THREADS, threads), 0);
        ASSERT_EQ(ZLVsetdblparam(fx.env, ZLV_PARAM_TIME_LIMIT, kTimeLimit), 0);
        if (c.lazy) {
          ASSERT_EQ(ZLVsetintparam(fx.env, ZLV_PARAM_REDUCE, 1), 0);
        }
        int status = 0;
        ZLVlp lp = ZLVcreateprob(fx.env, &status, c.file);
        ASSERT_NE(lp, nullptr);
        const std::string file = std::string(ZOLVA_TEST_DATA) + "/" + c.file;
        ASSERT_EQ(ZLVreadcopyprob(fx.env, lp, file.c_str(), nullptr), 0);
        const bool minimize = ZLVgetobjsen(fx.env, lp) == 1;
        const int which = minimize ? ZLV_PARAM_UPPER_CUTOFF : ZLV_PARAM_LOWER_CUTOFF;
        if (cutoff) {
          ASSERT_EQ(ZLVsetdblparam(fx.env, which, c.optimum), 0);
        }
        EXPECT_EQ(ZLVmipopt(fx.env, lp), 0);
        const int stat = ZLVgetstat(fx.env, lp);
        EXPECT_TRUE(stat == ZLV_STAT_INTEGER_OPTIMAL_SOLUTION ||
                    stat == ZLV_STAT_INTEGER_OPTIMAL_TOLERANCE)
            << "status " << stat;
        double z = 0.0, bound = 0.0;
        ASSERT_EQ(ZLVgetmipobjval(fx.env, lp, &z), 0);
        EXPECT_NEAR(z, c.optimum, kObjectiveTolerance * (1.0 + std::fabs(c.optimum)));
        ASSERT_EQ(ZLVgetbestobjval(fx.env, lp, &bound), 0);
        const double gap = minimize ? z - bound : bound - z;
        EXPECT_GE(gap, -kAbsoluteGap);
        EXPECT_LE(gap, std::max(kRelativeGap * std::fabs(z), kAbsoluteGap)) << "bound " << bound;
        std::vector<double> x(static_cast<size_t>(ZLVgetnumcols(fx.env, lp)));
        ASSERT_EQ(ZLVgetmipx(fx.env, lp, x.data(), 0, static_cast<int>(x.size()) - 1), 0);
        EXPECT_NEAR(mip_point_objective(fx.env, lp, x), z, 1e-9 * (1.0 + std::fabs(z)));
        ZLVfreeprob(fx.env, &lp);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Small, MipLazySos,
    testing::Values(LazySosCase{"mip_all_lazy_cutoff_at_optimum.lp", 0.068104629498799529, true},
                    LazySosCase{"mip_sos1_member_carries_row.lp", 585245.477215, false},
                    LazySosCase{"mip_sos2_objective_cut_member_past_bound.lp", 20046.2177256,
                                true},
                    LazySosCase{"mip_objective_cut_root_bound_934.lp", 7.2796017805439925, true}),
    [](const testing::TestParamInfo<LazySosCase> &info) {
      std::string name = info.param.file;
      return name.substr(0, name.find('.'));
    });

}  // namespace
