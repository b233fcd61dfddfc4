// Model rows with slack at the root taken out of the node LP and kept as
// lazy constraints (lazy_activate): the node LPs get smaller, and the rows
// still cut off every integer solution that violates them.
#include <cmath>
#include <string>
#include <vector>

#include "env/channel.h"
#include "env/env.h"
#include "mip/mip_data.h"
#include "mip/mip_param.h"
#include "mip/mip_services.h"
#include "problem/problem.h"
#include "search/callbacks/usercut.h"
#include "search/core/search.h"
#include "search/hooks/cut_hooks.h"
#include "zolva.h"

namespace {

constexpr double kSlackMin = 1e-5;  // slack a row needs to leave the node LP

// Puts row i of lp into the search's store as a lazy constraint.
int store_row(Environment *env, SearchState *state, Problem *lp, int i, double rhs, char sense) {
  int nnz = 0, beg = 0, surplus = 0;
  const int n = lp->data->ncols;
  std::vector<int> ind(static_cast<size_t>(n) + 1);
  std::vector<double> val(static_cast<size_t>(n) + 1);
  const int st = ZLVgetrows(env, lp, &nnz, &beg, ind.data(), val.data(), n + 1, &surplus, i, i);
  if (st) return -st;
  return cut_hooks().store_add(state->user_cuts, CUT_LAZY, nnz, rhs, sense, ind.data(),
                               val.data());
}

// Empties the marked rows of the node LP (each an 'L' row with rhs 0, so
// row numbers stay) and solves it again from its old basis.
int empty_rows(Environment *env, SearchState *state, Problem *nodelp, MipData *mip,
               const std::vector<int> &rows) {
  const int m = nodelp->data->nrows, n = nodelp->data->ncols;
  std::vector<int> cstat(static_cast<size_t>(n)), rstat(static_cast<size_t>(m));
  const bool basis = ZLVgetbase(env, nodelp, cstat.data(), rstat.data()) == 0;
  std::vector<int> ri, ci;
  for (int i : rows) {
    int nnz = 0, beg = 0, surplus = 0;
    std::vector<int> ind(static_cast<size_t>(n) + 1);
    std::vector<double> val(static_cast<size_t>(n) + 1);
    int st = ZLVgetrows(env, nodelp, &nnz, &beg, ind.data(), val.data(), n + 1, &surplus, i, i);
    if (st) return -st;
    for (int k = 0; k < nnz; ++k) {
      ri.push_back(i);
      ci.push_back(ind[static_cast<size_t>(k)]);
    }
  }
  const std::vector<double> zeros(ri.size(), 0.0), rhs(rows.size(), 0.0);
  const std::string sense(rows.size(), 'L');
  const int cnt = static_cast<int>(rows.size());
  int st = ZLVchgcoeflist(env, nodelp, static_cast<int>(ri.size()), ri.data(), ci.data(),
                          zeros.data());
  if (!st) st = ZLVchgsense(env, nodelp, cnt, rows.data(), sense.data());
  if (!st) st = ZLVchgrhs(env, nodelp, cnt, rows.data(), rhs.data());
  if (!st && basis) st = ZLVcopybase(env, nodelp, cstat.data(), rstat.data());
  if (st) return -st;
  NodeWork *s = mip->settings;
  NodeStatus ns;
  int iterations = 0;
  st = node_lp_solve(env, {state, nodelp, mip, nullptr},
                     {s->par->start_time, s->par->time_limit, s->par->node_algorithm}, &ns,
                     &iterations, &s->node_objective, s->x);
  state->iterations += iterations;
  return st;
}

}  // namespace

int lazy_activate(Environment *env, SearchState *state, Problem *lp, Problem *nodelp,
                  MipData *mip) {
  const int base = state->base_rows;
  if (base <= 0) return 0;
  std::vector<double> slack(static_cast<size_t>(base)), rhs(static_cast<size_t>(base));
  std::vector<char> sense(static_cast<size_t>(base));
  if (ZLVgetslack(env, nodelp, slack.data(), 0, base - 1) != 0) return 0;  // no solution
  int st = ZLVgetrhs(env, lp, rhs.data(), 0, base - 1);
  if (!st) st = ZLVgetsense(env, lp, sense.data(), 0, base - 1);
  if (st) return -st;
  std::vector<int> marked;
  for (int i = 0; i < base; ++i) {
    if (std::fabs(slack[static_cast<size_t>(i)]) <= kSlackMin || sense[static_cast<size_t>(i)] == 'R')
      continue;
    st = store_row(env, state, lp, i, rhs[static_cast<size_t>(i)], sense[static_cast<size_t>(i)]);
    if (st) return st;
    marked.push_back(i);
  }
  if (marked.empty()) return 0;
  const int before = ZLVgetnumnz(env, nodelp);
  st = empty_rows(env, state, nodelp, mip, marked);
  if (!st && run_mip(env)->mip_display > 0) {
    ZLVmsg(env->results_channel, "Lazy constraints: %d of %d ", static_cast<int>(marked.size()),
           base);
    ZLVmsg(env->results_channel, "(NZ in A from %d to %d)\n", before, ZLVgetnumnz(env, nodelp));
  }
  return st;
}
