// The processing of one node in the single-thread loop: the stopping
// limits, the node LP solve (or a cutoff without one), the classification,
// the incumbent, the node log line, the cut round, the branching decision,
// the heuristics and the children.
#include <algorithm>
#include <cmath>

#include "env/env.h"
#include "env/param.h"
#include "mip/mip_data.h"
#include "mip/mip_param.h"
#include "problem/problem.h"
#include "search/branch/branch.h"
#include "search/branch/children.h"
#include "search/branch/sos_branch.h"
#include "search/callbacks/usercut.h"
#include "search/heuristics/heuristic.h"
#include "search/hooks/preprocess_hooks.h"
#include "search/loop/seq_loop.h"
#include "search/nodelp/node_offer.h"
#include "search/nodelp/rc_fixing.h"
#include "search/tree/node_log.h"
#include "zolva.h"

namespace {

BranchSite branch_site(const SeqLoop &L) { return {L.env, L.state, L.nodelp, L.mip, L.ctype}; }

ChildSink child_sink(SeqLoop &L) { return {L.created, &L.created_count, &L.slots.second}; }

// The node log's row for the node being processed; the incumbent came from
// a heuristic when the loop runs the heuristic.
NodeLogRow log_row(const SeqLoop &L, int incumbent_node, int new_incumbent) {
  const NodeWork *s = L.set;
  return {.outcome = L.outcome,
          .incumbent_node = incumbent_node,
          .nodes_left = open_nodes(L) - 1,
          .iterations = L.state->iterations + L.node_iters,
          .objective = s->node_objective,
          .best_node = L.state->best_bound,
          .best_integer = L.incumbent_value,
          .iinf = s->frac_count,
          .new_incumbent = new_incumbent,
          .heuristic = L.heuristic_mode};
}

constexpr double kImproveTol = 1e-5;      // a re-solve after cuts improved the bound
constexpr double kMegabyte = 1048576.0;
constexpr double kNoCutoff = 1e74;

void copy_node_into_settings(SeqLoop &L, const Node *node) {
  NodeWork *s = L.set;
  s->parent_frac = node->parent_infeas_count;
  s->parent_infeas = node->infeas_sum;
  s->node_bound = node->bound;
  s->parent_score_objective = node->parent_objective + node->estimate;
  s->frac_and_sos = -1;
  s->infeas_sum = 0.0;
  s->branch_score = 0.0;
}


// Node preprocessing and the node LP solve; 0 or the status that ends the loop.
int solve_node(SeqLoop &L) {
  NodeWork *s = L.set;
  const double y = s->node_objective;
  const bool values = (L.mip->sos && L.mip->sos->count > 0) || any_sep(L);
  const NodeBoundTarget target = node_bound_target(L.state, L.nodelp, L.slots.current, s);
  if (run_mip(L.env)->conflict_fixing == 1) {
    const int st = dominance_apply_down_branch(L.env, L.lp, target);
    if (st) return st;
  }
  if (run_mip(L.env)->node_bound_strengthen >= 0) {
    int infeasible = 0;
    double changes = 0.0;
    const int st = node_bound_strengthen(L.env, L.lp, target, s, &infeasible, &changes);
    if (st) return st;
    L.state->bound_changes += changes;
    if (infeasible) {
      node_status_set(&L.status, ZLV_STAT_INFEASIBLE, -1);
      return 0;
    }
  }
  // A worker of the threaded search solves without the search lock, its
  // cutoff read before; a solve callback keeps the lock (it may query).
  const double cutoff = cutoff_of(L);
  const SeqThreading *t = s->par->solve_callback ? nullptr : L.threading;
  if (t) t->release(t->worker);
  const int st =
      node_lp_solve_at(L.env, {L.state, L.nodelp, L.mip, L.ctype}, cutoff,
                       {s->par->start_time, s->par->time_limit, s->par->node_algorithm}, &L.status,
                       &L.node_iters, &s->node_objective, values ? s->x : nullptr);
  if (t) t->reacquire(t->worker);
  if (st == ZLV_ERR_FAILURE_SOLVE_MIP_SUBPROBLEM && node_status_unbounded(&L.status)) {
    const int confirmed = node_lp_confirm_unbounded(L.env, L.nodelp, &L.status, &L.node_iters);
    if (confirmed) return confirmed;
    if (node_status_infeasible(&L.status)) return 0;
    if (sos_open_split(L.nodelp, L.mip->sos, &L.open_set, &L.open_split)) return 0;
  }
  if (st) {
    // The node's status tells the caller why: an LP that cannot be solved,
    // or one stopped short (iteration limit, abort).
    if (st == ZLV_ERR_FAILURE_SOLVE_MIP_SUBPROBLEM || st == ZLV_STAT_ABORTED_NO_INTEGER_SOLUTION)
      L.failed = L.status;
    return st;
  }
  const double z = s->node_objective;
  const bool improved = z - y > (std::fabs(z) + std::fabs(y)) * kImproveTol;
  if (!improved) {
    for (int f = 0; f < SEP_COUNT; ++f) {
      const int cuts = f == SEP_FLOW ? L.found[SEP_FLOW] + L.found[SEP_COUNT] : L.found[f];
      if (cuts > 0) L.sep[f] = false;
    }
  }
  return 0;
}

// Limits, then a cutoff without a solve or the solve; 0 to classify the node.
int process_node(SeqLoop &L) {
  Node *node = L.slots.current;
  int st = search_check_limits(L.env, L.state, L.set, &L.ctx);
  if (st) return st;
  copy_node_into_settings(L, node);
  if (cutoff_excludes(node->bound, cutoff_of(L))) {
    node_status_set(&L.status, ZLV_STAT_OPTIMAL, -1);
    L.set->node_objective = node->bound;
    clear_sep(L);
    return 0;
  }
  return solve_node(L);
}

int evaluate(SeqLoop &L) {
  const Node *node = L.slots.current;
  const NodeBranch branch{node->branch_column, node->direction, node->branch_value, node->bound,
                          node->packed_rows};
  return node_evaluate(L.env, {L.state, L.nodelp, L.mip, L.ctype}, &L.status, &L.outcome, &branch,
                       cutoff_of(L), &L.observed);
}

// An integral node: lazy constraints and user cuts may cut it off, else it
// is offered as the incumbent.  A point the caller's problem refuses keeps
// the node going (search/nodelp/node_offer.h): after the node LP's new
// solve the node is classified again here.
int integral_node(SeqLoop &L) {
  const auto classify = [&L](bool *integral) {
    *integral = false;
    int st = 0;
    if (node_status_optimal(&L.status))
      st = usercut_node_loop(L.env, L.state, {L.orig, L.lp, L.nodelp}, L.mip, L.ctype, &L.status,
                             &L.set->node_objective, L.thread);
    if (!st) st = evaluate(L);
    *integral = !st && L.outcome == kNodeIntegral;
    return st;
  };
  bool integral = false;
  int st = classify(&integral);
  if (st || !integral) return st;
  NodeWork *s = L.set;
  const NodeLpRef node{L.state, L.nodelp, L.mip, L.ctype};
  const NodeSolveLimits limits{s->par->start_time, s->par->time_limit, s->par->node_algorithm};
  const IntegralOffer offer{L.state->incumbent, L.thread, s->node_number, &L.ctx, node, limits,
                            &L.status, &s->node_objective, s->x, &L.split};
  st = node_offer_integral(L.env, offer, classify, &L.new_incumbent);
  // A node split for its other integers stays open: its bound counts as a
  // fractional node's.
  if (!st && L.split.column >= 0) L.outcome = kNodeFractional;
  // A worker's new incumbent waits in its slot until the merge: the log
  // line of its node shows it already.
  L.incumbent_value = incumbent_objective_of_thread(L.state->incumbent, L.thread);
  return st;
}



void log_node(SeqLoop &L) {
  NodeWork *s = L.set;
  if (s->par->display < 2 || (L.cut_loop && !L.new_incumbent)) {
    if (L.cut_loop == 1) L.cut_loop = 0;
    return;
  }
  const bool no_cut = round_cut_total(L) == 0;
  const int shown = L.new_incumbent ? s->node_number : incumbent_node(L.state->incumbent);
  if (L.new_incumbent || no_cut)
    node_log_line(L.out, L.nodelp, s, L.slots.current, log_row(L, shown, L.new_incumbent), 0);
  if (s->node_number != 0 && s->node_number % L.elapsed_every == 0 && no_cut) {
    const SearchTree *tree = L.state->tree;
    const double raw = tree_raw_bytes(tree), stored = tree_stored_bytes(tree);
    // A worker of the threaded search counts wall-clock time.
    ZLVmsg(L.out->results_channel,
           L.threading ? "Elapsed b&b real time = %6.2f sec. (tree size = %5.2f MB)\n"
                       : "Elapsed b&b time = %6.2f sec. (tree size = %5.2f MB)\n",
           elapsed_seconds(L.env) - L.t0, (tree_memory_in_use(tree) + raw) / kMegabyte);
    if (raw > 0 && stored != raw)
      ZLVmsg(L.out->results_channel, "Nodefile size = %5.2f MB (%.2f MB after compression)\n",
             raw / kMegabyte, stored / kMegabyte);
    else if (raw > 0)
      ZLVmsg(L.out->results_channel, "Nodefile size = %5.2f MB\n", raw / kMegabyte);
    ZLVflushchannel(L.out, L.out->results_channel);
  }
}


// A solution found by a callback or a heuristic at this node.
void found_solution(SeqLoop &L) {
  NodeWork *s = L.set;
  L.new_incumbent = 1;
  L.incumbent_value = incumbent_objective_of_thread(L.state->incumbent, L.thread);
  if (s->par->display >= 2) {
    NodeLogRow row = log_row(L, s->node_number, 1);
    row.heuristic = 1;
    node_log_line(L.out, L.nodelp, s, L.slots.current, row, 1);
  }
  incumbent_log_line(L.out, s, L.nodelp->data->objsen, s->node_number, L.incumbent_value,
                     L.state->best_bound);
  if (cutoff_excludes(s->node_objective, cutoff_of(L))) L.outcome = kNodeCutOff;
}

// Heuristics and the children of the decided branch.
int branch_and_children(SeqLoop &L, BranchChoice *c) {
  NodeWork *s = L.set;
  // The children's estimates are degradations from the objective the branch
  // was decided at; a new incumbent may fix columns globally and the node LP
  // be solved again (a higher objective), after which the same degradation
  // counted from there would overstate the children's bounds.
  const double decided_at = s->node_objective;
  int found = 0;
  if (s->par->heuristic_callback) {
    double objective = kSearchNone;
    const int st = invoke_heuristic_callback(L.env, &L.ctx, &found, &objective, L.thread);
    if (st) return st;
    if (found) found_solution(L);
  }
  if (heuristic_due(L.state, s, L.slots.current) && L.outcome != kNodeIntegral) {
    const int threads = L.threading ? s->sequence_step : 1;
    HeurCall call{L.env,    L.state, s,       L.orig, L.lp, L.nodelp, L.mip, L.ctype, L.slots.current,
                  0,        L.thread, threads, &L.ctx};
    double objective = kSearchNone;
    const int st = heuristic_run(call, &found, &objective);
    if (st) return st;
    if (found) found_solution(L);
  }
  if (L.children <= 0 || L.outcome == kNodeCutOff) {
    L.children = 0;
    return 0;
  }
  const double cutoff = cutoff_of(L);
  if (run_mip(L.env)->reduced_cost_fix &&
      (incumbent_has_solution(L.state->incumbent) || std::fabs(cutoff) < kNoCutoff)) {
    if (reduced_cost_fixing(L.env, L.nodelp, L.state, L.ctype, L.mip,
                            cutoff - s->node_objective) != 0) {
      L.children = 0;  // fixing failed: the node makes no children
      return 0;
    }
  }
  const double risen = s->node_objective - decided_at;
  if (risen > 0) {
    c->down_est = std::max(0.0, c->down_est - risen);
    c->up_est = std::max(0.0, c->up_est - risen);
  }
  c->children = L.children;
  const int st =
      create_children(branch_site(L), L.slots.current, c, cutoff, child_sink(L), &L.outcome);
  L.children = c->children;
  L.second_made = L.slots.second != nullptr;
  return st;
}

// Branching decision, heuristics and children of a node (steps after the
// cut round).
int branch_node(SeqLoop &L) {
  BranchChoice c{};
  int st = branch_decide(branch_site(L), &L.ctx, L.state->degrade_per_infeas, L.slots.current,
                         L.outcome, &c);
  L.children = c.children;
  L.resolve = c.resolve;
  if (st) return st;
  if (L.outcome != kNodeIntegral && L.outcome != kNodeFractional) return 0;
  return branch_and_children(L, &c);
}

// An unbounded node LP with a set left open may owe its ray to the set,
// which the LP ignores: the node is split on that set without LP values,
// both children keeping the node's bound.
int split_open_set(SeqLoop &L) {
  NodeWork *s = L.set;
  Node *node = L.slots.current;
  s->node_objective = s->node_estimate = node->bound;
  s->frac_and_sos = 1;
  L.outcome = kNodeFractional;
  BranchChoice c{};
  c.sos_pos = L.open_set;
  c.col = L.open_split;
  c.dir = 'L';
  c.children = L.children;
  c.seq[0] = node_sequence_next(s);
  c.seq[1] = node_sequence_next(s);
  const int st = create_children(branch_site(L), node, &c, cutoff_of(L), child_sink(L), &L.outcome);
  L.children = c.children;
  L.second_made = L.slots.second != nullptr;
  return st;
}

// An exactly integral node whose point fell short of its bound, split as
// L.split asks: the child away from the node's value first (where the
// better point lies, if any), the other holding the point the node gave,
// both with the node's bound.  (At a bound of the column the split moves
// inside it, search/branch/children.h.)
int split_integral_node(SeqLoop &L) {
  NodeWork *s = L.set;
  const int j = L.split.column;
  double ub = 0.0;
  const int got = ZLVgetub(L.env, L.nodelp, &ub, j, j);
  if (got) return got;
  s->frac_and_sos = 1;
  BranchChoice c{};
  c.sos_pos = -1;
  c.col = j;
  c.value = std::nearbyint(L.split.value);
  c.dir = c.value < std::floor(ub) ? 'U' : 'D';
  c.seq[0] = node_sequence_next(s);
  c.seq[1] = node_sequence_next(s);
  const int st = create_children(branch_site(L), L.slots.current, &c, cutoff_of(L),
                                 child_sink(L), &L.outcome);
  L.children = c.children;
  L.second_made = L.slots.second != nullptr;
  return st;
}

}  // namespace

int seq_node_steps(SeqLoop &L) {
  int st = process_node(L);
  if (st) return st;
  if (L.open_set >= 0) return split_open_set(L);
  st = evaluate(L);
  if (st) return st;
  if (L.outcome == kNodeIntegral) {
    st = integral_node(L);
    if (st) return st;
  }
  double b = tree_best(L.state);
  if (L.outcome == kNodeFractional) b = std::min(b, L.set->node_objective);
  L.state->best_bound = held_bounds(L, b);
  if (L.new_incumbent)
    incumbent_log_line(L.out, L.set, L.nodelp->data->objsen, L.set->node_number,
                       L.incumbent_value, L.state->best_bound);
  log_node(L);
  for (int &c : L.found) c = 0;
  if (L.split.column >= 0) return split_integral_node(L);
  if (L.outcome == kNodeFractional) {
    bool cut = false;
    st = seq_cut_round(L, &cut);
    if (st) return st;
    if (cut) {
      L.cuts_this_round = true;
      return 0;
    }
  }
  return branch_node(L);
}

