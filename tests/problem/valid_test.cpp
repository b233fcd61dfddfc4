// Handle validity and state tests of problems.
#include <gtest/gtest.h>

#include "env/param.h"
#include "problem/solution.h"
#include "problem/valid.h"
#include "simplex/dual/dual_state.h"
#include "test_support.h"

namespace {

// Checks the predicates that answer questions about a problem handle: validity, type, start,
// solution and status. A Handle wires a Problem to its own data and solution without any library
// call, and each test sets a few fields and asks again. Its pointers lead into the object itself,
// so a copied Problem still names the original as self, which the stale-handle check relies on.
// The last two tests cover error codes, clearing a sparse record and the simplex tolerance limits,
// and only the limits need an environment.
struct Handle {
  ProblemData data{};
  Problem lp{};
  Solution soln{};
  Handle() {
    lp.self = &lp;
    lp.data = &data;
  }
  // A solution of the given kind with a basis and the given status.
  void solved(int method, int solstat) {
    soln.method = method;
    soln.has_basis = 1;
    lp.solution = &soln;
    lp.solstat = solstat;
  }
};

TEST(Validity, HandlesAndMissingData) {
  Handle h;
  EXPECT_TRUE(lp_is_valid(&h.lp));
  EXPECT_FALSE(lp_is_valid(nullptr));
  Problem stale = h.lp;  // self points elsewhere
  EXPECT_FALSE(lp_is_valid(&stale));

  // Tests without a validity check still answer for a problem without data.
  h.lp.data = nullptr;
  h.lp.memmodel = kMemCaller;
  h.lp.probtype = ZLV_PROB_MIP;
  h.lp.solution = &h.soln;
  EXPECT_TRUE(lp_is_caller_memory(&h.lp));
  EXPECT_TRUE(lp_has_solution(&h.lp));
  // Unlike the two tests above, this one needs data, so the MIP type alone is not enough.
  EXPECT_FALSE(lp_is_mip(&h.lp));
  EXPECT_FALSE(lp_is_caller_memory(nullptr));
}

TEST(Validity, ResolveParentFollowsDerivedProblems) {
  Handle parent, child;
  // The call takes the address of the handle and may replace it, so both the result and the new
  // handle are checked.
  Problem *handle = &parent.lp;
  EXPECT_TRUE(lp_resolve_parent(&handle));
  EXPECT_EQ(handle, &parent.lp);  // an LP stays

  parent.lp.probtype = ZLV_PROB_RELAXED_MIP;
  // For a relaxed MIP the handle moves on to the problem in derived.
  parent.lp.derived = &child.lp;
  EXPECT_TRUE(lp_resolve_parent(&handle));
  EXPECT_EQ(handle, &child.lp);

  Handle fixed;
  fixed.lp.probtype = ZLV_PROB_FIXED_MIP;  // no derived problem: null, invalid
  handle = &fixed.lp;
  EXPECT_FALSE(lp_resolve_parent(&handle));
  EXPECT_EQ(handle, nullptr);
  // The handle is null by now, so this covers a null handle, and the next line a null pointer to
  // one.
  EXPECT_FALSE(lp_resolve_parent(&handle));
  EXPECT_FALSE(lp_resolve_parent(nullptr));
}

TEST(Validity, TypeFamilies) {
  struct Case {
    int type;
    int mip, qp, modifiable, mip_family, qp_family;
  } cases[] = {
      {ZLV_PROB_LP, 0, 0, 1, 0, 0},      {ZLV_PROB_MIP, 1, 0, 1, 1, 0},
      {ZLV_PROB_RELAXED_MIP, 0, 0, 0, 1, 0}, {ZLV_PROB_FIXED_MIP, 0, 0, 0, 1, 0},
      {ZLV_PROB_NODE_LP, 0, 0, 1, 0, 0},    {ZLV_PROB_QP, 0, 1, 1, 0, 1},
      {ZLV_PROB_ZEROED_QP, 0, 0, 0, 0, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.type);
    Handle h;
    h.lp.probtype = c.type;
    EXPECT_EQ(lp_is_mip(&h.lp), c.mip);
    EXPECT_EQ(lp_is_qp(&h.lp), c.qp);
    EXPECT_EQ(lp_type_is_modifiable(&h.lp), c.modifiable);
    EXPECT_EQ(lp_is_mip_family(&h.lp), c.mip_family);
    EXPECT_EQ(lp_is_qp_family(&h.lp), c.qp_family);
  }
  EXPECT_FALSE(lp_type_is_modifiable(nullptr));
}

TEST(Validity, StartPresence) {
  Handle h;
  StartRecord start{};
  EXPECT_FALSE(lp_has_start(&h.lp));
  h.lp.start = &start;
  EXPECT_TRUE(lp_has_start(&h.lp));
  // These arrays are never filled, so the answers may depend only on pointers and counts.
  int stat[1];
  double val[1];
  start.colstat = stat;
  // Column statuses alone are no basis; the row statuses are needed too. The same holds for x,
  // which needs slack as well.
  EXPECT_FALSE(start_has_basis(&h.lp));
  start.rowstat = stat;
  EXPECT_TRUE(start_has_basis(&h.lp));
  start.dnorm = val;
  start.dnorm_head = stat;
  EXPECT_FALSE(start_has_dnorms(&h.lp));  // count 0 means none
  start.ndnorm = 1;
  EXPECT_TRUE(start_has_dnorms(&h.lp));
  start.x = val;
  EXPECT_FALSE(start_has_x(&h.lp));
  start.slack = val;
  EXPECT_TRUE(start_has_x(&h.lp));
}

TEST(Validity, SolutionKindsAndStatuses) {
  Handle h;
  h.solved(kMethodBarrier, 1);
  EXPECT_TRUE(lp_stat_is_optimal(&h.lp));
  EXPECT_FALSE(lp_has_simplex_solution(&h.lp));
  EXPECT_TRUE(lp_has_barrier_solution_stat(&h.lp));

  // Method 7 counts as a simplex solution, but status 0 means there is no simplex solution status
  // yet.
  h.solved(7, 0);
  EXPECT_TRUE(lp_has_simplex_solution(&h.lp));
  EXPECT_FALSE(lp_has_simplex_solution_stat(&h.lp));
  EXPECT_FALSE(lp_stat_is_optimal(&h.lp));
  h.soln.has_basis = 0;
  h.lp.solstat = 1;
  EXPECT_FALSE(lp_stat_is_optimal(&h.lp));  // no basis, no solution
}

TEST(Validity, PrimalFeasibleStatuses) {
  for (int method : {kMethodDual, kMethodBarrier}) {
    // The same statuses must count for a simplex and for a barrier solution. Each pair gets a
    // fresh Handle, so nothing carries over from the one before.
    for (int stat : {1, 5, 7, 11, 12, 17}) {
      Handle h;
      h.solved(method, stat);
      EXPECT_TRUE(lp_stat_is_primal_feasible(&h.lp)) << method << " " << stat;
    }
    for (int stat : {6, 8, 43}) {
      Handle h;
      h.solved(method, stat);
      EXPECT_FALSE(lp_stat_is_primal_feasible(&h.lp)) << method << " " << stat;
    }
  }
}

TEST(Validity, StatusClasses) {
  struct Case {
    int stat;
    int optimal_like, aborted, itlim, timelim, complete, complete_flag, not_final;
  } cases[] = {
      {1, 1, 0, 0, 0, 1, 1, 0},  {2, 0, 0, 0, 0, 0, 1, 0},  {5, 0, 0, 1, 0, 0, 1, 1},
      {7, 0, 0, 0, 1, 0, 0, 1},  {11, 1, 0, 0, 0, 1, 1, 0}, {12, 0, 1, 0, 0, 0, 0, 1},
      {38, 1, 0, 0, 0, 1, 1, 1}, {41, 0, 0, 0, 0, 1, 1, 1}, {18, 0, 1, 0, 0, 0, 0, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.stat);
    Handle h;
    h.solved(kMethodPrimal, c.stat);
    EXPECT_EQ(lp_stat_is_optimal_like(&h.lp), c.optimal_like);
    EXPECT_EQ(lp_stat_is_aborted(&h.lp), c.aborted);
    EXPECT_EQ(lp_stat_is_iteration_limit(&h.lp), c.itlim);
    EXPECT_EQ(lp_stat_is_time_limit(&h.lp), c.timelim);
    // The second argument widens what counts as complete, so each status is asked with both
    // values.
    EXPECT_EQ(lp_stat_is_complete(&h.lp, 0), c.complete);
    EXPECT_EQ(lp_stat_is_complete(&h.lp, 1), c.complete_flag);
    EXPECT_EQ(lp_stat_not_final(&h.lp), c.not_final);
  }
}

TEST(Validity, ErrorCodesAndSparseClear) {
  // The sign does not matter, only the size: 1000 is an error code, while 999 and -999 are not.
  EXPECT_TRUE(is_error_code(-1423));
  EXPECT_TRUE(is_error_code(1000));
  EXPECT_FALSE(is_error_code(999));
  EXPECT_FALSE(is_error_code(2));
  EXPECT_FALSE(is_error_code(-999));

  // The count must stay the first member, because that is the word sparse_clear sets to 0.
  struct {
    int32_t count;
    int32_t other;
  } record{5, 3};
  sparse_clear(&record);
  EXPECT_EQ(record.count, 0);  // only the first word
  EXPECT_EQ(record.other, 3);
}

TEST(Validity, SimplexWithinLimitsAllowsOnlyRoundingAboveTheParameters) {
  EnvFixture f;
  // The cases are built from the environment's own parameters, so they hold whatever the defaults
  // are.
  const GeneralParamBlock *g = f.env->general;
  Handle h;
  SimplexState splx{};
  DualSimplexState dual{};
  EXPECT_FALSE(simplex_within_limits(f.env, &h.lp));  // no simplex state
  h.lp.splx = &splx;
  EXPECT_FALSE(simplex_within_limits(f.env, &h.lp));  // neither primal nor dual state
  h.lp.dual = &dual;
  struct {
    double markowitz, opt, feas;
    bool within;
  } cases[] = {
      {g->markowitz_threshold, g->optimality_tol, g->feasibility_tol, true},
      {g->markowitz_threshold + 5e-11, g->optimality_tol, g->feasibility_tol, true},
      {g->markowitz_threshold + 1e-9, g->optimality_tol, g->feasibility_tol, false},
      {g->markowitz_threshold, g->optimality_tol + 1e-9, g->feasibility_tol, false},
      {g->markowitz_threshold, g->optimality_tol, g->feasibility_tol + 1e-9, false},
      {0.0, 1e-12, 1e-12, true},  // tightened values are within
  };
  for (const auto &c : cases) {
    // The Markowitz threshold is read from the simplex state and both tolerances from the dual
    // state. All three are set anew for each case, since the states are shared.
    splx.markowitz = c.markowitz;
    dual.opt_tol = c.opt;
    dual.feas_tol = c.feas;
    EXPECT_EQ(simplex_within_limits(f.env, &h.lp) != 0, c.within)
        << c.markowitz << " " << c.opt << " " << c.feas;
  }
}

}  // namespace
