// The row-wise copy, the column dominance lists and their use at down
// branches, and node bound strengthening through the search's entries.
#include <gtest/gtest.h>

#include <memory>

#include "cuts/dominance.h"
#include "prep_fixture.h"
#include "search/core/bound_list.h"
#include "search/core/node_bounds.h"
#include "search/hooks/preprocess_hooks.h"
#include "search/tree/node.h"

namespace {

using PreprocessTest = PrepFixture;

std::vector<int> row_columns(const SearchRowwise *w, int r) {
  return std::vector<int>(w->ind + w->beg[r], w->ind + w->end[r]);
}

// Columns x (continuous), y1, y2 (binary), z (integer), t (continuous, with
// an entry of 1e-14); maximization.
TEST_F(PreprocessTest, RowwiseCopyOrdersRowsAndDropsTinyEntries) {
  DenseLp m;
  m.objsen = -1;
  m.obj = {0, 1, 0, -2, 0};
  m.rows = {{2, -5, 3, 4, 1e-14}, {0, 0, 1, 0, 1}};
  m.rhs = {10, 1};
  m.sense = "LL";
  m.lb = {0, 0, 0, 0, 0};
  m.ub = {1, 1, 1, 5, 1};
  make(m, "CBBIC");
  const SearchRowwise *w = state->rowwise;
  EXPECT_EQ(row_columns(w, 0), (std::vector<int>{1, 2, 3, 0}));
  EXPECT_EQ(std::vector<double>(w->val + w->beg[0], w->val + w->end[0]),
            (std::vector<double>{-5, 3, 4, 2}));
  EXPECT_EQ(row_columns(w, 1), (std::vector<int>{2, 4}));
  ASSERT_EQ(w->obj_count, 2);
  EXPECT_EQ(std::vector<int>(w->obj_ind, w->obj_ind + 2), (std::vector<int>{1, 3}));
  EXPECT_EQ(std::vector<double>(w->obj_val, w->obj_val + 2), (std::vector<double>{-1, 2}));
}

struct DominanceCase {
  const char *name;
  DenseLp model;
  std::string ctype;
  std::vector<std::vector<int>> lists;  // empty: no lists at all
};

DenseLp two_binaries(double c0, double c1) {
  DenseLp m;
  m.obj = {c0, c1};
  m.rows = {{1, 1}, {3, 3}};
  m.rhs = {1, 1};
  m.sense = "LG";
  m.lb = {0, 0};
  m.ub = {1, 1};
  return m;
}

TEST_F(PreprocessTest, DominanceLists) {
  DenseLp ranged = two_binaries(1, 2);
  ranged.rows = {{1, 1}, {1, 2}};
  ranged.rhs = {1, 2};
  ranged.sense = "LR";
  ranged.rngval = {0, 0.5};
  DenseLp wide;
  wide.rows.assign(1, std::vector<double>(600, 1.0));
  for (int j = 0; j < 600; ++j) wide.obj.push_back(j + 1);
  wide.rhs = {3};
  wide.sense = "L";
  wide.lb.assign(600, 0);
  wide.ub.assign(600, 1);
  const std::vector<DominanceCase> cases = {
      {"the cheaper of two identical binaries dominates", two_binaries(1, 2), "BB", {{1}, {}}},
      {"maximization: the dearer one", [] {
         DenseLp m = two_binaries(1, 2);
         m.objsen = -1;
         return m;
       }(), "BB", {{}, {0}}},
      {"equal costs: neither", two_binaries(1, 1), "BB", {}},
      {"a continuous column is never dominated", two_binaries(1, 2), "BC", {}},
      // In y0 + 2 y1 within [2, 2.5] a unit moved from y1 to y0 leaves the row.
      {"a ranged row needs equal coefficients", ranged, "BB", {}},
      {"rows of 600 entries give no base row", wide, std::string(600, 'B'), {}},
  };
  for (const DominanceCase &c : cases) {
    SCOPED_TRACE(c.name);
    make(c.model, c.ctype.c_str());
    ASSERT_EQ(dominance_lists_build(E(), p, state), 0);
    if (c.lists.empty()) {
      EXPECT_EQ(state->dominance_len, nullptr);
      continue;
    }
    ASSERT_NE(state->dominance_len, nullptr);
    for (size_t j = 0; j < c.lists.size(); ++j) {
      const int *l = state->dominance_lists[j];
      EXPECT_EQ(std::vector<int>(l, l + state->dominance_len[j]), c.lists[j]) << j;
    }
  }
}

struct NodeDeleter {
  void operator()(Node *n) const { node_free(&n); }
};
using NodePtr = std::unique_ptr<Node, NodeDeleter>;

NodePtr branched(int col, char dir) {
  NodePtr node(node_create());
  node->branch_column = col;
  node->direction = dir;
  node->parent_number = -5;
  return node;
}

// y0 dominates y1: a down branch on y0 holds y1 at its lower bound, unless
// y1's lower bound was raised in the node; an up branch leaves it.
TEST_F(PreprocessTest, DownBranchHoldsDominatedColumns) {
  struct Case {
    const char *name;
    char dir;
    double global_lb1, node_lb1;
    double want_ub1;
    int entries;
  };
  const Case cases[] = {
      {"down branch", 'D', 0, 0, 0, 1},
      {"up branch", 'U', 0, 0, 1, 0},
      {"lower bound raised on the path", 'D', 0, 1, 1, 0},
      {"global lower bound raised at the root", 'D', 1, 1, 1, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    make(two_binaries(1, 2), "BB");
    ASSERT_EQ(dominance_lists_build(E(), p, state), 0);
    state->global_lb[1] = c.global_lb1;
    node_lp_set_lower(E(), N(), 1, static_cast<int>(c.node_lb1));
    NodePtr node = branched(0, c.dir);
    ASSERT_EQ(dominance_apply_down_branch(E(), p, node_bound_target(state, N(), node.get(), S())),
              0);
    EXPECT_EQ(N()->data->ub[1], c.want_ub1);
    EXPECT_LE(N()->data->lb[1], N()->data->ub[1]);
    EXPECT_EQ(S()->bounds->len, c.entries);
  }
}

// 2 x0 + 2 x1 <= rhs over integers in [0, 5], the node branched up to x0 >= 2.
TEST_F(PreprocessTest, NodeStrengtheningAppliesRoundedBoundsOnly) {
  struct Case {
    const char *name;
    double coef, rhs, node_lb0;
    int infeasible;
    double want_ub0, want_ub1;
  };
  const Case cases[] = {
      {"rounded bounds are applied", 2, 7, 2, 0, 3, 1},
      {"a bound rounding barely moved is not", 2, 10.000008, 2, 0, 5, 5},
      {"an infeasible node changes nothing", 2, 7, 4, 1, 5, 5},
      {"unit coefficients: never runs", 1, 3.5, 2, 0, 5, 5},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    make(one_row({c.coef, c.coef}, 'L', c.rhs, {0, 0}, {5, 5}), "II");
    node_lp_set_lower(E(), N(), 0, static_cast<int>(c.node_lb0));
    S()->node_number = 7;
    bndprop_reset_state(S());
    NodePtr node = branched(0, 'U');
    int infeasible = -1;
    double changes = -1;
    const NodeBoundTarget target = node_bound_target(state, N(), node.get(), S());
    ASSERT_EQ(node_bound_strengthen(E(), p, target, S(), &infeasible, &changes), 0);
    EXPECT_EQ(infeasible, c.infeasible);
    EXPECT_EQ(N()->data->ub[0], c.want_ub0);
    EXPECT_EQ(N()->data->ub[1], c.want_ub1);
    const int applied = (c.want_ub0 < 5) + (c.want_ub1 < 5);
    EXPECT_EQ(changes, applied);
    EXPECT_EQ(S()->bounds->len, applied);
    // Propagated bounds are kept for the children of a node that ran (no
    // looser than what the node LP got), and read back at that node only.
    const double *lb = nullptr, *ub = nullptr;
    const bool kept = !c.infeasible && c.coef != 1;
    ASSERT_EQ(node_propagated_bounds(S(), &lb, &ub), kept ? 1 : 0);
    if (kept) {
      EXPECT_LE(ub[0], N()->data->ub[0]);
      EXPECT_LE(ub[1], N()->data->ub[1]);
      EXPECT_EQ(lb[0], c.node_lb0);
      S()->node_number = 8;
      EXPECT_EQ(node_propagated_bounds(S(), &lb, &ub), 0);
    }
  }
}

}  // namespace

namespace {

using RootPropagationTest = MipFixture;

// 2 y0 + 2 y1 = 1 over binaries: the relaxation is feasible, the rows
// alone prove that no integer point is.  With propagation or without, the
// search ends integer infeasible.
TEST_F(RootPropagationTest, ProvedInfeasibleRootEndsIntegerInfeasible) {
  DenseLp m = one_row({2, 2}, 'E', 1, {0, 0}, {1, 1});
  m.obj = {1, 1};
  for (int on : {0, 1}) {
    SCOPED_TRACE(on);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_BOUND_STRENGTHEN, on), 0);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_NODE_BOUND_STRENGTHEN, on), 0);
    load(m, "BB");
    EXPECT_EQ(ZLVmipopt(env(), lp), 0);
    EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INTEGER_INFEASIBLE);
  }
}

// A free continuous column that is nonbasic (at 0) in the root LP's basis
// and gets bounds away from 0 from root propagation, which also fixes every
// integer column: the LP solved again from that basis must find the one
// integer point left (objective 0), not call the model infeasible.
TEST_F(RootPropagationTest, FreeColumnBoundedAtTheRootKeepsTheOptimum) {
  DenseLp m;
  m.objsen = -1;
  m.obj = {5, -3, 4, 1, -4, 3, -2, 1, 0, 1};
  m.rows = {{1, -2, -2, 0, -1, -1, 1, 0, 0, 0},
            {0, 0, 3, 3, 0, 2, 2, -2, 0, -1.5},
            {0, 2, -1, 0, -1, -3, -1, -0.5, 2, 0.5},
            {0, -3, 2, 1, 2, 1, 0, 0, -1, 0}};
  m.sense = "GRLL";
  m.rhs = {4, 2, -0.5, -0.5};
  m.rngval = {0, 2, 0, 0};
  m.lb = {-2, 0, -2, 0, 0, 0, 0, 0, -ZLV_INFBOUND, 0};
  m.ub = {1, 1, 1, 1, 1, 1, 1, ZLV_INFBOUND, ZLV_INFBOUND, 5};
  for (int on : {0, 1}) {
    SCOPED_TRACE(on);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_BOUND_STRENGTHEN, on), 0);
    load(m, "IBIBBBBCCC");
    ASSERT_EQ(ZLVmipopt(env(), lp), 0);
    EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INTEGER_OPTIMAL_SOLUTION);
    double z = 1;
    ASSERT_EQ(ZLVgetmipobjval(env(), lp, &z), 0);
    EXPECT_NEAR(z, 0, 1e-9);
    double x8 = 0;
    ASSERT_EQ(ZLVgetmipx(env(), lp, &x8, 8, 8), 0);
    EXPECT_GE(x8, -0.5 - 1e-9);
    EXPECT_LE(x8, -0.25 + 1e-9);
  }
}

// Root propagation fixes x2 = 2 and x3 = -1; a branch on the SOS sets then
// changes x3's bounds, and moving back to the global bounds restores them
// one side at a time.  The column must end up fixed in the simplex's eyes
// again, or the next node LP reports an objective of -1e37 as optimal.
TEST_F(RootPropagationTest, GlobalFixingSurvivesNodeBoundsAndSosBranches) {
  DenseLp m;
  m.objsen = -1;
  m.obj = {-4, 2, -1, 1, 3, -2, 1, -2, 1.5};
  m.rows = {{-3, -1, 0, 1, 3, -2, 2, 0, -0.5},
            {3, -1, -2, -1, 3, 0, 0, -1, 0},
            {0, 0, -3, 3, 0, 0, 0, 0, 0},
            {2, 0, 2, -1, 0, 3, 0, -2, 2},
            {2, 0, -2, -2, 2, -1, 0, 0, -0.5}};
  m.sense = "ERLGR";
  m.rhs = {0, -5, -6.5, 3.5, -3};
  m.rngval = {0, 1, 0, 0, 1.5};
  m.lb = {0, 0, -1, -1, 0, 0, 0, 0, 0};
  m.ub = {1, 1, 2, 1, 1, 1, 1, 4, ZLV_INFBOUND};
  const int beg[] = {0, 2}, ind[] = {8, 3, 3, 5, 4, 8};
  const double wt[] = {1, 2, 1, 2, 3, 4};
  for (int on : {0, 1}) {
    SCOPED_TRACE(on);
    ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_BOUND_STRENGTHEN, on), 0);
    load(m, "BBIIBBCCC");
    ASSERT_EQ(ZLVcopysos(env(), lp, 2, 6, "11", nullptr, beg, ind, wt), 0);
    ASSERT_EQ(ZLVmipopt(env(), lp), 0);
    EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_INTEGER_OPTIMAL_SOLUTION);
    double z = 1;
    ASSERT_EQ(ZLVgetmipobjval(env(), lp, &z), 0);
    EXPECT_NEAR(z, 0, 1e-9);
  }
}

}  // namespace
