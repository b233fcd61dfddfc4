// The rounding search of variants 0 to 3: fixing passes on the working
// structure alternate with solves of the node LP with those fixings, until
// the LP solution is integral, infeasible, above the cutoff or the
// iterations run out.  An integral solution below the cutoff is offered to
// the incumbent store; the node LP is then put back to the node's bounds.
#include <algorithm>
#include <cmath>
#include <vector>

#include "problem/problem.h"
#include "search/core/incumbent.h"
#include "search/core/node_bounds.h"
#include "search/heuristics/heur_lp.h"
#include "search/heuristics/heur_round.h"
#include "search/heuristics/heur_work.h"
#include "zolva.h"

namespace {

// Iterations of one rounding search at most.
constexpr int kMaxIterations = 20;

// One rounding search's loop state.
struct Round {
  HeurCall &c;
  HeurWork w;
  double cutoff;
  int variant;
  double z = 0.0;        // node LP objective (minimization form)
  bool changed = false;  // the node LP's bounds were moved
  bool packed = false;   // the node was packed before the first move
  bool solved = false;   // an integral LP solution below the cutoff
  explicit Round(HeurCall &call) : c(call) {}
};

// The iteration's limit of new fixings for the variant (0 to 3) given F,
// the fractional columns and violated sets of the node.
int fixing_limit(int variant, int open) {
  if (variant == 1) return std::max(open / 20, 5);
  if (variant == 3) return std::max(open / 10, 10);
  return kHeurNoLimit;
}

// Integer columns whose working bounds met while the LP's differ are fixed
// in the node LP.  Before the first such fixing the node is packed, with the
// node LP still at the node, so that it can be applied again at the end; a
// search that never moves the node LP's bounds leaves the node as it was
// and needs no restoring (most searches at the nodes end so, and the
// restoring solve cost as much as the search).  0 or an error of packing.
int load_fixings(Round &R) {
  HeurWork &w = R.w;
  Problem *nodelp = R.c.nodelp;
  if (w.n == 0) return 0;
  std::vector<double> lb(static_cast<size_t>(w.n)), ub(static_cast<size_t>(w.n));
  ZLVgetlb(R.c.env, nodelp, lb.data(), 0, w.n - 1);
  ZLVgetub(R.c.env, nodelp, ub.data(), 0, w.n - 1);
  for (int j = 0; j < w.n; ++j) {
    if (!heur_integer(w.ctype[j]) || w.lb[j] != w.ub[j] || lb[j] == ub[j]) continue;
    if (!R.changed) {
      const int st = heur_keep_node(R.c, &R.packed);
      if (st) return st;
      R.changed = true;
      nodelp->solstat = 0;
    }
    const int v = static_cast<int>(std::lround(w.lb[j]));
    node_lp_set_lower(R.c.env, nodelp, j, v);
    node_lp_set_upper(R.c.env, nodelp, j, v);
  }
  return 0;
}

int round_loop(Round &R) {
  const int F = R.c.settings->frac_and_sos;
  int variant = R.variant;
  for (int iter = 0;;) {
    int limit = fixing_limit(variant, F);
    if (iter >= F || iter >= kMaxIterations) {
      variant = 0;
      limit = kHeurNoLimit;
    }
    const double gap = R.cutoff < kSearchNone ? R.cutoff - R.z : kSearchNone;
    int fixed = 0;
    bool infeasible = false;
    int st = heur_fixing_pass(R.c, R.w, variant, limit, gap, R.cutoff, &fixed, &infeasible);
    if (st || infeasible || fixed == 0) return st;
    ++iter;
    st = load_fixings(R);
    if (st) return st;
    bool optimal = false, ok = false;
    st = heur_solve(R.c, &optimal, &R.z);
    if (st || !optimal || cutoff_excludes(R.z, R.cutoff)) return st;
    int open = 0;
    st = heur_judge(R.c, R.cutoff, &R.z, &ok, &open);
    if (st || !ok) return st;
    if (open == 0) {
      R.solved = true;
      return 0;
    }
    if ((variant == 2 && open > F) || iter > F || iter > kMaxIterations) return 0;
  }
}

}  // namespace

int heuristic_round(HeurCall &c, double cutoff, int variant, int *found, double *objective) {
  *found = 0;
  *objective = kSearchNone;
  Round R(c);
  R.cutoff = cutoff;
  R.variant = variant;
  bool optimal = false;
  int st = heur_solve(c, &optimal, &R.z);
  if (st || !optimal) return st;
  // Without a row-wise copy of the model there is nothing to propagate on.
  if (!heur_setup(c.env, c.lp, c.nodelp, c.state->rowwise, c.settings, c.settings->x, &R.w))
    return 0;
  heur_queue_all(R.w);
  if (heur_propagate(R.w)) st = round_loop(R);
  if (!st && R.solved && !cutoff_excludes(R.z, cutoff)) st = heur_offer(c, R.z, found, objective);
  if (R.changed) {
    const int restored = heur_restore(c);
    if (!st) st = restored;
  }
  return st;
}
