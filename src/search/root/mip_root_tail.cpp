// The root sequence after the root node: the knapsack and GUB row marks,
// the root rounding heuristic, the search tree, the root cut loop and the
// families kept for the tree, lazy rows, the root heuristic, fixing by the
// recorded objective bounds, the pseudo-cost initialisation of rule 2, the
// root bound tightening, and finally the tree search on one thread or
// several (run_search).
#include <cmath>

#include "env/env.h"
#include "env/param.h"
#include "env/run_options.h"
#include "mip/mip_data.h"
#include "mip/mip_param.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "search/branch/branch.h"
#include "search/callbacks/callback.h"
#include "search/callbacks/usercut.h"
#include "search/core/incumbent.h"
#include "search/core/search.h"
#include "search/heuristics/heuristic.h"
#include "search/heuristics/root_rounding.h"
#include "search/hooks/cut_hooks.h"
#include "search/hooks/preprocess_hooks.h"
#include "search/hooks/separator_hooks.h"
#include "search/loop/par_search.h"
#include "search/loop/seq_search.h"
#include "search/root/mip_driver.h"
#include "search/root/mip_root.h"
#include "search/root/root_cuts.h"
#include "search/tree/node.h"
#include "search/tree/node_log.h"
#include "search/tree/pack.h"
#include "search/tree/tree.h"
#include "zolva.h"

namespace {

// Cut-family level positions in the search state.

// Root rounding results after which the search goes on.
bool rounding_goes_on(int r) {
  return r == 0 || (r >= 101 && r <= 104) || (r >= 109 && r <= 112) || (r >= 115 && r <= 1000);
}

// Families without rows to work on are off.
int mark_rows(Environment *env, Problem *lp) {
  SearchState *state = lp->mip->search;
  int count = 0, st = 0;
  if (state->cut_level[LV_COVER] >= 0) {
    st = separator_hooks().mark_knapsack_rows(env, lp, state, &count);
    if (!st && count == 0) state->cut_level[LV_COVER] = -1;
  }
  if (!st && state->cut_level[LV_GUB] >= 0) {
    count = 0;
    st = separator_hooks().mark_gub_rows(env, lp, state, &count);
    if (!st && count == 0) state->cut_level[LV_GUB] = -1;
  }
  return st;
}

int make_tree(Environment *env, Problem *lp) {
  SearchState *state = lp->mip->search;
  const NodeWork *s = lp->mip->settings;
  const TreeStorage storage = {run_general(env)->work_memory, run_mip(env)->tree_memory,
                               s->par->node_file_mode, run_general(env)->work_dir};
  int st = 0;
  if (!state->tree)
    st = tree_create(env, state, 0, s->par->node_select, s->par->variable_select, storage);
  if (st) return st;
  incumbent_attach_tree(state->incumbent, state->tree);
  return tree_update_settings(env, state, s->par->node_select, s->par->variable_select, storage,
                              run_mip(env)->best_bound_interval);
}

bool anything_can_cut(const Problem *lp) {
  const SearchState *state = lp->mip->search;
  const int *lv = state->cut_level;
  const int families[] = {LV_GUB, LV_CLIQUE, LV_COVER, LV_IMPLIED, LV_FLOW, LV_MIR, LV_PATH,
                          LV_GOMORY};
  for (int f : families)
    if (lv[f] >= 0) return true;
  return lv[LV_DISJ] >= 1 || lp->mip->settings->par->cut_callback ||
         cut_hooks().store_count(state->user_cuts) > 0;
}

// The root cut loop and the families kept for the tree.
int root_cuts(Environment *env, Problem *orig, Problem *lp, int *cut_loop) {
  SearchState *state = lp->mip->search;
  NodeWork *s = lp->mip->settings;
  if (s->node_number != 0 || !state->root_node || !anything_can_cut(lp)) return 0;
  int rounds = 0;
  int st = root_cut_loop(env, orig, lp, &state->root_node, &rounds);
  if (st) {
    search_pack_open_node(env, lp, state->root_node);
    return st;
  }
  *cut_loop = rounds > 0 ? 1 : 0;
  if (cut_hooks().cut_total(state->pool) > 0) {
    state->root_fractional = s->frac_and_sos;
    state->root_infeasibility = s->infeas_sum;
    state->root_objective = s->node_objective;
    state->root_iterations = state->iterations;
  }
  const MipParamBlock *p = run_mip(env);
  const int *counts = state->pool ? cut_hooks().counters(state->pool) : nullptr;
  const struct {
    int level, param, type;
  } families[] = {{LV_GUB, p->gub_cuts, CUT_GUB_COVER},     {LV_COVER, p->cover_cuts, CUT_COVER},
                  {LV_CLIQUE, p->clique_cuts, CUT_CLIQUE},  {LV_IMPLIED, p->implied_bound_cuts,
                                                             CUT_IMPLIED_BOUND},
                  {LV_FLOW, p->flow_cover_cuts, CUT_FLOW_COVER}, {LV_MIR, p->mir_cuts, CUT_MIR},
                  {LV_PATH, p->flow_path_cuts, CUT_FLOW_PATH}};
  for (const auto &f : families) {
    const int held = counts ? counts[f.type] : 0;
    if ((held == 0 && f.param == 0) || f.param == 1) state->cut_level[f.level] = -1;
  }
  return 0;
}

// Whether the node LP holds a solution that can be read: an integral root
// that the incumbent callback rejected stays open with the global bounds
// loaded again, its solution gone until the node loop solves it.
bool root_lp_solved(const Problem *nodelp) {
  return lp_has_simplex_solution_stat(nodelp) || lp_has_barrier_solution_stat(nodelp);
}

// The periodic heuristic once at the root.
int root_heuristic(Environment *env, Problem *orig, Problem *lp) {
  SearchState *state = lp->mip->search;
  NodeWork *s = lp->mip->settings;
  if (s->par->heuristic_freq == -1 || s->node_number != 0 || !root_lp_solved(lp->nodelp) ||
      !state->root_node)
    return 0;
  heur_reset_counters(s);
  int st = node_integer_infeasibility(env, lp->nodelp, lp->data->ctype, s->par->inttol,
                                      &s->frac_count, &s->infeas_sum, s->cand, s->cand_frac);
  if (st) return st;
  s->frac_and_sos = s->frac_count;
  int found = 0;
  double objective = kSearchNone;
  CallbackContext context = cbctx_for_search(env, orig, lp, 0);
  HeurCall call = heur_call_for_search(env, orig, lp, state->root_node, 1, &context);
  st = heuristic_run(call, &found, &objective);
  if (st || !found || s->par->display <= 1) return st;
  const double best = incumbent_objective(state->incumbent);
  const NodeLogRow row{.outcome = kNodeFractional,
                       .incumbent_node = s->node_number,
                       .nodes_left = tree_node_count(state->tree),
                       .iterations = state->iterations,
                       .objective = s->node_objective,
                       .best_node = state->best_bound,
                       .best_integer = best,
                       .iinf = s->frac_count,
                       .new_incumbent = 1,
                       .heuristic = 1};
  node_log_line(env, lp->nodelp, s, state->root_node, row, 1);
  incumbent_log_line(env, s, lp->data->objsen, s->node_number, best, state->best_bound);
  return 0;
}

// Rule 2 initialises its pseudo costs once at the root, while it is open:
// a root the cut loop closed (its LP infeasible or cut off) has no values.
int root_pseudo_costs(Environment *env, Problem *lp) {
  SearchState *state = lp->mip->search;
  NodeWork *s = lp->mip->settings;
  if (s->node_number != 0 || !state->root_node || !lp_has_simplex_solution_stat(lp->nodelp) ||
      s->par->variable_select != 2)
    return 0;
  int st = node_integer_infeasibility(env, lp->nodelp, lp->data->ctype, s->par->inttol,
                                      &s->frac_count, &s->infeas_sum, s->cand, s->cand_frac);
  if (st) return st;
  double score = 0, best = -kSearchNone;
  int level = 0;
  BranchChoice c{};
  c.col = -1;
  c.dir = 'N';
  const BranchSite site{env, state, lp->nodelp, lp->mip, lp->data->ctype};
  st = select_branch_variable(site, state->degrade_per_infeas, &score, &level, &best, 1, &c);
  free_child_envs(env, lp);
  return st;
}

}  // namespace

int mip_search_tree(Environment *env, Problem *orig, Problem *lp, int resume) {
  MipData *m = lp->mip;
  SearchState *state = m->search;
  NodeWork *s = m->settings;
  int st = 0;
  if (resume) {
    if (!state->root_node && tree_is_empty(state->tree)) return 0;
    st = resume_restore_root(env, state, lp->nodelp, m, lp->data->ctype, state->root_node);
    if (st) return st;
  }
  s->node_number = m->params->nodes_at_start = state->nodes_processed;
  st = mark_rows(env, lp);
  if (st) return st;
  if (s->par->display == 1) ZLVmsgstr(env->results_channel, "\nNode log . . .\n");
  // A root LP unbounded over an open set has no values to round, cut or
  // branch on: the node loop splits the set first.
  const bool open_root = state->root_unbounded && s->node_number == 0;
  if (!resume && s->par->rounding_heuristic == 1 && !open_root) {
    st = root_rounding_heuristic(env, orig, lp, &state->root_node);
    if (!rounding_goes_on(st)) return st;
  }
  st = make_tree(env, lp);
  int cut_loop = 0;
  if (!st && !open_root) st = root_cuts(env, orig, lp, &cut_loop);
  if (!st && run_mip(env)->lazy_slack_rows != 0) st = lazy_activate(env, state, lp, lp->nodelp, m);
  if (!st && !open_root) st = root_heuristic(env, orig, lp);
  if (!st) fix_on_new_cutoff(state, lp->nodelp, incumbent_cutoff(state->incumbent));
  if (!st && !open_root) st = root_pseudo_costs(env, lp);
  if (!st && s->node_number == 0 && !open_root && state->root_node &&
      run_mip(env)->bound_strengthen != 0)
    st = root_tighten_and_resolve(env, lp, state);
  if (st) return st;
  cut_count_snapshot(state);
  bndprop_reset_state(s);
  mip_params_before_tree(env);
  return run_search(env, orig, lp, &state->root_node, cut_loop, 0);
}

int run_search(Environment *env, Problem *orig, Problem *lp, Node **root, int cut_loop,
               int heuristic_mode) {
  SearchState *state = lp->mip->search;
  const int threads = run_mip(env)->mip_threads;
  int r = cut_hooks().set_threads(state->pool, threads);
  if (!r) r = incumbent_set_threads(state->incumbent, threads);
  node_status_init(&state->node_status);
  if (!r)
    r = threads < 2 ? sequential_search(env, orig, lp, root, cut_loop, heuristic_mode)
                    : parallel_search(env, orig, lp, root, cut_loop, heuristic_mode);
  const int a = incumbent_set_threads(state->incumbent, 1);
  const int b = cut_hooks().set_threads(state->pool, 1);
  if (a) r = a;
  if (b) r = b;
  return r;
}
