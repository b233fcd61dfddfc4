// A small mixed-integer model with its search state made as the search makes
// it: the row-wise copy, the global bounds taken from the model's bounds and
// the row ranges over them.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../search/search_records.h"
#include "cuts/bndprop.h"
#include "cuts/bndprop_search.h"
#include "cuts/cut_pool.h"
#include "cuts/rowwise.h"
#include "mip/mip_data.h"
#include "problem/problem.h"
#include "search/core/search.h"

struct PrepFixture : SearchRecordsTest {
  Problem *p = nullptr;
  SearchState *state = nullptr;

  // Loads the model and makes its search records and node LP.
  void make(const DenseLp &m, const char *ctype) {
    build(m, ctype);
    p = P();
    state = SearchRecordsTest::state();
    for (int j = 0; j < m.n(); ++j) {
      state->global_lb[j] = m.lb[j];
      state->global_ub[j] = m.ub[j];
    }
    ASSERT_EQ(bndprop_setup(E(), p, state), 0);
  }

  // The state's cut pool for one thread, made on first use.
  CutPool *pool() {
    if (!state->pool) {
      EXPECT_EQ(cutpool_create(100, p->data->nrows, &state->pool), 0);
      EXPECT_EQ(cutpool_set_threads(state->pool, 1), 0);
    }
    return state->pool;
  }

  // Propagates over the bounds lo, up (written in place); the result.
  struct Run {
    int infeasible = 0;
    double changes = 0;
    std::vector<int> lmark, umark;
  };
  Run propagate(std::vector<double> &lo, std::vector<double> &up, int mode,
                std::vector<int> changed = {}, std::string kinds = "") {
    const int n = p->data->ncols, m = p->data->nrows;
    std::vector<int> col_end(n + 1), items(2 * m + 1), flags(2 * m + 1);
    PropagationContext c;
    bndprop_make_context(E(), p, state, lo.data(), up.data(), col_end.data(), &c);
    Run r;
    r.lmark.assign(n, 0);
    r.umark.assign(n, 0);
    const BoundChanges start{changed.data(), kinds.data(), static_cast<int>(changed.size())};
    const PropagationArrays arrays{items.data(), flags.data(), r.lmark.data(), r.umark.data()};
    PropagationTally tally;
    r.infeasible = bound_propagate(state, &c, mode, start, arrays, &tally, nullptr);
    r.changes = tally.changes;
    return r;
  }
};

// One row model: a0 x0 + a1 x1 + ... sense rhs.
inline DenseLp one_row(std::vector<double> a, char sense, double rhs, std::vector<double> lb,
                       std::vector<double> ub) {
  DenseLp m;
  m.obj.assign(a.size(), 0.0);
  m.rows = {a};
  m.rhs = {rhs};
  m.sense = std::string(1, sense);
  m.lb = lb;
  m.ub = ub;
  return m;
}

// A model of the given rows over columns with zero costs.
inline DenseLp rows_model(std::vector<std::vector<double>> rows, std::string sense,
                          std::vector<double> rhs, std::vector<double> lb,
                          std::vector<double> ub) {
  DenseLp m;
  m.obj.assign(lb.size(), 0.0);
  m.rows = std::move(rows);
  m.sense = std::move(sense);
  m.rhs = std::move(rhs);
  m.lb = std::move(lb);
  m.ub = std::move(ub);
  return m;
}
