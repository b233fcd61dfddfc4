// The control callbacks of the search as a user meets them through
// ZLVmipopt: registration, where each one is called and with what, and what
// the search does with each answer.
#include "search/callbacks/callback.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "mip/mip_data.h"
#include "problem/problem.h"
#include "search/core/search.h"
#include "search/tree/node_pool.h"
#include "search/tree/tree.h"
#include "search_fixture.h"

namespace {

// What the callbacks of one run do and saw.  Each callback answers `action`
// (and `ret`) when its where-from code is `target`, else goes on.
struct Script {
  int target = 0;
  int action = 0;
  int ret = 0;
  int calls[12] = {};    // by where-from - 100
  int threads_seen = 0;  // calls whose context thread differs from the expected
  // Heuristic callback: offer `offer` (objective offer_obj, check flag) at
  // the calls where an incumbent exists when `after_incumbent`, else at all.
  std::vector<double> offer;
  double offer_obj = 0.0;
  int check = 0;
  bool offer_equal = false;  // offer the incumbent's own objective value
  int offers = 0;
  // Incumbent callback: the accept word, and the first solution it saw.
  int accept = 1;
  double first_objective = NAN;
  std::vector<double> first_x;
  // Solve callback: from the second call on, return `solve_ret`, or solve the
  // node LP with the dual simplex and answer 2.
  int solve_ret = 0;
  bool solve_self = false;
  // Node callback: answer the index `node_index` (-1: the last selectable
  // node; -2: one past it).
  int node_index = 0;
  double picked_bound = NAN;  // bound of the pool node picked last
  int picks_checked = 0, picks_wrong = 0;
  // Heuristic callback: fix column 0 at 0 and re-solve the node LP.
  bool tamper = false;
  // Cut callback: re-solve the node LP.
  bool cut_resolves = false;
};

CallbackContext *ctx_of(void *cbdata) { return static_cast<CallbackContext *>(cbdata); }

int answer(Script *s, int wherefrom, int *action) {
  ++s->calls[wherefrom - 100];
  if (s->target != wherefrom) return 0;
  *action = s->action;
  return s->ret;
}

void note_thread(Script *s, void *cbdata, int expected) {
  if (ctx_of(cbdata)->thread != expected) ++s->threads_seen;
}

int cut_cb(ZLVenv env, void *cbdata, int wherefrom, void *handle, int *action) {
  auto *s = static_cast<Script *>(handle);
  note_thread(s, cbdata, 0);
  if (s->cut_resolves) ZLVdualopt(env, reinterpret_cast<ZLVlp>(ctx_of(cbdata)->nodelp));
  return answer(s, wherefrom, action);
}

int node_cb(ZLVenv env, void *cbdata, int wherefrom, void *handle, int *index, int *action) {
  auto *s = static_cast<Script *>(handle);
  note_thread(s, cbdata, 0);
  int left = 0;
  EXPECT_EQ(ZLVgetcallbackinfo(env, cbdata, wherefrom, ZLV_CB_INFO_NODES_LEFT, &left), 0);
  const int rc = answer(s, wherefrom, action);
  if (s->target != wherefrom || *action != 2) return rc;
  if (s->node_index >= 0) {
    *index = s->node_index;
  } else {
    *index = s->node_index == -1 ? left - 1 : left;
    // The last selectable node is the pool's last occupied slot.
    const NodePool *pool = ctx_of(cbdata)->search->tree->pool;
    s->picked_bound = NAN;
    for (int slot = pool->high_water - 1; slot >= 0 && s->node_index == -1; --slot)
      if (pool->slots[slot].node) {
        s->picked_bound = pool->slots[slot].node->bound;
        break;
      }
  }
  return rc;
}

int heuristic_cb(ZLVenv env, void *cbdata, int wherefrom, void *handle, double *objval, double *x,
                 int *check, int *action) {
  auto *s = static_cast<Script *>(handle);
  note_thread(s, cbdata, 0);
  const int rc = answer(s, wherefrom, action);
  Problem *nodelp = ctx_of(cbdata)->nodelp;
  if (s->tamper) {
    const int col = 0;
    const char lu = 'U';
    const double zero = 0.0;
    ZLVchgbds(env, reinterpret_cast<ZLVlp>(nodelp), 1, &col, &lu, &zero);
    ZLVdualopt(env, reinterpret_cast<ZLVlp>(nodelp));
  }
  if (s->offer.empty()) return rc;
  int feasible = 0;
  ZLVgetcallbackinfo(env, cbdata, wherefrom, ZLV_CB_INFO_MIP_FEAS, &feasible);
  if (s->offer_equal && !feasible) return rc;
  double best = 0.0;
  ZLVgetcallbackinfo(env, cbdata, wherefrom, ZLV_CB_INFO_BEST_INTEGER, &best);
  *objval = s->offer_equal ? best : s->offer_obj;
  for (size_t j = 0; j < s->offer.size(); ++j) x[j] = s->offer[j];
  *check = s->check;
  *action = 2;
  ++s->offers;
  return rc;
}

int solve_cb(ZLVenv env, void *cbdata, int wherefrom, void *handle, int *action) {
  auto *s = static_cast<Script *>(handle);
  note_thread(s, cbdata, -1);
  CallbackContext *c = ctx_of(cbdata);
  // The node LP solve hands over neither problem nor the column types.
  EXPECT_TRUE(c->original == nullptr && c->searched == nullptr && c->ctype == nullptr);
  if (!std::isnan(s->picked_bound)) {
    ++s->picks_checked;
    if (c->mip->settings->node_bound != s->picked_bound) ++s->picks_wrong;
    s->picked_bound = NAN;
  }
  const bool first = s->calls[5] == 0;
  const int rc = answer(s, wherefrom, action);
  if (first) return rc;
  if (s->solve_self) {
    EXPECT_EQ(ZLVdualopt(env, reinterpret_cast<ZLVlp>(c->nodelp)), 0);
    *action = 2;
  }
  return s->solve_ret ? s->solve_ret : rc;
}

int incumbent_cb(ZLVenv env, void *cbdata, int wherefrom, void *handle, double objval,
                 double *x, int *accept, int *action) {
  auto *s = static_cast<Script *>(handle);
  note_thread(s, cbdata, 0);
  EXPECT_EQ(*accept, 1);
  EXPECT_TRUE(x != nullptr);
  if (x && std::isnan(s->first_objective)) {
    s->first_objective = objval;
    s->first_x.assign(x, x + ctx_of(cbdata)->original->data->ncols);
  }
  *accept = s->accept;
  (void)env;
  return answer(s, wherefrom, action);
}

struct CallbackTest : MipFixture {
  Script script;
  void install() {
    ASSERT_EQ(ZLVsetcutcallbackfunc(env(), cut_cb, &script), 0);
    ASSERT_EQ(ZLVsetnodecallbackfunc(env(), node_cb, &script), 0);
    ASSERT_EQ(ZLVsetheuristiccallbackfunc(env(), heuristic_cb, &script), 0);
    ASSERT_EQ(ZLVsetsolvecallbackfunc(env(), solve_cb, &script), 0);
    ASSERT_EQ(ZLVsetincumbentcallbackfunc(env(), incumbent_cb, &script), 0);
  }
  double mip_value() {
    double z = NAN;
    ZLVgetmipobjval(env(), lp, &z);
    return z;
  }
  std::vector<double> mip_x() {
    std::vector<double> x(2);
    EXPECT_EQ(ZLVgetmipx(env(), lp, x.data(), 0, 1), 0);
    return x;
  }
};

// min x0 + 2 x1 + 3 x2 + 4 x3 subject to 2 (x0 + x1 + x2 + x3) = 3 over
// binaries: no integer point, every node fractional or infeasible.
DenseLp odd_sum() {
  DenseLp p;
  p.obj = {1, 2, 3, 4};
  p.rows = {{2, 2, 2, 2}};
  p.rhs = {3};
  p.sense = "E";
  p.lb.assign(4, 0);
  p.ub.assign(4, 1);
  return p;
}

TEST_F(CallbackTest, RegistrationKeepsFunctionAndHandle) {
  int h = 0;
  ASSERT_EQ(ZLVsetbranchcallbackfunc(env(), nullptr, &h), 0);
  install();
  ZLVcutcbfunc cut = nullptr;
  ZLVnodecbfunc node = nullptr;
  ZLVheuristiccbfunc heur = nullptr;
  ZLVsolvecbfunc solve = nullptr;
  ZLVincumbentcbfunc inc = nullptr;
  ZLVbranchcbfunc branch = nullptr;
  void *hd[6] = {};
  ZLVgetcutcallbackfunc(env(), &cut, &hd[0]);
  ZLVgetnodecallbackfunc(env(), &node, &hd[1]);
  ZLVgetheuristiccallbackfunc(env(), &heur, &hd[2]);
  ZLVgetsolvecallbackfunc(env(), &solve, &hd[3]);
  ZLVgetincumbentcallbackfunc(env(), &inc, &hd[4]);
  ZLVgetbranchcallbackfunc(env(), &branch, &hd[5]);
  EXPECT_TRUE(cut == cut_cb && node == node_cb && heur == heuristic_cb && solve == solve_cb &&
              inc == incumbent_cb && branch == nullptr);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(hd[k], &script) << k;
  EXPECT_EQ(hd[5], &h);
  // A null function removes the callback; the defaults remove them all.
  ASSERT_EQ(ZLVsetcutcallbackfunc(env(), nullptr, nullptr), 0);
  ZLVgetcutcallbackfunc(env(), &cut, &hd[0]);
  EXPECT_TRUE(cut == nullptr && hd[0] == nullptr);
  ASSERT_EQ(ZLVsetdefaults(env()), 0);
  ZLVgetnodecallbackfunc(env(), &node, &hd[1]);
  EXPECT_TRUE(node == nullptr && hd[1] == nullptr);
  // No environment: ZLV_ERR_NO_ENVIRONMENT, and the getters answer null.
  EXPECT_EQ(ZLVsetsolvecallbackfunc(nullptr, solve_cb, &script), ZLV_ERR_NO_ENVIRONMENT);
  solve = solve_cb;
  hd[3] = &script;
  ZLVgetsolvecallbackfunc(nullptr, &solve, &hd[3]);
  EXPECT_TRUE(solve == nullptr && hd[3] == nullptr);
}

// Callbacks that go on leave the search as it is, and each is called where
// it belongs, with the context of its caller.
TEST_F(CallbackTest, GoingOnChangesNothing) {
  load(knapsack5(), "BBBBB");
  ASSERT_EQ(ZLVmipopt(env(), lp), 0);
  const int nodes = ZLVgetnodecnt(env(), lp);
  load(knapsack5(), "BBBBB");
  install();
  ASSERT_EQ(ZLVmipopt(env(), lp), 0);
  EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INTEGER_OPTIMAL_SOLUTION);
  EXPECT_EQ(mip_value(), 15.0);
  EXPECT_EQ(ZLVgetnodecnt(env(), lp), nodes);
  for (int w : {ZLV_CB_MIP_NODE, ZLV_CB_MIP_HEURISTIC, ZLV_CB_MIP_SOLVE, ZLV_CB_MIP_CUT,
                ZLV_CB_MIP_INCUMBENT})
    EXPECT_GT(script.calls[w - 100], 0) << w;
  EXPECT_EQ(script.threads_seen, 0);
}

// Every callback can stop the search (113 with an incumbent, else 114); a
// return value below 1000 is ZLV_ERR_CALLBACK, an error code passes, and so does an
// action word outside 0..2.
TEST_F(CallbackTest, AnswersThatEndTheSearch) {
  struct Case {
    int where, action, ret;
    int returned;
    int statuses[2];  // either, depending on whether an incumbent existed
  };
  const int stop[2] = {ZLV_STAT_ABORTED_INTEGER_FEASIBLE, ZLV_STAT_ABORTED_NO_INTEGER_SOLUTION};
  const int failed[2] = {ZLV_STAT_ERROR_TERMINATION_INTEGER_FEASIBLE,
                         ZLV_STAT_ERROR_TERMINATION_NO_INTEGER_SOLUTION};
  const Case cases[] = {
      {ZLV_CB_MIP_NODE, 1, 0, 0, {stop[0], stop[1]}},
      {ZLV_CB_MIP_HEURISTIC, 1, 0, 0, {stop[0], stop[1]}},
      {ZLV_CB_MIP_SOLVE, 1, 0, 0, {stop[0], stop[1]}},
      {ZLV_CB_MIP_CUT, 1, 0, 0, {stop[0], stop[1]}},
      {ZLV_CB_MIP_INCUMBENT, 1, 0, 0, {stop[0], stop[1]}},
      {ZLV_CB_MIP_CUT, 0, 7, ZLV_ERR_CALLBACK, {failed[0], failed[1]}},
      {ZLV_CB_MIP_NODE, 0, ZLV_ERR_NO_MEMORY, ZLV_ERR_NO_MEMORY, {failed[0], failed[1]}},
      {ZLV_CB_MIP_HEURISTIC, 3, 0, ZLV_ERR_CALLBACK, {failed[0], failed[1]}},
      {ZLV_CB_MIP_SOLVE, -1, 0, ZLV_ERR_CALLBACK, {failed[0], failed[1]}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "where " << c.where << " action " << c.action << " return " << c.ret);
    load(knapsack5(), "BBBBB");
    script = Script{};
    script.target = c.where;
    script.action = c.action;
    script.ret = c.ret;
    install();
    EXPECT_EQ(ZLVmipopt(env(), lp), c.returned);
    const int st = ZLVgetstat(env(), lp);
    EXPECT_TRUE(st == c.statuses[0] || st == c.statuses[1]) << st;
    EXPECT_EQ(script.calls[c.where - 100], 1);
  }
}

TEST_F(CallbackTest, CutCallbackThatSolvesTheNodeLpFails) {
  load(knapsack5(), "BBBBB");
  install();
  script.cut_resolves = true;
  EXPECT_EQ(ZLVmipopt(env(), lp), ZLV_ERR_CALLBACK);
}

TEST_F(CallbackTest, RejectedIncumbentsAreNotStored) {
  load(knapsack5(), "BBBBB");
  install();
  script.accept = 0;
  ASSERT_EQ(ZLVmipopt(env(), lp), 0);
  EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INTEGER_INFEASIBLE);
  EXPECT_GT(script.calls[ZLV_CB_MIP_INCUMBENT - 100], 1);  // the search went on
}

// Every solution reaches the incumbent store through the incumbent
// callback: the MIP start taken at the root, an integral root that a
// Gomory cut makes (max x0 + x1, 2 x0 + 2 x1 <= 3 over binaries) and the
// solution of a model that presolve settles (x0 + x1 <= 2 binds nothing).
// A callback that rejects them all leaves no incumbent.
TEST_F(CallbackTest, IncumbentCallbackSeesEverySolution) {
  DenseLp loose = fractional_knapsack();
  loose.rhs = {4};
  const struct {
    const char *what;
    std::vector<std::pair<int, int>> params;
    bool start;
    DenseLp model;
  } roads[] = {
      {"MIP start", {{ZLV_PARAM_MIP_START_IND, 1}}, true, fractional_knapsack()},
      {"root made integral by a cut", {{ZLV_PARAM_GOMORY_CUTS, 2}}, false,
       fractional_knapsack()},
      {"model settled by presolve", {{ZLV_PARAM_PRESOLVE, 1}}, false, loose},
  };
  for (const auto &road : roads) {
    SCOPED_TRACE(road.what);
    ASSERT_EQ(ZLVsetdefaults(env()), 0);
    early_road(env());
    for (const auto &[param, value] : road.params)
      ASSERT_EQ(ZLVsetintparam(env(), param, value), 0);
    load(road.model, "BB");
    if (road.start) {
      const int ind[] = {0, 1};
      const double val[] = {1, 0};
      ASSERT_EQ(ZLVcopymipstart(env(), lp, 2, ind, val), 0);
    }
    script = Script{};
    script.accept = 0;
    ASSERT_EQ(ZLVsetincumbentcallbackfunc(env(), incumbent_cb, &script), 0);
    ASSERT_EQ(ZLVmipopt(env(), lp), 0);
    EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INTEGER_INFEASIBLE);
    EXPECT_GT(script.calls[ZLV_CB_MIP_INCUMBENT - 100], 0);
  }
}

// The solve callback: ZLV_ERR_PRESOLVE_INF_OR_UNBD prunes the node without a solve; answering 2
// after solving the node LP itself gives the search's own result.
TEST_F(CallbackTest, SolveCallbackAnswers) {
  load(knapsack5(), "BBBBB");
  install();
  script.solve_ret = ZLV_ERR_PRESOLVE_INF_OR_UNBD;
  ASSERT_EQ(ZLVmipopt(env(), lp), 0);
  EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INTEGER_INFEASIBLE);
  EXPECT_EQ(ZLVgetmipitcnt(env(), lp),
            reinterpret_cast<Problem *>(lp)->mip->search->root_iterations);

  load(knapsack5(), "BBBBB");
  script = Script{};
  script.solve_self = true;
  ASSERT_EQ(ZLVmipopt(env(), lp), 0);
  EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INTEGER_OPTIMAL_SOLUTION);
  EXPECT_EQ(mip_value(), 15.0);
  EXPECT_GT(script.calls[ZLV_CB_MIP_SOLVE - 100], 2);
}

// A heuristic solution becomes the incumbent when it is strictly better and
// feasible, whether the caller asked for the check or not; an equal
// objective value is ignored.
TEST_F(CallbackTest, HeuristicSolutions) {
  struct Case {
    const char *what;
    int check;
    bool equal;
  };
  const Case cases[] = {
      {"unchecked infeasible", 0, false},
      {"checked infeasible", 1, false},
      {"equal objective", 0, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    load(fractional_knapsack(), "BB");
    script = Script{};
    install();
    script.offer = {1, 1};
    script.offer_obj = 2.0;
    script.check = c.check;
    script.offer_equal = c.equal;
    ASSERT_EQ(ZLVmipopt(env(), lp), 0);
    EXPECT_GT(script.offers, 0);
    EXPECT_EQ(mip_value(), 1.0);
    EXPECT_NE(mip_x(), std::vector<double>({1, 1}));
  }
}

// A heuristic solution is finished by the LP over its continuous columns
// before it becomes the incumbent: min 2 x0 + y with y + 3 x0 >= 2.5, x0
// binary, y in [0, 10] (root LP fractional at x0 = 5/6).  The offer (1, 7)
// of objective 9 becomes (1, 0) of objective 2, and that is what the
// incumbent callback sees.
TEST_F(CallbackTest, HeuristicSolutionsAreFinishedOverTheirContinuousColumns) {
  load(dense_model_sensed(1, {2, 1}, {0, 0}, {1, 10}, {{3, 1}}, "G", {2.5}), "BC");
  install();
  script.offer = {1, 7};
  script.offer_obj = 9.0;
  ASSERT_EQ(ZLVmipopt(env(), lp), 0);
  ASSERT_GT(script.offers, 0);
  EXPECT_NEAR(script.first_objective, 2.0, 1e-12);
  EXPECT_EQ(script.first_x, std::vector<double>({1, 0}));
  EXPECT_NEAR(mip_value(), 2.0, 1e-12);
}

// A checked solution must also meet the lazy constraints, which the node
// LP holds only once one of its solutions breaks them: knapsack5 with
// x0 + x2 + x3 <= 2.5 lazy (the root LP has 2.2) has optimum 14, and the
// offered {0, 2, 3} (15) breaks the lazy row.
TEST_F(CallbackTest, CheckedHeuristicSolutionsMeetLazyConstraints) {
  load(knapsack5(), "BBBBB");
  const int beg = 0, ind[3] = {0, 2, 3};
  const double rhs = 2.5, val[3] = {1, 1, 1};
  ASSERT_EQ(ZLVaddlazyconstraints(env(), lp, 1, 3, &rhs, "L", &beg, ind, val), 0);
  install();
  script.offer = {1, 0, 1, 1, 0};
  script.offer_obj = 15.0;
  script.check = 1;
  ASSERT_EQ(ZLVmipopt(env(), lp), 0);
  EXPECT_GT(script.offers, 0);
  EXPECT_NEAR(mip_value(), 14.0, 1e-9);
}

// A heuristic callback may change and re-solve the node LP: the node LP gets
// the node's bounds back, so the column fixed at 0 (1 in the optimum) is not
// lost to the children.
TEST_F(CallbackTest, HeuristicCallbackTamperingIsUndone) {
  load(knapsack5(), "BBBBB");
  install();
  script.tamper = true;
  ASSERT_EQ(ZLVmipopt(env(), lp), 0);
  EXPECT_EQ(mip_value(), 15.0);
}

// min -x0 - 4.5 x1 + 0.5 x3 - x4 subject to 3 x2 >= 5.5,
// 3 x0 - 2 x2 - 2 x4 <= -3, 4 x0 - 3 x1 + 2 x2 - 2 x3 = -11.384, x3 >= 0
// continuous, the others integer: optimum -28.654 at (1, 6, 2, 0.692, 1).
// The root LP is fractional, and the root cut loop makes it integral.
DenseLp cut_to_integral_root() {
  return dense_model_sensed(1, {-1, -4.5, 0, 0.5, -1}, {0, 1.5, 1, 0, 0},
                            {1, 6.2, 4, ZLV_INFBOUND, 1},
                            {{0, 0, 3, 0, 0}, {3, 0, -2, 0, -2}, {4, -3, 2, -2, 0}}, "GLE",
                            {5.5, -3, -11.384});
}

// A rejected integral root does not end the search in error: it is closed
// like an infeasible node, or stays open for the tree to process, and the
// search ends with another incumbent (no better than the optimum) or
// without one; a callback that rejects every solution leaves none.  On one
// thread and on several, with presolve and without, with the pseudo-cost
// rule that initialises its costs on the root LP and without heuristics.
using ThreadedSearchCallbackTest = CallbackTest;
TEST_F(ThreadedSearchCallbackTest, RejectedIntegralRootLetsTheSearchGoOn) {
  for (const int threads : {1, 2, 4}) {
    for (const int presolve : {0, 1}) {
      for (const int reject : {1, 2, -1}) {
        SCOPED_TRACE(testing::Message() << threads << " threads, presolve " << presolve
                                        << ", rejecting " << reject);
        ASSERT_EQ(ZLVsetdefaults(env()), 0);
        ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_MIP_THREADS, test_threads(threads)), 0);
        ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, presolve), 0);
        ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_HEURISTIC_FREQ, -1), 0);
        load(cut_to_integral_root(), "IIICI");
        Rejecter rejecter;
        rejecter.reject = reject;
        ASSERT_EQ(ZLVsetincumbentcallbackfunc(env(), reject_first, &rejecter), 0);
        ASSERT_EQ(ZLVmipopt(env(), lp), 0);
        EXPECT_GT(rejecter.calls.load(), 0);
        const int status = ZLVgetstat(env(), lp);
        if (reject < 0) {
          EXPECT_EQ(status, ZLV_STAT_INTEGER_INFEASIBLE);
          continue;
        }
        ASSERT_TRUE(status == ZLV_STAT_INTEGER_OPTIMAL_SOLUTION ||
                    status == ZLV_STAT_INTEGER_INFEASIBLE)
            << status;
        if (status == ZLV_STAT_INTEGER_OPTIMAL_SOLUTION) {
          EXPECT_GE(mip_value(), -28.654 - 1e-6);
        }
      }
    }
  }
}

// The node callback: the node it picks is the one processed next; an index
// equal to the number of selectable nodes is out of range.
TEST_F(CallbackTest, NodeCallbackChooses) {
  // Every picked node must reach its LP solve: no node is settled by bound
  // strengthening before it.
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_NODE_BOUND_STRENGTHEN, -1), 0);
  load(odd_sum(), "BBBB");
  install();
  script.target = ZLV_CB_MIP_NODE;
  script.action = 2;
  script.node_index = -1;
  ASSERT_EQ(ZLVmipopt(env(), lp), 0);
  EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INTEGER_INFEASIBLE);
  EXPECT_GT(script.picks_checked, 0);
  EXPECT_EQ(script.picks_wrong, 0);

  load(knapsack5(), "BBBBB");
  script = Script{};
  script.target = ZLV_CB_MIP_NODE;
  script.action = 2;
  script.node_index = -2;
  EXPECT_EQ(ZLVmipopt(env(), lp), ZLV_ERR_INDEX_RANGE);
}

}  // namespace
