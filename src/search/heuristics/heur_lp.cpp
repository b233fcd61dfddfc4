// Node LP steps shared by the rounding search and the dive: solve, judge,
// offer, keep the node and restore the node LP.  A worker of the threaded
// search runs them without the search lock (it packs and unpacks nodes
// with scratch of its own) and takes it back for what is shared: the
// user-cut loop, the incumbent store and the global bounds.
#include "search/heuristics/heur_lp.h"

#include "mip/mip_data.h"
#include "mip/mip_services.h"
#include "problem/problem.h"
#include "search/callbacks/usercut.h"
#include "search/core/bound_list.h"
#include "search/core/incumbent.h"
#include "search/core/node_bounds.h"
#include "search/core/search_lock.h"
#include "search/tree/node.h"
#include "search/tree/pack.h"
#include "search/tree/tree.h"
#include "zolva.h"

int heur_solve(HeurCall &c, bool *optimal, double *objective) {
  NodeWork *s = c.settings;
  NodeStatus status;
  int iterations = 0;
  const int st = node_lp_solve_at(c.env, {c.state, c.nodelp, c.mip, c.ctype}, heur_cutoff(c),
                                  {s->par->start_time, s->par->time_limit, s->par->node_algorithm},
                                  &status, &iterations, objective, s->x);
  *optimal = st == 0 && node_status_optimal(&status);
  // An LP of the heuristic that fails (numerical trouble on the dive's
  // fixings, an "unbounded" under bounds tighter than the bounded node's)
  // ends the heuristic's try, not the search: on a wide model a dive LP
  // that ended with numerical errors used to end the search with the
  // root's failure.
  return st == ZLV_ERR_FAILURE_SOLVE_MIP_SUBPROBLEM ? 0 : st;
}

namespace {

// Fractional columns plus violated SOS sets of the node LP's solution.
int count_open(HeurCall &c, int *open) {
  NodeWork *s = c.settings;
  int frac = 0, sos = 0;
  double sum = 0.0, sos_sum = 0.0;
  const int st = node_integer_infeasibility(c.env, c.nodelp, c.ctype, s->par->inttol, &frac, &sum,
                                            nullptr, nullptr);
  if (st) return st;
  if (c.mip->sos && c.mip->sos->count > 0)
    sos_count_infeasible(c.env, c.nodelp, c.mip, s->x, s->par->inttol, &sos, &sos_sum);
  *open = frac + sos;
  return 0;
}

}  // namespace

int heur_judge(HeurCall &c, double cutoff, double *objective, bool *ok, int *open) {
  *ok = true;
  int st = count_open(c, open);
  if (st || *open > 0 || cutoff_excludes(*objective, cutoff)) return st;
  NodeStatus status;
  node_status_set(&status, ZLV_STAT_OPTIMAL, ZLVgetmethod(c.env, c.nodelp));
  const WithSearchLock locked(c.settings);
  st = usercut_node_loop(c.env, c.state, {c.orig, c.lp, c.nodelp}, c.mip, c.ctype, &status,
                         objective, c.thread);
  if (st) return st;
  if (!node_status_optimal(&status) || cutoff_excludes(*objective, cutoff)) {
    *ok = false;
    return 0;
  }
  return count_open(c, open);
}

int heur_offer(HeurCall &c, double objective, int *found, double *objective_out) {
  int accepted = 0;
  const WithSearchLock locked(c.settings);
  IncumbentStore *store = c.state->incumbent;
  // The store finishes the point (search/core/incumbent_finish.h); one
  // whose integers hold no point of the caller's problem is no solution.
  const int st = incumbent_update(store, c.thread, c.settings->node_number, c.context,
                                  {c.env, c.nodelp, objective}, &accepted);
  if (st || accepted != 1) return st;
  *found = 1;
  *objective_out = incumbent_objective_of_thread(store, c.thread);
  return 0;
}

int heur_keep_node(HeurCall &c, bool *packed) {
  Node *node = c.node;
  *packed = node && node->kind == 'F';
  if (!*packed) return 0;
  const BoundList *b = c.settings->bounds;
  return node_encode(c.env, c.nodelp, c.mip, node, b ? b->cols : nullptr, b ? b->kinds : nullptr,
                     b ? b->values : nullptr, b ? b->len : 0);
}

int heur_restore(HeurCall &c) {
  SearchState *state = c.state;
  int st = 0;
  {
    const WithSearchLock locked(c.settings);
    st = nodelp_set_bounds(c.env, c.nodelp, state->global_lb, state->global_ub);
    if (!st)
      st = apply_node_bounds(c.env, c.nodelp, c.mip, c.ctype, state->global_lb, state->global_ub,
                             {state->nodes_processed, state->iterations, state->root_iterations},
                             {c.node, nullptr, 0});
  }
  bool optimal = false;
  heur_solve(c, &optimal, &c.settings->node_objective);
  return st;
}
