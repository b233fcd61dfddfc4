// The separators of a root cut round with their shared budget of rows.
#include <algorithm>
#include <vector>

#include "env/env.h"
#include "mip/mip_data.h"
#include "mip/mip_param.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "search/hooks/cut_hooks.h"
#include "search/hooks/preprocess_hooks.h"
#include "search/hooks/separator_hooks.h"
#include "search/root/root_cut_loop.h"
#include "search/root/root_cuts.h"
#include "zolva.h"

namespace {

constexpr int kCallBudget = 500;      // rows one separator may add per call
constexpr double kStoredTol = 0.1;    // violation a stored cut must show

struct Budget {
  int remaining;
  // The LP may already hold more rows than the limit, so remaining can be negative and then counts
  // as 0. With 620 left the first separator gets 500; if it adds 450, the next gets 170.
  int next() const { return std::max(0, std::min(remaining, kCallBudget)); }
};

// One generated family; *count its cuts, taken from the budget.
int run_family(RootLoop &R, int f, Budget &b, const double *x) {
  Environment *env = R.env;
  CutRoundCounts &c = R.now;
  const int n = b.next();
  const SeparatorHooks &h = separator_hooks();
  const SeparatorArgs a{env, R.lp, R.nodelp, R.state, R.s, x, 0, n};
  int st = 0;
  switch (f) {
    case FAM_CALLBACK: st = invoke_cut_callback(env, &R.ctx, n, &c.user); break;
    case FAM_GUB: st = h.gub_cover(a, &c.gub); break;
    case FAM_COVER: st = h.cover(a, &c.covers); break;
    case FAM_CLIQUE: st = h.clique(a, &c.cliques); break;
    case FAM_IMPLIED: st = h.implied_bound(a, &c.implied); break;
    case FAM_FLOWMIR:
      st = h.flow_mir(a, R.mode, run_mip(env)->agg_cut_limit, &c.flow, &c.mir);
      break;
    case FAM_PATH: st = h.flow_path(a, &c.flowpaths); break;
  }
  // Indexed by f, so the entries must stand in the numeric order of the FAM_ constants. Flow
  // covers and MIR cuts come from one call and are charged together.
  const int found[] = {c.user, c.gub, c.covers, c.cliques, c.implied, c.flow + c.mir, c.flowpaths};
  b.remaining -= found[f];
  return st;
}

// Cuts of the two stores that the root solution violates, staged again.
int run_stores(RootLoop &R, Budget &b, const double *x) {
  const SearchCutHooks &h = cut_hooks();
  int n = 0, st = 0;
  if (R.family[FAM_PURGED]) {
    st = h.separate(R.state->purged_cuts, x, kStoredTol, b.next(), R.state->pool, 0, &n);
    R.stored_now += n;
    b.remaining -= n;
  }
  if (!st && R.family[FAM_STORED]) {
    st = h.separate(R.state->user_cuts, x, kStoredTol, b.next(), R.state->pool, 0, &n);
    // No charge to the budget here: root_loop_separate does not read it again after the stores.
    R.stored_now += n;
  }
  return st;
}

}  // namespace

int root_round_total(const CutRoundCounts &c, int stored) {
  return c.gub + c.covers + c.cliques + c.implied + c.flow + c.mir + c.flowpaths + c.gomory +
         c.disjunctive + c.user + stored;
}

// Separators run in a fixed order, and each cut found leaves fewer rows for the later ones. The
// first nonzero status skips all that follows and is returned.
int root_loop_separate(RootLoop &R) {
  const double *x = R.s->x;
  Budget b{R.state->row_limit - R.nodelp->data->nrows};
  int st = 0;
  for (int f = FAM_CALLBACK; f <= FAM_PATH && !st; ++f)
    if (R.family[f]) st = run_family(R, f, b, x);
  if (!st && R.disj_left > 0) {
    // The pass is spent before the call, so one that finds nothing still counts.
    --R.disj_left;
    const SeparatorArgs a{R.env, R.lp, R.nodelp, R.state, R.s, x, 0, b.next()};
    st = separator_hooks().disjunctive(a, &R.now.disjunctive);
    b.remaining -= R.now.disjunctive;
  }
  // Gomory runs only in a round without disjunctive cuts. When the disjunctive block is skipped,
  // this test reads the count already in R.now, which must therefore be 0 when the round starts.
  if (!st && R.gomory_left > 0 && R.now.disjunctive == 0) {
    --R.gomory_left;
    const int n = std::min(b.next(), run_mip(R.env)->gomory_cand_list);
    const SeparatorArgs a{R.env, R.lp, R.nodelp, R.state, R.s, x, 0, n};
    st = separator_hooks().gomory(a, &R.now.gomory);
    b.remaining -= R.now.gomory;
  }
  if (!st) st = run_stores(R, b, x);
  const SearchCutHooks &h = cut_hooks();
  if (!st) st = h.sync_thread(R.state->pool, 0, R.nodelp);
  // A negative status loses its sign here, so the caller gets a positive code.
  if (!st) st = std::abs(h.add_to_lp(R.env, R.nodelp, R.state->pool, 0));
  return st;
}
