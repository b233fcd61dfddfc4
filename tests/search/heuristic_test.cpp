// The primal heuristic: the index queue its propagation runs on, the rules
// that pick the variants, the dive's fixing rules on a small LP, and the
// heuristic inside searches (root solutions, the solution limit, the
// diving factor carried by a resumed search).
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "cuts/clique_table.h"
#include "env/env.h"
#include "mip/mip.h"
#include "mip/mip_data.h"
#include "mip/mip_services.h"
#include "problem/problem.h"
#include "search/callbacks/callback.h"
#include "search/core/incumbent.h"
#include "search/core/index_queue.h"
#include "search/core/node_bounds.h"
#include "search/core/search.h"
#include "search/heuristics/heur_round.h"
#include "search/heuristics/heur_work.h"
#include "search/heuristics/heuristic.h"
#include "search/tree/node.h"
#include "search/tree/pack.h"
#include "search/tree/tree.h"
#include "search_fixture.h"
#include "search_records.h"

namespace {

// ---- Index queue -------------------------------------------------------------------

TEST(IndexQueue, WrapsItsRingAndIgnoresDuplicates) {
  int items[4], flags[4];
  IndexQueue q;
  queue_init(&q, 4, items, flags);
  queue_push(&q, 0);
  queue_push(&q, 1);
  EXPECT_EQ(queue_pop(&q), 0);
  EXPECT_EQ(queue_pop(&q), 1);
  for (int i : {2, 3, 0}) queue_push(&q, i);  // the third lands at position 0
  queue_push(&q, 3);                           // already queued: nothing
  EXPECT_EQ(q.count, 3);
  EXPECT_EQ(items[0], 0);
  std::vector<int> out;
  while (q.count > 0) out.push_back(queue_pop(&q));
  EXPECT_EQ(out, (std::vector<int>{2, 3, 0}));
  EXPECT_EQ(q.head, 1);
}

TEST(IndexQueue, ClearLeavesTheHeadAndMarksHoldIndicesBack) {
  int items[5], flags[5];
  IndexQueue q;
  queue_init(&q, 5, items, flags);
  for (int i : {4, 1, 2}) queue_push(&q, i);
  queue_pop(&q);
  queue_clear(&q);
  EXPECT_EQ(q.head, 1);
  EXPECT_EQ(q.count, 0);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(flags[i], 0) << i;
  queue_mark(&q, 3);
  queue_push(&q, 3);  // marked: not queued
  EXPECT_EQ(q.count, 0);
  queue_unmark(&q, 3);
  queue_push(&q, 3);
  EXPECT_EQ(q.count, 1);
}

// ---- Variant rules -----------------------------------------------------------------

TEST(HeuristicRules, FailuresThinTheNodesOfTheLaterVariants) {
  const struct {
    int frequency, failures, node;
    bool due;
  } cases[] = {
      {0, 10, 7, true},    {0, 11, 20, true},  {0, 11, 30, false}, {0, 21, 40, true},
      {0, 21, 60, false},  {0, 31, 80, true},  {0, 31, 120, false}, {0, 41, 100, false},
      {0, 41, 400, true},  {5, 50, 7, true},   {3, 100, 9, true},
  };
  for (const auto &c : cases)
    EXPECT_EQ(heur_later_variants_due(c.frequency, c.failures, c.node), c.due)
        << c.frequency << " " << c.failures << " " << c.node;
}

TEST(HeuristicRules, VariantsRunWithOddsFromTheirSuccesses) {
  const struct {
    int success[4];
    int variant;
    double r;
    int open, root;
    bool runs;
  } cases[] = {
      {{0, 0, 0, 0}, 1, 0.2499, 5, 0, true},   // 3 / 12
      {{0, 0, 0, 0}, 3, 0.25, 5, 0, false},
      {{3, 0, 0, 0}, 1, 0.3999, 5, 0, true},   // 6 / 15
      {{3, 0, 0, 0}, 2, 0.2, 5, 0, false},     // 3 / 15
      {{0, 0, 0, 0}, 2, 0.99, 5, 1, true},     // the root runs every variant
      {{0, 0, 0, 9}, 4, 0.1, 250, 0, false},   // no dive on 250 open columns
      {{0, 0, 0, 0}, 4, 0.1, 250, 1, false},
      {{0, 0, 0, 0}, 4, 0.1, 200, 1, true},
  };
  for (const auto &c : cases) {
    NodeWork s{};
    for (int i = 0; i < 4; ++i) s.heur_success[i] = c.success[i];
    s.frac_and_sos = c.open;
    EXPECT_EQ(heur_variant_runs(&s, c.variant, c.r, c.root), c.runs)
        << "variant " << c.variant << " r " << c.r;
  }
}

TEST(HeuristicRules, ResetClearsTheCounters) {
  NodeWork s{};
  s.heur_failures = 7;
  for (int &k : s.heur_success) k = 3;
  heur_reset_counters(&s);
  EXPECT_EQ(s.heur_failures, 0);
  for (int k : s.heur_success) EXPECT_EQ(k, 0);
}

// ---- Fix-and-propagate on the working structure ------------------------------------

// Rows over binaries x0, x1, a general integer x2 in [0, 10] and a
// continuous y in [0, 5], with a feasibility tolerance of 2^-20 so that
// slacks are exact.
struct Propagation : SearchRecordsTest {
  static constexpr double kTol = 1.0 / 1048576;
  HeurWork w;
  std::vector<double> x{0.5, 0.5, 3.4, 1.0};
  void make(const std::vector<std::vector<double>> &rows, const std::string &sense,
            const std::vector<double> &rhs) {
    ASSERT_EQ(ZLVsetdblparam(env(), ZLV_PARAM_FEASIBILITY_TOL, kTol), 0);
    DenseLp p;
    p.obj = {1, 2, -1, 0.5};
    p.rows = rows;
    p.sense = sense;
    p.rhs = rhs;
    p.lb = {0, 0, 0, 0};
    p.ub = {1, 1, 10, 5};
    build(p, "BBIC");
    ASSERT_TRUE(heur_setup(E(), P(), N(), state()->rowwise, S(), x.data(), &w));
  }
};

TEST_F(Propagation, SlackEmptiedByExactlyTheToleranceIsStillFeasible) {
  const struct {
    double rhs;
    bool feasible;
  } cases[] = {{1 - kTol, true}, {1 - 2 * kTol, false}, {1, true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.rhs);
    make({{1, 1, 0, 0}}, "L", {c.rhs});
    heur_begin_step(w);
    EXPECT_EQ(heur_fix_and_propagate(w, 0, true), c.feasible);
    if (c.feasible) {
      EXPECT_EQ(w.ub[1], 0.0);  // x1 no longer fits
    }
  }
}

TEST_F(Propagation, UndoRestoresBoundsAndActivities) {
  make({{1, 1, 0, 0}, {0, 1, 1, 0}}, "LL", {1 - 2 * kTol, 4});
  const std::vector<double> lb = w.lb, ub = w.ub;
  const double low0 = heur_min_activity(w, 0), low1 = heur_min_activity(w, 1);
  heur_begin_step(w);
  EXPECT_FALSE(heur_fix_and_propagate(w, 0, true));
  heur_undo_step(w);
  EXPECT_FALSE(w.infeasible);
  EXPECT_EQ(w.lb, lb);
  EXPECT_EQ(w.ub, ub);
  EXPECT_EQ(heur_min_activity(w, 0), low0);
  EXPECT_EQ(heur_min_activity(w, 1), low1);
  EXPECT_EQ(w.queue.count, 0);
}

TEST_F(Propagation, IntegersAreNarrowedAndRowsMoveEveryKindOfColumn) {
  // x2 at 3.4 is narrowed to [3, 4]; x1 + x2 >= 4 with x1 fixed at 0
  // raises x2 to 4, and 2 x0 + y <= 3 with x0 at 1 caps y at 1.
  make({{0, 1, 1, 0}, {2, 0, 0, 1}}, "GL", {4, 3});
  EXPECT_EQ(w.lb[2], 3.0);
  EXPECT_EQ(w.ub[2], 4.0);
  heur_begin_step(w);
  ASSERT_TRUE(heur_fix_and_propagate(w, 1, false));
  EXPECT_EQ(w.lb[2], 4.0);
  ASSERT_TRUE(heur_fix_and_propagate(w, 0, true));
  EXPECT_NEAR(w.ub[3], 1.0, 2 * kTol);
  EXPECT_EQ(heur_step_fixed(w, x.data()), 3);  // x0, x1, x2 moved off their values
  // Objective over the working bounds: x0 1, x1 0, x2 at 4 (cost -1), y 0.
  EXPECT_DOUBLE_EQ(heur_objective_bound(w), 1 - 4);
}

// Binaries x0, x1 with x0 + x1 = 1 and x0 - x1 + p - q = 0 at cost p + q
// (p, q continuous, q at most q_ub): the LP puts both binaries at 0.5.
// With the clique {x0, x1} in the table, clique fixing sets x0 (the first of
// the largest values) true unless that is infeasible; without it the basic
// order rounds x0 down.
TEST_F(Propagation, CliqueFixingSetsTheChosenLiteralTrueOrElseFalse) {
  const struct {
    double q_ub;
    bool table;
    double x0;
  } cases[] = {{5, true, 1}, {5, false, 0}, {0.5, true, 0}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.q_ub << " " << c.table);
    DenseLp p;
    p.obj = {0, 0, 1, 1};
    p.rows = {{1, 1, 0, 0}, {1, -1, 1, -1}};
    p.sense = "EE";
    p.rhs = {1, 0};
    p.lb = {0, 0, 0, 0};
    p.ub = {1, 1, 5, c.q_ub};
    build(p, "BBCC");
    double obj = 0;
    ASSERT_EQ(solve_node(&obj), ZLV_STAT_OPTIMAL);
    const std::vector<double> half{0.5, 0.5, 0, 0};
    ASSERT_TRUE(heur_setup(E(), P(), N(), state()->rowwise, S(), half.data(), &w));
    if (c.table) {
      const int members[2] = {1, 2};
      int index = 0;
      ASSERT_EQ(cliquetable_create(&state()->cliques, 4), 0);
      ASSERT_EQ(cliquetable_add(state()->cliques, 2, members, 2, &index), 0);
    }
    HeurCall call = heur_call_for_search(E(), P(), P(), nullptr, 0, nullptr);
    int fixed = 0;
    bool infeasible = true;
    ASSERT_EQ(heur_fixing_pass(call, w, 0, kHeurNoLimit, kSearchNone, kSearchNone, &fixed,
                               &infeasible),
              0);
    cliquetable_free(&state()->cliques);
    EXPECT_FALSE(infeasible);
    EXPECT_EQ(w.lb[0], c.x0);
    EXPECT_EQ(w.ub[0], c.x0);
    EXPECT_EQ(w.lb[1], 1 - c.x0);
    EXPECT_GT(fixed, 0);
  }
}

// ---- Dive rules on a small LP ------------------------------------------------------

// Columns pinned at the values by equality rows, within [0, ub], with
// the node LP solved there.
struct DiveRules : SearchRecordsTest {
  void solve(const std::vector<double> &values, double ub, const char *types) {
    DenseLp p = pinned_values(values);
    p.ub.assign(values.size(), ub);
    build(p, types);
    double obj = 0;
    ASSERT_EQ(solve_node(&obj), ZLV_STAT_OPTIMAL);
  }
  std::pair<double, double> bounds(int j) {
    double l = 0, u = 0;
    ZLVgetlb(env(), node_lp(), &l, j, j);
    ZLVgetub(env(), node_lp(), &u, j, j);
    return {l, u};
  }
};

TEST_F(DiveRules, SpreadFixingSendsBothExtremesAtOnce) {
  solve({0.3, 0.7, 0.5, 2.0}, 3, "IIII");
  int count = 0;
  ASSERT_EQ(dive_fix_spread(E(), N(), S(), ctype(), &count), 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(bounds(0), std::make_pair(0.0, 0.0));  // 0.3 down
  EXPECT_EQ(bounds(1), std::make_pair(1.0, 1.0));  // 0.7 up
  EXPECT_EQ(bounds(2), std::make_pair(0.0, 3.0));  // 0.5 between: left
  EXPECT_EQ(bounds(3), std::make_pair(2.0, 2.0));  // integral: fixed there
}

TEST_F(DiveRules, SpreadFixingOfEqualPartsFixesOneColumnUp) {
  solve({0.5, 1.5}, 3, "II");
  int count = 0;
  ASSERT_EQ(dive_fix_spread(E(), N(), S(), ctype(), &count), 0);
  EXPECT_EQ(count, 1);
  const int fixed_up = (bounds(0) == std::make_pair(1.0, 1.0)) + (bounds(1) == std::make_pair(2.0, 2.0));
  EXPECT_EQ(fixed_up, 1);
}

TEST_F(DiveRules, RoundingEverythingAndNothingFractional) {
  solve({0.5, 0.49, 2.0}, 3, "IIC");
  int count = 0;
  ASSERT_EQ(dive_fix_all(E(), N(), S(), ctype(), &count), 0);
  EXPECT_EQ(count, 2);  // the continuous column is no candidate
  EXPECT_EQ(bounds(0), std::make_pair(1.0, 1.0));
  EXPECT_EQ(bounds(1), std::make_pair(0.0, 0.0));
  EXPECT_EQ(bounds(2), std::make_pair(0.0, 3.0));

  solve({1.0, 2.0}, 3, "II");
  int seed = 12345;
  for (auto rule : {0, 1}) {
    count = -1;
    const int st = rule == 0 ? dive_fix_spread(E(), N(), S(), ctype(), &count)
                             : dive_fix_random(E(), N(), S(), ctype(), &seed, &count);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(count, 0) << "rule " << rule;
  }
}

TEST_F(DiveRules, RandomRoundingFixesSomethingAndKeepsItsState) {
  solve({0.5, 0.5, 0.5, 0.5, 0.5, 0.5}, 1, "BBBBBB");
  int seed = 99, count = 0;
  ASSERT_EQ(dive_fix_random(E(), N(), S(), ctype(), &seed, &count), 0);
  EXPECT_GT(count, 0);
  EXPECT_NE(seed, 99);
  int fixed = 0;
  for (int j = 0; j < 6; ++j) fixed += bounds(j).first == bounds(j).second;
  EXPECT_EQ(fixed, count);
}

// ---- The heuristic in searches -----------------------------------------------------

struct HeuristicSearch : MipFixture {
  Problem *problem() { return reinterpret_cast<Problem *>(lp); }
  const SearchState *state() { return problem()->mip->search; }
  void heuristics(int frequency) {
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_HEURISTIC_FREQ, frequency), 0);
  }
};

// The root heuristic finds the knapsack's first incumbent before any
// branching: its node number is 0 while the root LP is fractional.
TEST_F(HeuristicSearch, RootHeuristicFindsTheFirstIncumbent) {
  heuristics(0);
  load(hard_knapsack(), std::string(24, 'B').c_str());
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_NODE_LIMIT, 1), 0);
  ASSERT_EQ(ZLVmipopt(env(), lp), 0);
  EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_NODE_LIMIT_EXCEEDED_INTEGER_FEASIBLE);
  EXPECT_GT(state()->root_fractional, 0);
  EXPECT_EQ(incumbent_node(state()->incumbent), 0);
}

// A solution limit of 1 ends the search at the root heuristic's solution.
TEST_F(HeuristicSearch, SolutionLimitEndsTheSearchAtTheHeuristicsSolution) {
  heuristics(0);
  load(hard_knapsack(), std::string(24, 'B').c_str());
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_INT_SOL_LIMIT, 1), 0);
  ASSERT_EQ(ZLVmipopt(env(), lp), 0);
  EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_SOLUTION_LIMIT_EXCEEDED_INTEGER_FEASIBLE);
  EXPECT_EQ(state()->nodes_processed, 0);
}

// Heuristics off: the first incumbent comes from a node of the tree.
TEST_F(HeuristicSearch, WithoutHeuristicsTheRootFindsNothing) {
  heuristics(-1);
  load(hard_knapsack(), std::string(24, 'B').c_str());
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_NODE_LIMIT, 1), 0);
  ASSERT_EQ(ZLVmipopt(env(), lp), 0);
  EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_NODE_LIMIT_EXCEEDED_NO_INTEGER_SOLUTION);
}

// ---- The variants at a node left by a stopped search -------------------------------

// min c x over 24 binaries subject to three covering rows a x >= b: LP
// solutions with several fractional columns, and rounding up stays
// feasible.
DenseLp three_covers(unsigned seed) {
  DenseLp p;
  p.objsen = 1;
  std::mt19937 gen(seed);
  p.rows.assign(3, {});
  for (int j = 0; j < 24; ++j) {
    p.obj.push_back(static_cast<double>(20 + gen() % 80));
    for (auto &row : p.rows) row.push_back(static_cast<double>(20 + gen() % 80));
  }
  p.rhs = {500.5, 450.5, 520.5};
  p.sense = "GGG";
  p.lb.assign(24, 0.0);
  p.ub.assign(24, 1.0);
  return p;
}

// A search stopped after its root without an incumbent; its open node is
// applied to the node LP again with fresh settings, as the node loop has
// it when the heuristic runs.
struct NodeHeuristic : HeuristicSearch {
  CallbackContext context{};
  HeurCall call{};
  std::vector<double> lb, ub;
  double z = 0;
  void SetUp() override {
    HeuristicSearch::SetUp();
    heuristics(-1);
    // A new incumbent would fix columns on the global bounds by the root's
    // reduced costs; the node LP is compared with the node as it was.
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_REDUCED_COST_FIX, 0), 0);
    load(three_covers(11), std::string(24, 'B').c_str());
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_NODE_LIMIT, 1), 0);
    ASSERT_EQ(ZLVmipopt(env(), lp), 0);
    ASSERT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_NODE_LIMIT_EXCEEDED_NO_INTEGER_SOLUTION);
    Problem *p = problem();
    SearchState *st = p->mip->search;
    ASSERT_NE(st->root_node, nullptr);
    Environment *e = reinterpret_cast<Environment *>(env());
    ASSERT_EQ(mip_snapshot_settings(e, p), 0);
    ASSERT_EQ(mip_create_work(p), 0);
    ASSERT_EQ(node_pack_layout(p, p->mip->pack), 0);
    // The search dropped its node LP (it had no cut rows): a fresh one.
    ASSERT_EQ(build_node_lp(e, p, st->global_lb, st->global_ub), 0);
    fresh_store();
    ASSERT_EQ(apply_node_bounds(e, p->nodelp, p->mip, p->data->ctype, st->global_lb, st->global_ub,
                                {0, 0, 0}, {st->root_node, nullptr, 0}),
              0);
    ASSERT_EQ(ZLVlpopt(env(), reinterpret_cast<ZLVlp>(p->nodelp)), 0);
    NodeWork *s = p->mip->settings;
    double sum = 0;
    ASSERT_EQ(node_integer_infeasibility(e, p->nodelp, p->data->ctype, s->par->inttol,
                                         &s->frac_count, &sum, nullptr, nullptr),
              0);
    ASSERT_GT(s->frac_count, 1);
    s->frac_and_sos = s->frac_count;
    context = cbctx_for_search(e, p, p, 0);
    call = heur_call_for_search(e, p, p, st->root_node, 0, &context);
    node_lp_bounds(&lb, &ub);
    ZLVgetobjval(env(), reinterpret_cast<ZLVlp>(p->nodelp), &z);
  }
  void node_lp_bounds(std::vector<double> *l, std::vector<double> *u) {
    ZLVlp nodelp = reinterpret_cast<ZLVlp>(problem()->nodelp);
    l->assign(24, 0.0);
    u->assign(24, 0.0);
    ZLVgetlb(env(), nodelp, l->data(), 0, 23);
    ZLVgetub(env(), nodelp, u->data(), 0, 23);
  }
  // An empty incumbent store, so that every run may offer its solution.
  void fresh_store() {
    SearchState *st = problem()->mip->search;
    Environment *e = reinterpret_cast<Environment *>(env());
    incumbent_free(&st->incumbent);
    ASSERT_EQ(incumbent_create(e, problem(), st), 0);
    incumbent_attach_state(st->incumbent, st);
    incumbent_attach_nodelp(st->incumbent, problem()->nodelp);
  }
  // The node LP is back at the node: same bounds, same optimum.
  void expect_restored() {
    std::vector<double> l, u;
    node_lp_bounds(&l, &u);
    EXPECT_EQ(l, lb);
    EXPECT_EQ(u, ub);
    double now = 0;
    ZLVgetobjval(env(), reinterpret_cast<ZLVlp>(problem()->nodelp), &now);
    EXPECT_NEAR(now, z, 1e-9 * (1 + std::fabs(z)));
    EXPECT_EQ(problem()->mip->search->root_node->kind, 'F');
  }
};

// Each rounding variant finds a solution on its own, offers it to the
// store and leaves the node LP at the node.
TEST_F(NodeHeuristic, EveryRoundingVariantFindsASolutionAndRestoresTheNode) {
  for (int variant = 0; variant < 4; ++variant) {
    SCOPED_TRACE(variant);
    fresh_store();
    int found = 0;
    double objective = 0;
    ASSERT_EQ(heuristic_round(call, kSearchNone, variant, &found, &objective), 0);
    EXPECT_EQ(found, 1);
    EXPECT_GE(objective, z - 1e-9);  // never below the node's LP bound
    EXPECT_EQ(incumbent_objective(problem()->mip->search->incumbent), objective);
    expect_restored();
  }
}

// A cutoff below the node's LP bound leaves nothing to find.
TEST_F(NodeHeuristic, NothingBelowACutoffUnderTheBound) {
  const double cutoff = z - 1.0;
  for (int variant = 0; variant < kHeurVariants; ++variant) {
    int found = 0, seed = 1;
    double objective = 0, factor = 0.5;
    const int st = variant == kHeurDive
                       ? dive_heuristic(call, cutoff, &seed, &factor, &found, &objective)
                       : heuristic_round(call, cutoff, variant, &found, &objective);
    ASSERT_EQ(st, 0) << variant;
    EXPECT_EQ(found, 0) << variant;
  }
  EXPECT_FALSE(incumbent_has_solution(problem()->mip->search->incumbent));
}

// A successful dive moves the diving factor by the rule it started with,
// unless the factor is 0; the node LP is restored either way.
TEST_F(NodeHeuristic, DivingFactorLearnsButZeroStaysZero) {
  for (double start : {0.0, 0.5}) {
    SCOPED_TRACE(start);
    fresh_store();
    int found = 0, seed = 7;
    double objective = 0, factor = start;
    ASSERT_EQ(dive_heuristic(call, kSearchNone, &seed, &factor, &found, &objective), 0);
    expect_restored();
    ASSERT_EQ(found, 1);
    if (start == 0.0)
      EXPECT_EQ(factor, 0.0);
    else
      EXPECT_TRUE(factor == start * 1.1 || factor == start * 0.9) << factor;
  }
}

// The factor a search learns is kept by its state for the next call.
TEST_F(HeuristicSearch, SearchStateKeepsTheRandomState) {
  heuristics(1);
  load(three_covers(11), std::string(24, 'B').c_str());
  ASSERT_EQ(ZLVmipopt(env(), lp), 0);
  EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INTEGER_OPTIMAL_SOLUTION);
  EXPECT_NE(state()->heur_seed, 0);
}

}  // namespace
