// The node loop of a search on one thread.  Each iteration takes the
// current node: stopping limits, node LP solve (or a cutoff without one),
// classification, incumbent, node log, a cut round at fractional nodes (a
// cut found solves the same node again), branching, heuristics, children,
// then the choice of the next node and the move of the node LP to its
// bounds.  The loop ends when the tree is exhausted, a limit stops it or an
// error occurs; the nodes it holds outside the tree then go back into the
// tree and the current node stays with the search state for a resume.
#include "search/seq_search.h"

#include <algorithm>
#include <cmath>

#include "env/env.h"
#include "env/param.h"
#include "mip/mip_data.h"
#include "mip/mip_param.h"
#include "problem/problem.h"
#include "search/bound_list.h"
#include "search/branch.h"
#include "search/children.h"
#include "search/dive.h"
#include "search/incumbent.h"
#include "search/node.h"
#include "search/node_bounds.h"
#include "search/node_log.h"
#include "search/pack.h"
#include "search/search.h"
#include "search/standins.h"
#include "search/tree.h"
#include "zolva.h"

namespace {

constexpr double kImproveTol = 1e-5;      // a re-solve after cuts improved the bound
constexpr int kCutBudget = 500;           // cuts one separator may add per call
constexpr double kUserCutTol = 0.1;       // violation a stored cut must show
constexpr int kShortLogInterval = 2;      // intervals up to this print elapsed lines every
constexpr int kShortElapsedEvery = 20;    // 20 nodes; longer ones every
constexpr int kElapsedPerInterval = 10;   // 10 intervals
constexpr double kMegabyte = 1048576.0;
constexpr double kNoCutoff = 1e74;
constexpr int kMaxChildren = 8;

// The separation families of a node cut round, in round order.
enum SepFamily { SEP_USER, SEP_GUB, SEP_COVER, SEP_CLIQUE, SEP_IMPLIED, SEP_FLOW, SEP_PATH,
                 SEP_PURGED, SEP_COUNT };

bool is_error_code(int r) { return std::abs(r) >= 1000; }

// Everything one run of the loop carries from step to step.
struct Loop {
  Environment *env;
  Problem *orig, *lp, *nodelp;
  MipData *mip;
  SearchState *state;
  SearchSettings *set;
  const char *ctype;
  int cut_loop, heuristic_mode;
  double t0;
  int elapsed_every;
  NodeSlots slots{};
  int result = 0;
  // Per iteration.
  NodeStatus status, failed;
  int outcome, children, resolve, branch_col, new_incumbent;
  int node_iters = 0;  // reset after each iteration's bookkeeping
  double down_obs, up_obs, incumbent_value;
  int created_count;
  Node *created[kMaxChildren];
  bool second_made;
  // Per node: families still separated, and the cuts of the last round.
  bool sep[SEP_COUNT];
  int found[SEP_COUNT + 1];  // the flow family counts flow covers and MIR apart
  bool cuts_this_round;
  bool stats_taken;
  int stat_counts[CUT_TYPE_COUNT];
  int reencode;
};

double cutoff_of(const Loop &L) { return incumbent_cutoff(L.state->incumbent); }

bool any_sep(const Loop &L) {
  for (bool b : L.sep)
    if (b) return true;
  return false;
}

void clear_sep(Loop &L) {
  for (bool &b : L.sep) b = false;
}

int round_cut_total(const Loop &L) {
  int n = 0;
  for (int c : L.found) n += c;
  return n;
}

void reset_iteration(Loop &L) {
  node_status_init(&L.status);
  node_status_init(&L.failed);
  L.outcome = -1;
  L.children = 0;
  L.resolve = 0;
  L.branch_col = -1;
  L.down_obs = L.up_obs = -1.0;
  L.new_incumbent = 0;
  L.incumbent_value = incumbent_objective(L.state->incumbent);
  L.created_count = 0;
  L.second_made = false;
  L.stats_taken = false;
  L.reencode = 0;
}

void copy_node_into_settings(Loop &L, const Node *node) {
  SearchSettings *s = L.set;
  s->parent_frac = node->parent_infeas_count;
  s->parent_infeas = node->infeas_sum;
  s->node_bound = node->bound;
  s->parent_score_objective = node->parent_objective + node->estimate;
  s->frac_and_sos = -1;
  s->infeas_sum = 0.0;
  s->branch_score = 0.0;
}

// Node preprocessing and the node LP solve; 0 or the status that ends the loop.
int solve_node(Loop &L) {
  SearchSettings *s = L.set;
  const double y = s->node_objective;
  const bool values = (L.mip->sos && L.mip->sos->count > 0) || any_sep(L);
  if (L.env->mip->conflict_fixing == 1) {
    const int st = dominance_apply_down_branch(L.env, L.lp, L.nodelp);
    if (st) return st;
  }
  if (L.env->mip->node_bound_strengthen >= 0) {
    int infeasible = 0;
    double changes = 0.0;
    const int st = node_bound_strengthen(L.env, L.lp, L.nodelp, &infeasible, &changes);
    if (st) return st;
    L.state->bound_changes += changes;
    if (infeasible) {
      node_status_set(&L.status, ZLV_STAT_INFEASIBLE, -1);
      return 0;
    }
  }
  const int st = node_lp_solve(L.env, L.state, L.nodelp, L.mip, L.ctype, s->start_time,
                               s->time_limit, &L.status, s->node_algorithm, &L.node_iters,
                               &s->node_objective, values ? s->x : nullptr);
  if (st) {
    if (st == ZLV_ERR_FAILURE_SOLVE_MIP_SUBPROBLEM) L.failed = L.status;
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
int process_node(Loop &L) {
  Node *node = L.slots.current;
  int st = search_check_limits(L.env, L.state, L.set, nullptr);
  if (st) return st;
  copy_node_into_settings(L, node);
  if (cutoff_of(L) < node->bound) {
    node_status_set(&L.status, ZLV_STAT_OPTIMAL, -1);
    L.set->node_objective = node->bound;
    clear_sep(L);
    return 0;
  }
  return solve_node(L);
}

int evaluate(Loop &L) {
  const Node *node = L.slots.current;
  const NodeBranch branch{node->branch_column, node->direction, node->branch_value, node->bound,
                          node->packed_rows};
  return node_evaluate(L.env, L.state, L.nodelp, L.mip, L.ctype, &L.status, &L.outcome, &branch,
                       cutoff_of(L), &L.branch_col, &L.down_obs, &L.up_obs);
}

// An integral node: lazy constraints and user cuts may cut it off, else it
// is offered as the incumbent.
int integral_node(Loop &L) {
  int st = usercut_node_loop(L.env, L.state, L.orig, L.lp, L.nodelp, L.mip, L.ctype, &L.status,
                             &L.set->node_objective, 0, 1);
  if (!st) st = evaluate(L);
  if (st || L.outcome != kNodeIntegral) return st;
  st = incumbent_update(L.state->incumbent, 0, L.set->node_number, nullptr,
                        L.set->node_objective, L.env, L.nodelp, &L.new_incumbent);
  L.incumbent_value = incumbent_objective(L.state->incumbent);
  return st;
}

double held_bounds(const Loop &L, double b) {
  if (L.slots.held) b = std::min(b, L.slots.held->bound);
  if (L.slots.alternative) b = std::min(b, L.slots.alternative->bound);
  return b;
}

double tree_best(const SearchState *state) {
  return state->tree ? state->tree->best_bound : kSearchNone;
}

int open_nodes(const Loop &L) { return tree_node_count(L.state->tree) + L.slots.outside; }

void log_node(Loop &L) {
  SearchSettings *s = L.set;
  if (s->display < 2 || (L.cut_loop && !L.new_incumbent)) {
    if (L.cut_loop == 1) L.cut_loop = 0;
    return;
  }
  const bool no_cut = round_cut_total(L) == 0;
  const int shown = L.new_incumbent ? s->node_number : incumbent_node(L.state->incumbent);
  if (L.new_incumbent || no_cut)
    node_log_line(L.env, L.nodelp, s, L.slots.current, L.outcome, shown, open_nodes(L) - 1,
                  L.state->iterations + L.node_iters, s->node_objective, L.state->best_bound,
                  L.incumbent_value, s->frac_count, L.new_incumbent, L.heuristic_mode, 0);
  if (s->node_number != 0 && s->node_number % L.elapsed_every == 0 && no_cut) {
    const SearchTree *tree = L.state->tree;
    const double raw = tree_raw_bytes(tree), stored = tree_stored_bytes(tree);
    ZLVmsg(L.env->results_channel, "Elapsed b&b time = %6.2f sec. (tree size = %5.2f MB)\n",
           elapsed_seconds(L.env) - L.t0, (tree_memory_in_use(tree) + raw) / kMegabyte);
    if (raw > 0 && stored != raw)
      ZLVmsg(L.env->results_channel, "Nodefile size = %5.2f MB (%.2f MB after compression)\n",
             raw / kMegabyte, stored / kMegabyte);
    else if (raw > 0)
      ZLVmsg(L.env->results_channel, "Nodefile size = %5.2f MB\n", raw / kMegabyte);
    ZLVflushchannel(L.env, L.env->results_channel);
  }
}

// One separator of the round, when its family is on; true when it added cuts.
int separate(Loop &L, int family, int budget, bool *added) {
  if (!L.sep[family]) return 0;
  Environment *env = L.env;
  const double *x = L.set->x;
  int st = 0, n = 0, mir = 0;
  switch (family) {
    case SEP_USER:
      st = cutstore_separate(L.state->user_cuts, x, kUserCutTol, budget, L.state->pool, 0, &n);
      break;
    case SEP_GUB: st = gubcover_cuts(env, L.nodelp, x, budget, &n); break;
    case SEP_COVER: st = cover_cuts(env, L.nodelp, x, budget, &n); break;
    case SEP_CLIQUE: st = clique_cuts(env, L.nodelp, x, budget, &n); break;
    case SEP_IMPLIED: st = implbd_cuts(env, L.nodelp, x, budget, &n); break;
    case SEP_FLOW: {
      const int flow = env->mip->flow_cover_cuts, mirl = env->mip->mir_cuts;
      const int mode = flow == 2 && mirl == 2 ? 3 : flow == 2 ? 1 : 2;
      st = flowmir_cuts(env, L.nodelp, x, mode, env->mip->agg_cut_limit, budget, &n, &mir);
      L.found[SEP_COUNT] = mir;
      break;
    }
    case SEP_PATH: st = flowpath_cuts(env, L.nodelp, x, budget, &n); break;
    case SEP_PURGED:
      st = cutstore_separate(L.state->purged_cuts, x, kUserCutTol, budget, L.state->pool, 0,
                             &n);
      break;
  }
  L.found[family] = n;
  *added = n + mir > 0;
  return st;
}

// The cut round of a fractional node; true (in *cut) when a cut was added.
int cut_round(Loop &L, bool *cut) {
  *cut = false;
  const int room = L.state->row_limit - L.nodelp->data->nrows;
  const int budget = std::max(0, std::min(room, kCutBudget));
  if (L.set->cut_callback) {
    int n = 0;
    const int st = invoke_cut_callback(L.env, nullptr, L.nodelp, budget, &n);
    if (st) return st;
    if (n > 0) *cut = true;
  }
  for (int f = 0; f < SEP_COUNT && !*cut; ++f) {
    const int st = separate(L, f, budget, cut);
    if (st) return st;
  }
  if (*cut) {
    L.slots.current->direction = 'N';
  } else {
    clear_sep(L);
  }
  return 0;
}

// A solution found by a callback or a heuristic at this node.
void found_solution(Loop &L) {
  SearchSettings *s = L.set;
  L.new_incumbent = 1;
  L.incumbent_value = incumbent_objective(L.state->incumbent);
  if (s->display >= 2) {
    node_log_line(L.env, L.nodelp, s, L.slots.current, L.outcome, s->node_number,
                  open_nodes(L) - 1, L.state->iterations + L.node_iters, s->node_objective,
                  L.state->best_bound, L.incumbent_value, s->frac_count, 1, 1, 1);
  }
  incumbent_log_line(L.env, s, L.nodelp->data->objsen, s->node_number, L.incumbent_value,
                     L.state->best_bound);
  if (cutoff_of(L) < s->node_objective) L.outcome = kNodeCutOff;
}

// Heuristics and the children of the decided branch.
int branch_and_children(Loop &L, int sos_pos, int col, char dir, double down_est,
                        double up_est, double value, const int seq[2], int user_branched) {
  SearchSettings *s = L.set;
  int found = 0;
  if (s->heuristic_callback) {
    const int st = invoke_heuristic_callback(L.env, nullptr, L.nodelp, 0, &found);
    if (st) return st;
    if (found) found_solution(L);
  }
  if (heuristic_due(L.state, s, L.slots.current) && L.outcome != kNodeIntegral) {
    found = 0;
    const int st = heuristic_run(L.env, L.orig, L.lp, L.slots.current, &found);
    if (st) return st;
    if (found) found_solution(L);
  }
  if (L.children <= 0 || L.outcome == kNodeCutOff) {
    L.children = 0;
    return 0;
  }
  const double cutoff = cutoff_of(L);
  if (L.env->mip->reduced_cost_fix &&
      (incumbent_has_solution(L.state->incumbent) || std::fabs(cutoff) < kNoCutoff)) {
    if (reduced_cost_fixing(L.env, L.nodelp, L.state, L.ctype, L.mip,
                            cutoff - s->node_objective) != 0) {
      L.children = 0;  // fixing failed: the node makes no children
      return 0;
    }
  }
  const int st = create_children(L.env, L.nodelp, L.mip, L.ctype, L.slots.current, sos_pos, col,
                                 dir, down_est, up_est, value, cutoff, user_branched,
                                 &L.slots.second, L.created, &L.created_count, &L.children, seq,
                                 &L.outcome);
  L.second_made = L.slots.second != nullptr;
  return st;
}

// Branching decision, heuristics and children of a node (steps after the
// cut round).
int branch_node(Loop &L) {
  int sos_pos = 0, col = -1, resolve = 0, user_branched = 0, seq[2] = {0, 0};
  char dir = 'N';
  double down_est = 0, up_est = 0, value = 0;
  int st = branch_decide(L.env, L.state, L.nodelp, L.mip, L.ctype, nullptr,
                         L.state->degrade_per_infeas, L.slots.current, L.outcome, &sos_pos,
                         &col, &dir, &down_est, &up_est, &value, &resolve, &L.children, seq,
                         &user_branched);
  L.resolve = resolve;
  if (st) return st;
  if (L.outcome != kNodeIntegral && L.outcome != kNodeFractional) return 0;
  return branch_and_children(L, sos_pos, col, dir, down_est, up_est, value, seq, user_branched);
}

// Steps 2 to 12 of an iteration on the current node.
int node_steps(Loop &L) {
  int st = process_node(L);
  if (st) return st;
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
    incumbent_log_line(L.env, L.set, L.nodelp->data->objsen, L.set->node_number,
                       L.incumbent_value, L.state->best_bound);
  log_node(L);
  for (int &c : L.found) c = 0;
  if (L.outcome == kNodeFractional) {
    bool cut = false;
    st = cut_round(L, &cut);
    if (st) return st;
    if (cut) {
      L.cuts_this_round = true;
      return 0;
    }
  }
  return branch_node(L);
}

// The periodic cut statistics of display level 3.
void take_cut_stats(Loop &L) {
  const SearchSettings *s = L.set;
  const int interval = s->log_interval > 0 ? s->log_interval : 1;
  if (s->node_number == 0 || s->node_number % interval != 0 || s->display <= 2) return;
  const int *pool = L.state->pool ? cutpool_counters(L.state->pool) : nullptr;
  for (int k = 0; k < CUT_TYPE_COUNT; ++k)
    L.stat_counts[k] = pool && k < CB_CUT_SLOTS ? pool[k] - L.state->cuts_applied[k] : 0;
  L.stats_taken = true;
  cut_count_snapshot(L.state);
}

// Step 13: choice of the next node and the counters.
int end_iteration(Loop &L, bool had_node) {
  if (L.result == 0 && !had_node && tree_is_empty(L.state->tree)) return 1;
  if (L.result == 0 && L.branch_col >= 0)
    pseudocost_update(L.state, L.branch_col, L.down_obs, L.up_obs);
  const bool moving = L.result == 0 && !L.cuts_this_round;
  if (moving) choose_next_node(L.lp, L.mip, L.children, L.resolve, &L.slots);
  L.state->iterations += L.node_iters;
  if (L.result) {
    if (node_status_is_set(&L.failed)) L.state->node_status = L.failed;
    return 1;
  }
  if (!L.cuts_this_round) take_cut_stats(L);
  int st = cutpool_sync_thread(L.state->pool, 0, L.nodelp);
  if (!st && moving) {
    if (L.second_made) ++L.slots.outside;
    L.state->nodes_created += L.created_count;
    st = queue_and_select(L.env, L.lp, L.mip, L.children, &L.slots);
    if (!st && L.set->node_callback && L.slots.current)
      st = invoke_node_callback(L.env, nullptr, &L.slots.current);
    if (L.outcome == kNodeFractional) {
      if (L.slots.apply_needed && L.slots.held) L.reencode = 1;
    } else if (L.slots.held) {
      --L.slots.outside;
    }
    if (L.slots.current) L.set->node_number = ++L.state->nodes_processed;
    L.state->nodes_left = open_nodes(L);
  }
  L.result = st;
  return st ? 1 : 0;
}

// The separation flags of a new node, from the family levels.
void new_node_flags(Loop &L) {
  const SearchState *s = L.state;
  const int *lv = s->cut_level;  // cover, clique, flow, path, implied, gub, gomory, disj, mir
  L.sep[SEP_USER] = cutstore_has_rows(s->user_cuts);
  L.sep[SEP_GUB] = lv[5] >= 2;
  L.sep[SEP_COVER] = lv[0] >= 0;
  L.sep[SEP_CLIQUE] = lv[1] >= 2;
  L.sep[SEP_IMPLIED] = lv[4] >= 0;
  L.sep[SEP_FLOW] = lv[2] > 1 || lv[8] > 1;
  L.sep[SEP_PATH] = lv[3] >= 2;
  L.sep[SEP_PURGED] = cutstore_has_rows(s->purged_cuts);
}

// Step 14: the node LP moves to the next node's bounds.
int move_to_next(Loop &L) {
  if (L.stats_taken) cut_count_log_line(L.env, L.stat_counts);
  if (L.result || L.cuts_this_round) return 0;
  int st = 0;
  SearchState *s = L.state;
  if (L.slots.apply_needed) {
    if (L.outcome == kNodeIntegral) {
      st = nodelp_set_bounds(L.env, L.nodelp, s->global_lb, s->global_ub);
      if (!st)
        st = apply_node_bounds(L.env, L.nodelp, L.mip, L.ctype, s->global_lb, s->global_ub,
                               s->nodes_processed, s->iterations, s->root_iterations,
                               L.slots.current, nullptr, 0);
    } else {
      st = apply_node_bounds(L.env, L.nodelp, L.mip, L.ctype, s->global_lb, s->global_ub,
                             s->nodes_processed, s->iterations, s->root_iterations,
                             L.slots.current, L.slots.held, L.reencode);
    }
    L.slots.apply_needed = 0;
  }
  if (L.children <= 0) node_free(&L.slots.held);
  new_node_flags(L);
  return st;
}

void update_best_bound(Loop &L) {
  double b = tree_best(L.state);
  if (L.slots.current) b = std::min(b, L.slots.current->bound);
  L.state->best_bound = held_bounds(L, b);
}

// After the loop: every node held outside the tree goes back into it.
void return_nodes(Loop &L) {
  NodeSlots &s = L.slots;
  Node **pending[kNodeQueueMax + 3] = {&s.second, &s.held, &s.alternative};
  int n = 3;
  for (int k = 0; k < s.queue.len; ++k) pending[n++] = &s.queue.node[k];
  s.queue.len = 0;
  const int r = std::abs(L.result);
  if (r != 2052) {
    int st = search_pack_open_node(L.env, L.lp, s.current);
    for (int k = n - 1; k >= 0 && !st; --k) {
      Node **p = pending[k];
      if (!*p) continue;
      st = search_pack_open_node(L.env, L.lp, *p);
      if (!st) st = tree_insert(L.env, L.state, p, node_estimate(L.state, *p));
    }
    if (st && !is_error_code(L.result)) L.result = st;
  }
  if (is_error_code(L.result))
    for (int k = 0; k < n; ++k) node_free(pending[k]);
}

void run_loop(Loop &L) {
  for (;;) {
    reset_iteration(L);
    const bool had_node = L.slots.current != nullptr;
    L.cuts_this_round = false;
    if (had_node) L.result = node_steps(L);
    const bool ends = end_iteration(L, had_node) != 0;
    L.node_iters = 0;
    const int st = move_to_next(L);
    if (st && L.result == 0) L.result = st;
    update_best_bound(L);
    if (!L.result && L.cuts_this_round) {
      const int added = add_pool_cuts_to_lp(L.env, L.lp, 0);
      if (added && !is_error_code(L.result)) L.result = added;
    }
    if (ends || L.result) return;
  }
}

}  // namespace

int search_pack_open_node(Environment *env, Problem *lp, Node *node) {
  if (!node || node->kind != 'F') return 0;
  const BoundList *b = lp->mip->settings->bounds;
  return node_encode(env, lp->nodelp, lp->mip, lp->data->ctype, node, b ? b->cols : nullptr,
                     b ? b->kinds : nullptr, b ? b->values : nullptr, b ? b->len : 0);
}

int sequential_search(Environment *env, Problem *orig, Problem *lp, Node **root, int cut_loop,
                      int heuristic_mode) {
  MipData *mip = lp->mip;
  Loop L;
  L.env = env;
  L.orig = orig;
  L.lp = lp;
  L.nodelp = lp->nodelp;
  L.mip = mip;
  L.state = mip->search;
  L.set = mip->settings;
  L.ctype = lp->data->ctype;
  L.cut_loop = cut_loop;
  L.heuristic_mode = heuristic_mode;
  L.t0 = elapsed_seconds(env);
  const int interval = L.set->log_interval > 0 ? L.set->log_interval : 1;
  L.elapsed_every = interval <= kShortLogInterval ? kShortElapsedEvery
                                                  : kElapsedPerInterval * interval;
  clear_sep(L);
  for (int &c : L.found) c = 0;
  L.set->sequence = L.state->next_sequence;
  L.set->sequence_step = 1;
  NodeSlots &s = L.slots;
  s.current = *root;
  *root = nullptr;
  incumbent_set_pending(L.state->incumbent, 0, &s.held, &s.alternative, &s.second, &s.outside);
  bndprop_reset_state(env, lp, L.state, L.set);
  heur_reset_counters(L.set);
  s.outside = s.current ? 1 : 0;
  L.state->nodes_left = open_nodes(L);
  run_loop(L);
  // An exhausted tree proves the incumbent optimal: no open bound remains
  // below it.
  if (L.result == 0 && incumbent_has_solution(L.state->incumbent))
    L.state->best_bound = incumbent_objective(L.state->incumbent);
  L.state->nodes_left = open_nodes(L);
  L.state->next_sequence = L.set->sequence;
  if (env->mip->mip_callback)
    env->mip->mip_callback(env, nullptr, ZLV_CB_MIP, env->mip->mip_callback_handle);
  return_nodes(L);
  free_child_envs(env, lp);
  incumbent_set_pending(L.state->incumbent, 0, nullptr, nullptr, nullptr, nullptr);
  L.state->nodes_left = tree_node_count(L.state->tree) + (s.current ? 1 : 0);
  *root = s.current;
  return L.result;
}
