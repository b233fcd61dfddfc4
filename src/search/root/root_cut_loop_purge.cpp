// The purge at the end of the root cut loop: the cuts that are slack in the
// final root LP, and where the cuts grew the LP much the tight ones whose
// slack is basic, leave the node LP for the purged store.
#include <vector>

#include "problem/problem.h"
#include "problem/valid.h"
#include "search/hooks/cut_hooks.h"
#include "search/root/root_cut_loop.h"
#include "zolva.h"

namespace {

constexpr double kSlackTol = 1e-5;  // a cut slacker than this is purged
constexpr int kBasic = 1;           // basis status of a basic row
// Cut rows, as a share of the model's rows, above which tight cuts with a
// basic slack are purged too.
constexpr double kTightPurgeShare = 0.75;

}  // namespace

int root_loop_purge(RootLoop &R) {
  Problem *nodelp = R.nodelp;
  const int base = R.state->base_rows, rows = nodelp->data->nrows;
  // An integral root whose solution was not taken has its bounds reset, and
  // its LP solution then has no status to read the slacks from.
  const bool readable =
      lp_has_simplex_solution_stat(nodelp) || lp_has_barrier_solution_stat(nodelp);
  if (!readable || rows <= base) return 0;
  std::vector<double> slack(static_cast<size_t>(rows));
  std::vector<int> rstat(static_cast<size_t>(rows)), gone(static_cast<size_t>(rows), 0);
  int st = ZLVgetslack(R.env, nodelp, slack.data(), 0, rows - 1);
  // A cut whose slack is basic has a zero dual: without it the root LP keeps
  // its optimum and its basis, and the node LPs are smaller.  Such a cut
  // waits in the purged store and comes back where a node violates it.  A
  // tight cut may still bound the children, so this applies only where the
  // cuts grew the LP by more than a share of its rows.
  const bool many = rows - base > kTightPurgeShare * base;
  if (!st && many) st = ZLVgetbase(R.env, nodelp, nullptr, rstat.data());
  bool removed = false;
  // From the last entry down, so that the entries still to visit keep their
  // places in the list of cuts in force.
  for (int i = rows - 1; i >= base && !st; --i) {
    const int k = i - base;
    const bool idle = slack[i] > kSlackTol || (many && rstat[i] == kBasic);
    if (cut_hooks().entry_type(R.state->pool, k) == CUT_USER || !idle) continue;
    st = cut_hooks().purge_entry(R.state->pool, k, R.state->purged_cuts);
    gone[static_cast<size_t>(i)] = 1;
    removed = true;
  }
  // The rows of the entries taken out go even after an error, so that the
  // node LP keeps matching the list of cuts in force.
  if (removed) {
    const int deleted = ZLVdelsetrows(R.env, nodelp, gone.data());
    if (!st) st = deleted;
  }
  if (st || !removed) return st;
  int iterations = 0;
  NodeWork *s = R.s;
  st = node_lp_solve(R.env, {R.state, nodelp, R.mip, R.ctype},
                     {s->par->start_time, s->par->time_limit, s->par->node_algorithm}, &R.status,
                     &iterations, &s->node_objective, s->x);
  R.state->iterations += iterations;
  return st;
}
