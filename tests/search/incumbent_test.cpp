// The incumbent store: the cutoff rules, acceptance of offers, thread slots
// and their merge, the nodes a new incumbent frees, and what is read back.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "mip/mip_services.h"
#include "search/core/incumbent.h"
#include "search/core/incumbent_finish.h"
#include "search/tree/node.h"
#include "search/tree/tree.h"
#include "search_records.h"

namespace {

// A binary x0 and a continuous x1 in [0, 10] under 250000 x0 (sense)
// 249999 and x1 >= 2.000004: at the LP optimum x0 may lie 4e-6 below 1.
DenseLp near_integer_binary(int objsen, std::vector<double> obj, char sense) {
  DenseLp p;
  p.objsen = objsen;
  p.obj = std::move(obj);
  p.rows = {{250000, 0}, {0, 1}};
  p.rhs = {249999, 2.000004};
  p.sense = {sense, 'G'};
  p.lb = {0, 0};
  p.ub = {1, 10};
  return p;
}

struct IncumbentTest : SearchRecordsTest {
  IncumbentStore *store() { return state()->incumbent; }
  // Offers a solution of value v in every column with column statuses.
  int offer(double objective, double v = 1.0, int thread = 0) {
    std::vector<double> x(static_cast<size_t>(store()->ncols), v);
    const int cstat[] = {0, 1, 2, 0, 1};
    int accepted = -1;
    EXPECT_EQ(incumbent_offer(store(), thread, 7, objective, x.data(), {5, cstat, 0, nullptr},
                              nullptr, &accepted),
              0);
    return accepted;
  }
};

TEST_F(IncumbentTest, CutoffOfNewIncumbent) {
  build(fractional_knapsack(), "BB");
  struct Case {
    double abs, rel, step, z, cutoff;
  } cases[] = {
      {0, 0, 0, 100, 100 - 1e-8},
      {0, 0, 1, 17, 16.00001},
      {0, 0, 3, 30, 27.00003},
      {0, 0, 1, 17.5, 17.00001},  // off the grid: 17 may still be found
      {0, 0, 3, 31, 30.00003},
      {0.5, 0, 0, 10, 9.5 - 9.5e-10},
      {0, 0.1, 0, -20, -22 - 22e-10},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.z);
    store()->abs_diff = c.abs;
    store()->rel_diff = c.rel;
    store()->inttol = 1e-5;
    incumbent_set_step(store(), c.step);
    EXPECT_NEAR(incumbent_cutoff_for(store(), c.z), c.cutoff, 1e-12);
  }
}

TEST_F(IncumbentTest, UserCutoffOnlyLowers) {
  build(fractional_knapsack(), "BB");
  EXPECT_EQ(incumbent_cutoff(store()), 1e75);
  EXPECT_EQ(incumbent_set_cutoff(store(), 50), 1);
  EXPECT_EQ(incumbent_reported_cutoff(store()), 50);
  EXPECT_EQ(incumbent_set_cutoff(store(), 60), 0);
  // With an incumbent of 40 the cutoff is at most its objective.
  ASSERT_EQ(offer(40), 1);
  incumbent_set_cutoff(store(), 1e75);
  EXPECT_LE(incumbent_cutoff(store()), 40);
}

// The caller's cutoff keeps what lies within the LP tolerance beyond it
// (a node LP's point, and so its objective, is only that accurate), while
// the cutoff of an incumbent still cuts off a node that ties with it.
TEST_F(IncumbentTest, CallerCutoffWidenedByTheLpToleranceOnly) {
  build(fractional_knapsack(), "BB");
  const double c = -11.921607622501805, t = store()->caller_tol * (1 + std::fabs(c));
  ASSERT_GT(t, 0.0);
  ASSERT_EQ(incumbent_set_cutoff(store(), c), 1);
  EXPECT_EQ(incumbent_reported_cutoff(store()), c);
  for (const auto &[z, kept] : {std::pair{c + 4e-8, true}, std::pair{c + 0.9 * t, true},
                                std::pair{c + 1.1 * t, false}}) {
    SCOPED_TRACE(z - c);
    EXPECT_EQ(incumbent_admits(store(), z), kept);
    EXPECT_EQ(cutoff_excludes(z, incumbent_cutoff(store())), !kept);
  }
  ASSERT_EQ(offer(c + 4e-8), 1);
  EXPECT_TRUE(cutoff_excludes(c + 4e-8, incumbent_cutoff(store())));
  EXPECT_LE(incumbent_reported_cutoff(store()), c);
  // With an objective step the search's cutoff keeps no more than the
  // integrality margin past a large cutoff (the widening would keep 2.45),
  // while a solution within the widening is still admitted.
  make_records();
  store()->inttol = 1e-5;
  incumbent_set_step(store(), 1);
  const double big = -2451377;
  ASSERT_EQ(incumbent_set_cutoff(store(), big), 1);
  EXPECT_NEAR(incumbent_cutoff(store()), big + 1e-5, 1e-9);
  EXPECT_TRUE(incumbent_admits(store(), big + 1));
}

// The store starts from the user's cutoff in the search's minimization form.
TEST_F(IncumbentTest, StartsFromUserCutoffOfTheSense) {
  ZLVsetdblparam(env(), ZLV_PARAM_LOWER_CUTOFF, 2.5);
  build(fractional_knapsack(), "BB");  // a maximization
  EXPECT_EQ(incumbent_reported_cutoff(store()), -2.5);
  EXPECT_GT(incumbent_cutoff(store()), -2.5);
  EXPECT_FALSE(incumbent_has_solution(store()));
  EXPECT_EQ(incumbent_node(store()), -1);
}

TEST_F(IncumbentTest, OnlyStrictlyBetterOffersAreAccepted) {
  build(fractional_knapsack(), "BB");
  EXPECT_EQ(offer(10), 1);
  EXPECT_EQ(offer(10), 0);
  EXPECT_EQ(offer(11), 0);
  EXPECT_EQ(offer(9, 0.0), 1);
  EXPECT_EQ(incumbent_count(store()), 2);
  EXPECT_EQ(incumbent_node(store()), 7);
  EXPECT_EQ(incumbent_objective(store()), 9);
  EXPECT_EQ(store()->own.values[1], 0.0);
  EXPECT_NEAR(incumbent_cutoff(store()), 9 - 9e-10, 1e-12);
}

// A thread offers to its own slot; the merge moves the better solution in.
TEST_F(IncumbentTest, ThreadSlotsMergeTheBetterSolution) {
  build(fractional_knapsack(), "BB");
  ASSERT_EQ(offer(10), 1);
  ASSERT_EQ(incumbent_set_threads(store(), 2), 0);
  EXPECT_EQ(store()->threads[1].objective, 10);
  EXPECT_EQ(offer(8, 0.0, 1), 1);
  EXPECT_EQ(incumbent_objective(store()), 10);
  EXPECT_EQ(incumbent_merge_threads(store(), 0), 0);
  EXPECT_EQ(incumbent_merge_threads(store(), 1), 1);
  EXPECT_EQ(incumbent_objective(store()), 8);
  EXPECT_EQ(store()->own.values[0], 0.0);
  EXPECT_EQ(incumbent_merge_threads(store(), 1), 0);
  EXPECT_EQ(incumbent_set_threads(store(), 1), 0);
  EXPECT_EQ(store()->slots, 1);
}

// Held nodes whose bound reaches the new cutoff are freed and counted off.
TEST_F(IncumbentTest, NewIncumbentFreesHeldNodesItCutsOff) {
  build(fractional_knapsack(), "BB");
  Node *current = node_create(), *first = node_create(), *second = node_create();
  current->bound = 3;
  first->bound = 12;
  second->bound = 9.5;
  int held = 3;
  incumbent_set_pending(store(), 0, &current, &first, &second, &held);
  ASSERT_EQ(offer(10), 1);
  EXPECT_NE(current, nullptr);
  EXPECT_EQ(first, nullptr);
  EXPECT_NE(second, nullptr);
  EXPECT_EQ(held, 2);
  node_free(&current);
  node_free(&second);
}

// With the tree and the search state attached, a new incumbent prunes the
// open nodes it cuts off and rescales the degradation estimates.
TEST_F(IncumbentTest, NewIncumbentPrunesTheTreeAndUpdatesTheState) {
  build(fractional_knapsack(), "BB");
  ASSERT_EQ(tree_create(E(), state(), 0, 1, 1, {1e75, 1e75, 0, ""}), 0);
  for (double bound : {5.0, 15.0, 8.0}) {
    Node *n = node_create();
    n->bound = bound;
    ASSERT_EQ(tree_insert(E(), state(), &n, bound), 0);
  }
  incumbent_attach_tree(store(), state()->tree);
  incumbent_attach_state(store(), state());
  incumbent_attach_nodelp(store(), N());
  state()->root_objective = 4.0;
  state()->root_fractional = 2;
  state()->root_infeasibility = 0.5;
  ASSERT_EQ(offer(10), 1);
  EXPECT_EQ(tree_node_count(state()->tree), 2);
  EXPECT_EQ(state()->tree->best_bound, 5.0);
  EXPECT_EQ(state()->reference_objective, 10.0);
  EXPECT_DOUBLE_EQ(state()->degrade_per_frac, 3.0);
  EXPECT_DOUBLE_EQ(state()->degrade_per_infeas, 12.0);
  tree_destroy(E(), state());
}

TEST_F(IncumbentTest, NodeSolutionWithBasisIsStored) {
  DenseLp p = fractional_knapsack();
  p.rhs = {2};  // an integral LP optimum
  build(p, "BB");
  ASSERT_EQ(ZLVdualopt(env(), node_lp()), 0);
  int accepted = 0;
  ASSERT_EQ(incumbent_update(store(), 0, 0, nullptr, {E(), N(), -1.0}, &accepted), 0);
  ASSERT_EQ(accepted, 1);
  EXPECT_EQ(store()->own.values[0] + store()->own.values[1], 1.0);
  EXPECT_EQ(store()->own.ncstat, 2);
  EXPECT_EQ(store()->own.nrstat, 1);
  EXPECT_EQ(incumbent_max_infeasibility(store(), ctype(), 1e-5), 0.0);
  EXPECT_EQ(incumbent_bad_binary(store(), ctype(), 1e-5), -1);
}

// An LP optimum whose binary column lies 4e-6 below 1 (within the
// integrality tolerance) beside a continuous column near an integer: the
// binary is stored at 1, the continuous column where the LP over it puts
// it, and the objective is that of the finished point.  Where the row is
// 250000 x0 <= 249999, x0 at 1 misses it by 1 of the row's 250000, four
// times the feasibility tolerance of its terms: the finish (x0 held at 1)
// has no point, and the offer is refused.
TEST_F(IncumbentTest, IntegerColumnsAreStoredRoundedWithTheirObjective) {
  struct Case {
    const char *name;
    int objsen;
    std::vector<double> obj;
    char sense;        // of the row 250000 x0 (sense) 249999
    int accepted;
    double objective;  // stored objective, minimization form
  };
  const Case cases[] = {
      {"row kept", 1, {1, 1}, 'G', 1, 1.0 + 2.000004},
      {"row missed by the rounding", -1, {1, -1}, 'L', kOfferRefused, 0.0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    build(near_integer_binary(c.objsen, c.obj, c.sense), "BC");
    ASSERT_EQ(ZLVdualopt(env(), node_lp()), 0);
    double z = 0.0;
    ASSERT_EQ(ZLVgetobjval(env(), node_lp(), &z), 0);
    int accepted = 0;
    ASSERT_EQ(incumbent_update(store(), 0, 0, nullptr, {E(), N(), c.objsen * z}, &accepted), 0);
    ASSERT_EQ(accepted, c.accepted);
    if (c.accepted != 1) {
      EXPECT_FALSE(incumbent_has_solution(store()));
      continue;
    }
    EXPECT_EQ(store()->own.values[0], 1.0);
    EXPECT_NEAR(store()->own.values[1], 2.000004, 1e-12);
    EXPECT_NEAR(incumbent_objective(store()), c.objective, 1e-12);
    EXPECT_EQ(incumbent_cutoff(store()), incumbent_cutoff_for(store(), c.objective));
  }
}

// max y, y - 1e6 x0 <= 0 with x0 binary held by the node's bound at 6e-7:
// the LP's point (x0, y) = (6e-7, 0.6) meets the row, but with x0 at 0 it
// misses it by 0.6.  The offer finishes the point: the LP over y with x0
// held at 0 gives (0, 0), which the store takes, and the node LP keeps its
// bounds and its own solution.
TEST_F(IncumbentTest, RoundingThatBreaksARowIsFinished) {
  DenseLp p;
  p.objsen = -1;
  p.obj = {0, 1};
  p.rows = {{-1e6, 1}};
  p.rhs = {0};
  p.sense = "L";
  p.lb = {0, 0};
  p.ub = {1, 10};
  build(p, "BC");
  const int col = 0;
  const double near_zero = 6e-7;
  ASSERT_EQ(ZLVchgbds(env(), node_lp(), 1, &col, "U", &near_zero), 0);
  ASSERT_EQ(ZLVdualopt(env(), node_lp()), 0);
  double z = 0.0;
  ASSERT_EQ(ZLVgetobjval(env(), node_lp(), &z), 0);
  ASSERT_NEAR(z, 0.6, 1e-9);
  int accepted = 0;
  double finished = 1.0;
  ASSERT_EQ(incumbent_update(store(), 0, 0, nullptr, {E(), N(), -z}, &accepted, &finished), 0);
  EXPECT_EQ(accepted, 1);
  EXPECT_EQ(store()->own.values[0], 0.0);
  EXPECT_NEAR(store()->own.values[1], 0.0, 1e-12);
  EXPECT_EQ(incumbent_objective(store()), -store()->own.values[1]);
  EXPECT_EQ(finished, incumbent_objective(store()));
  double ub = 0.0, x[2] = {0, 0};
  ASSERT_EQ(ZLVgetub(env(), node_lp(), &ub, 0, 0), 0);
  EXPECT_EQ(ub, near_zero);
  ASSERT_EQ(ZLVgetx(env(), node_lp(), x, 0, 1), 0);
  EXPECT_NEAR(x[1], 0.6, 1e-9);
  incumbent_finish_release(store());
}

// Through the whole optimization, at the early-road settings and at the
// defaults (presolve, cuts, heuristics, threads): the reported solution has
// the binary at 1 and the objective of that point.
TEST_F(IncumbentTest, MipoptReportsTheRoundedSolution) {
  for (bool defaults : {false, true}) {
    SCOPED_TRACE(defaults ? "defaults" : "early road");
    if (defaults) {
      ASSERT_EQ(ZLVsetdefaults(env()), 0);
    }
    load(near_integer_binary(1, {1, 1}, 'G'), "BC");
    ASSERT_EQ(ZLVmipopt(env(), lp), 0);
    double z = 0.0, x[2] = {0, 0};
    ASSERT_EQ(ZLVgetmipobjval(env(), lp, &z), 0);
    ASSERT_EQ(ZLVgetmipx(env(), lp, x, 0, 1), 0);
    EXPECT_EQ(x[0], 1.0);
    EXPECT_NEAR(z, 1.0 + x[1], 1e-12);
  }
}

// The cutoff that workers read without the search lock follows every
// change of the incumbent's cutoff.
TEST_F(IncumbentTest, PublishedCutoffFollowsTheIncumbent) {
  build(fractional_knapsack(), "BB");
  EXPECT_EQ(incumbent_cutoff_unlocked(store()), incumbent_cutoff(store()));
  ASSERT_EQ(offer(-1.0), 1);
  EXPECT_EQ(incumbent_cutoff_unlocked(store()), incumbent_cutoff(store()));
  ASSERT_EQ(incumbent_set_cutoff(store(), -1.5), 1);
  const double caller = incumbent_cutoff(store());
  EXPECT_EQ(incumbent_cutoff_unlocked(store()), caller);
  ASSERT_EQ(incumbent_set_threads(store(), 2), 0);
  ASSERT_EQ(offer(-2.0, 1.0, 1), 1);
  EXPECT_EQ(incumbent_cutoff_unlocked(store()), caller);  // still in the thread's slot
  ASSERT_EQ(incumbent_merge_threads(store(), 1), 1);
  EXPECT_EQ(incumbent_cutoff_unlocked(store()), incumbent_cutoff(store()));
  EXPECT_LT(incumbent_cutoff_unlocked(store()), -1.5);
}

TEST_F(IncumbentTest, CopyOutReportsShortSpace) {
  build(fractional_knapsack(), "BB");
  ASSERT_EQ(offer(4), 1);
  int cstat[3] = {-1, -1, -1};
  int space = 3;
  double obj = 0.0;
  std::vector<double> x(2);
  EXPECT_EQ(incumbent_copy_out(&store()->own, &obj, x.data(), &space, cstat, nullptr, nullptr),
            ZLV_ERR_ARRAY_TOO_SHORT);
  EXPECT_EQ(space, -2);
  EXPECT_EQ(std::vector<int>(cstat, cstat + 3), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(obj, 4);
  EXPECT_EQ(x[1], 1.0);
  space = 5;
  EXPECT_EQ(incumbent_copy_out(&store()->own, nullptr, nullptr, &space, nullptr, nullptr,
                               nullptr),
            0);
  EXPECT_EQ(space, 0);
}

TEST_F(IncumbentTest, IntegralityChecksOfTheIncumbent) {
  build(pinned_values({2.999999, 2.3, 1.5}), "IIC");
  std::vector<double> x = {2.999999, 2.3, 1.5};
  int accepted = 0;
  ASSERT_EQ(incumbent_offer(store(), 0, 0, 1.0, x.data(), {}, nullptr, &accepted), 0);
  EXPECT_NEAR(incumbent_max_infeasibility(store(), ctype(), 1e-5), 0.3, 1e-12);
  x[1] = 3.0;
  ASSERT_EQ(incumbent_offer(store(), 0, 0, 0.5, x.data(), {}, nullptr, &accepted), 0);
  EXPECT_EQ(incumbent_max_infeasibility(store(), ctype(), 1e-5), 0.0);
  EXPECT_EQ(incumbent_bad_binary(store(), "BBB", 1e-5), 0);
  int cols[3];
  double vals[3];
  EXPECT_EQ(incumbent_integer_values(store(), cols, vals, ctype()), 2);
  EXPECT_EQ(cols[1], 1);
  EXPECT_EQ(vals[1], 3.0);
}

TEST_F(IncumbentTest, DeletingRowsAndColumnsCompactsStatuses) {
  build(fractional_knapsack(), "BB");
  std::vector<double> x(2, 1.0);
  const int cstat[] = {10, 11, 12, 13};
  const int rstat[] = {20, 21, 22, 23, 24};
  int accepted = 0;
  ASSERT_EQ(incumbent_offer(store(), 0, 0, 1.0, x.data(), {4, cstat, 5, rstat}, nullptr, &accepted),
            0);
  incumbent_delete_entries(store(), 1, 2, 3, 100);
  const IncumbentSlot &s = store()->own;
  EXPECT_EQ(std::vector<int>(s.rstat, s.rstat + s.nrstat), (std::vector<int>{20, 23, 24}));
  EXPECT_EQ(std::vector<int>(s.cstat, s.cstat + s.ncstat), (std::vector<int>{10, 11, 12}));
  incumbent_delete_rows(store(), 1);
  EXPECT_EQ(s.nrstat, 1);
  EXPECT_EQ(s.ncstat, 3);
}

}  // namespace
