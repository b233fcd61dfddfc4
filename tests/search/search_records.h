// A MIP loaded with its search records made (search state, settings, node
// LP), as the root makes them, for tests of the routines that work on the
// node LP between node solves.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "env/env.h"
#include "mip/mip_data.h"
#include "problem/problem.h"
#include "search/core/search.h"
#include "search/tree/pack.h"
#include "search_fixture.h"

struct SearchRecordsTest : MipFixture {
  Problem *P() { return reinterpret_cast<Problem *>(lp); }
  Environment *E() { return reinterpret_cast<Environment *>(env()); }
  Problem *N() { return P()->nodelp; }
  ZLVlp node_lp() { return reinterpret_cast<ZLVlp>(P()->nodelp); }
  MipData *M() { return P()->mip; }
  NodeWork *S() { return P()->mip->settings; }
  SearchParams *SP() { return P()->mip->params; }
  SearchState *state() { return P()->mip->search; }
  const char *ctype() { return P()->data->ctype; }

  void build(const DenseLp &p, const char *types) {
    load(p, types);
    make_records();
  }
  // The search records of the MIP loaded in lp.
  void make_records() {
    int st = 0;
    ASSERT_NE(mip_need_data(E(), P(), &st), nullptr);
    ASSERT_EQ(mip_create_search_state(E(), P()), 0);
    ASSERT_EQ(mip_snapshot_settings(E(), P()), 0);
    ASSERT_EQ(mip_create_work(P()), 0);
    ASSERT_EQ(node_pack_layout(P(), M()->pack), 0);
    ASSERT_EQ(build_node_lp(E(), P(), nullptr, nullptr), 0);
    // The global bounds are the node LP's bounds, as the root sets them.
    const int n = N()->data->ncols;
    std::copy(N()->data->lb, N()->data->lb + n, state()->global_lb);
    std::copy(N()->data->ub, N()->data->ub + n, state()->global_ub);
  }
  // Solves a problem with the dual simplex from where it stands: the
  // solution status (the negated error when the optimizer refuses it), the
  // objective in *obj.
  int solve(ZLVlp q, double *obj) {
    const int st = ZLVdualopt(env(), q);
    *obj = 0.0;
    ZLVgetobjval(env(), q, obj);
    return st ? -st : ZLVgetstat(env(), q);
  }
  int solve_node(double *obj) { return solve(node_lp(), obj); }
  // Whether the search's own node LP solve finds the node infeasible.
  bool node_infeasible() {
    NodeStatus ns{};
    int iterations = 0;
    double obj = 0.0;
    std::vector<double> x(static_cast<size_t>(N()->data->ncols) + 1);
    EXPECT_EQ(node_lp_solve(E(), {state(), N(), M(), ctype()},
                            {elapsed_seconds(E()), 1e75, NODE_ALG_DUAL}, &ns, &iterations, &obj,
                            x.data()),
              0);
    return node_status_infeasible(&ns);
  }
  // Solves the node LP of columns pinned at the values (pinned_values) and
  // lists its candidates.
  void node_at(const std::vector<double> &values, const char *types);
  // Fills the settings' candidate list from the solved node LP.
  void list_candidates() {
    ASSERT_EQ(node_integer_infeasibility(E(), N(), ctype(), S()->par->inttol, &S()->frac_count,
                                         &S()->infeas_sum, S()->cand, S()->cand_frac),
              0);
    S()->frac_and_sos = S()->frac_count;
  }
};

// Columns pinned by equality rows at the given values (bounds [0, 10]):
// their fractional parts become the node's candidates in column order.
inline DenseLp pinned_values(const std::vector<double> &values) {
  DenseLp p;
  const size_t n = values.size();
  p.obj.assign(n, 1.0);
  for (size_t j = 0; j < n; ++j) {
    std::vector<double> row(n, 0.0);
    row[j] = 1.0;
    p.rows.push_back(row);
  }
  p.rhs = values;
  p.sense.assign(n, 'E');
  p.lb.assign(n, 0.0);
  p.ub.assign(n, 1e10);
  return p;
}

inline void SearchRecordsTest::node_at(const std::vector<double> &values, const char *types) {
  build(pinned_values(values), types);
  double obj = 0.0;
  ASSERT_EQ(solve_node(&obj), ZLV_STAT_OPTIMAL);
  S()->node_objective = obj;
  list_candidates();
}

// max 5 x0 + 4 x1 + 3 x2 over three 'L' rows with the given right-hand
// sides, the columns in [0, 10].
inline DenseLp three_rows(std::vector<double> rhs = {5, 11, 8}) {
  DenseLp p;
  p.objsen = -1;
  p.obj = {5, 4, 3};
  p.rows = {{2, 3, 1}, {4, 1, 2}, {3, 4, 2}};
  p.rhs = std::move(rhs);
  p.sense = "LLL";
  p.lb = {0, 0, 0};
  p.ub = {10, 10, 10};
  return p;
}
