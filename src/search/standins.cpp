// Stand-ins for the routines of later components that the MIP driver, the
// root and the node loop call unconditionally: the clique and implication
// tables, bound propagation, the cut pool and the user-cut stores, the
// reduced-cost records, row classes, the search tree, MIP starts, the
// branching rules, SOS branches and user callbacks of later components, and
// the tree search itself.  They hold no data and do nothing, so that the
// driver runs; each is weak, and each component's own definition takes it
// over (and is removed from here) when it is built.
#include <cmath>
#include <cstdio>
#include <vector>

#include "env/error.h"
#include "env/param.h"
#include "mip/mip_param.h"
#include "mip/mip_data.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "search/branch.h"
#include "search/children.h"
#include "search/incumbent.h"
#include "search/search.h"
#include "search/tree.h"
#include "search/standins.h"
#include "search/seq_search.h"
#include "search/incumbent.h"

// ---- Tables, row-wise copy, cut records: never built yet ---------------------
__attribute__((weak)) int mip_rowwise_matrix_build(Environment *, Problem *, SearchState *) {
  return 0;
}
__attribute__((weak)) void mip_rowwise_matrix_free(SearchState *) {}
__attribute__((weak)) void search_free_tables(SearchState *) {}
__attribute__((weak)) void search_free_cut_records(SearchState *) {}

// ---- Node storage: nodes never leave the pool yet --------------------------------
// Real: spilled node blocks in compressed memory or node files.  Until they
// exist the tree keeps every node in its pool; the stand-in of the set-up
// records what the tree reads back (limits, mode, directory, no blocks).
__attribute__((weak)) int nodestore_init(SearchTree *tree, double tree_memory,
                                         int node_file_mode, const char *work_dir) {
  tree->tree_memory_limit = tree_memory_bytes(tree_memory);
  tree->node_file_mode = node_file_mode;
  tree->block_size = kNodeBlockBytes;
  tree->best_block_key = kSearchNone;
  snprintf(tree->work_dir, sizeof tree->work_dir, "%s", work_dir ? work_dir : "");
  return 0;
}
__attribute__((weak)) int nodestore_spill(Environment *, SearchTree *, double) { return 0; }
__attribute__((weak)) int nodestore_read_block(SearchState *) { return 0; }
__attribute__((weak)) int nodestore_drop_blocks(SearchTree *, double) { return 0; }
__attribute__((weak)) void nodestore_rekey_blocks(SearchState *) {}
__attribute__((weak)) double nodestore_min_bound(const SearchTree *) { return kSearchNone; }
__attribute__((weak)) void nodestore_free(SearchTree *) {}

// ---- Branching and incumbents: rules and callbacks of later components ------------
// Real: the user's incumbent callback; every solution is accepted yet.
__attribute__((weak)) int invoke_incumbent_callback(Environment *, CallbackContext *, double,
                                                    const double *, int *accept) {
  *accept = 1;
  return 0;
}
// Real: reduced-cost fixing against a new cutoff; no bounds are recorded yet.
__attribute__((weak)) void fix_on_new_cutoff(SearchState *, Problem *, double) {}
// Real: rule 2 (pseudo costs) and rule 3 (strong branching) with their trial
// LPs.  Until they exist rule 2 chooses like rule 4 from the pseudo costs
// alone and rule 3 like rule 1, so that every fractional node is branched.
__attribute__((weak)) int rule_pseudo_cost(Environment *env, SearchState *state,
                                           Problem *nodelp, MipData *mip, const char *, int,
                                           int *col, char *dir, int *, double *down_est,
                                           double *up_est, double *best, double *value) {
  SearchSettings *s = mip->settings;
  std::vector<int> cols(static_cast<size_t>(s->frac_count) + 1);
  std::vector<double> values(cols.size());
  const int st =
      branch_candidate_columns(env, nodelp, s->frac_count, s->cand, cols.data(), values.data());
  if (st) return -st;
  for (int k = 0; k < s->frac_count; ++k) {
    s->est_down[k] = s->cand_frac[k] * state->pc_down[cols[k]];
    s->est_up[k] = (1.0 - s->cand_frac[k]) * state->pc_up[cols[k]];
  }
  rule_pseudo_reduced(env, nodelp, mip, col, dir, down_est, up_est, best, value);
  return 0;
}
__attribute__((weak)) int rule_strong_branching(Environment *env, SearchState *, Problem *nodelp,
                                                MipData *mip, const char *, int *col, char *dir,
                                                int *, double *down_est, double *up_est,
                                                double *best, double *value) {
  rule_max_infeasibility(env, nodelp, mip, col, dir, down_est, up_est, best, value);
  return 0;
}
// Real: the branch callback and the children of user branches; none are
// recorded yet.
__attribute__((weak)) int invoke_branch_callback(Environment *, CallbackContext *, Node *, int,
                                                 int, char, double, int *, int *,
                                                 int *use_user) {
  *use_user = 0;
  return 0;
}
__attribute__((weak)) int user_branch_children(Environment *, Problem *, MipData *,
                                               const char *, Node *, int, const int *, Node **,
                                               Node **, int *) {
  return 0;
}

// ---- Node LP services ----------------------------------------------------------------
// Real: the user's solve callback; none is invoked yet.
__attribute__((weak)) int invoke_solve_callback(Environment *, SearchState *, Problem *,
                                                MipData *, int *solved) {
  *solved = 0;
  return 0;
}
__attribute__((weak)) int round_zero_cost_binaries(Environment *, Problem *, const char *,
                                                   double) {
  return 0;
}

// ---- MIP starts ------------------------------------------------------------------------
__attribute__((weak)) int mipstart_present(const Problem *) { return 0; }
__attribute__((weak)) int mipstart_process(Environment *, Problem *, double, int *accepted,
                                           int *rejected) {
  *accepted = *rejected = 0;
  return 0;
}
__attribute__((weak)) int mipstart_from_incumbent(Environment *, Problem *) { return 0; }

// ---- Preprocessing: no tables, no probing, no propagation ------------------------------
__attribute__((weak)) int probe_implied_integers(Environment *, Problem *, SearchState *) {
  return 0;
}
__attribute__((weak)) int bndprop_init(Environment *, Problem *, SearchState *) { return 0; }
__attribute__((weak)) int dominance_lists_build(Environment *, Problem *, SearchState *) {
  return 0;
}
__attribute__((weak)) int impltable_create(SearchState *, int, int) { return 0; }
__attribute__((weak)) int impltable_from_rows(Environment *, Problem *, SearchState *) {
  return 0;
}
__attribute__((weak)) int cliquetable_create(CliqueTable **, int) { return 0; }
__attribute__((weak)) int clique_detect_rows(Environment *, Problem *, SearchState *) {
  return 0;
}
__attribute__((weak)) int cliquetable_extend_timed(Environment *, Problem *, SearchState *,
                                                   double, double, double) {
  return 0;
}
__attribute__((weak)) int probe(Environment *, Problem *, SearchState *, double) { return 0; }
__attribute__((weak)) int clique_merge(Environment *, Problem *, SearchState *) { return 0; }
__attribute__((weak)) int cliquetable_fix_complement_pairs(Environment *, Problem *,
                                                           SearchState *) {
  return 0;
}
__attribute__((weak)) int cliquetable_member_count(const CliqueTable *) { return 0; }
// Real: bound propagation's rounding; the plain inward rounding meanwhile.
__attribute__((weak)) void bndprop_round_integer_bounds(int n, const char *ctype, double *lb,
                                                        double *ub, double tolerance) {
  for (int j = 0; j < n; ++j) {
    if (ctype[j] == 'C' || ctype[j] == 'S' || ctype[j] == 'N') continue;
    if (lb[j] > -ZLV_INFBOUND) lb[j] = std::ceil(lb[j] - tolerance);
    if (ub[j] < ZLV_INFBOUND) ub[j] = std::floor(ub[j] + tolerance);
  }
}
__attribute__((weak)) int bound_propagate(Environment *, Problem *, SearchState *,
                                          int *changes) {
  *changes = 0;
  return 0;
}
__attribute__((weak)) void bndprop_reset_state(Environment *, Problem *, SearchState *,
                                               SearchSettings *) {}
__attribute__((weak)) int dominance_apply_down_branch(Environment *, Problem *, Problem *) {
  return 0;
}
__attribute__((weak)) int node_bound_strengthen(Environment *, Problem *, Problem *,
                                                int *infeasible, double *changes) {
  *infeasible = 0;
  *changes = 0.0;
  return 0;
}

// ---- Cut pool, stores and separators: no cuts ------------------------------------------
__attribute__((weak)) int cutpool_create(int, int, CutPool **) { return 0; }
__attribute__((weak)) int cutstore_create(int, int, CutStore **) { return 0; }
__attribute__((weak)) int cutpool_set_threads(CutPool *, int) { return 0; }
__attribute__((weak)) int cutpool_set_capacity(CutPool *, int) { return 0; }
__attribute__((weak)) int cutpool_sync_thread(CutPool *, int, Problem *) { return 0; }
__attribute__((weak)) int add_pool_cuts_to_lp(Environment *, Problem *, int) { return 0; }
__attribute__((weak)) int cutpool_cut_total(const CutPool *) { return 0; }
__attribute__((weak)) int cutstore_has_rows(const CutStore *) { return 0; }
__attribute__((weak)) int cutstore_separate(CutStore *, const double *, double, int, CutPool *,
                                            int, int *added) {
  *added = 0;
  return 0;
}
__attribute__((weak)) int usercut_load_pools(Environment *, Problem *, Problem *) { return 0; }
__attribute__((weak)) int usercut_ray_loop(Environment *, SearchState *, Problem *, Problem *,
                                           Problem *, MipData *, const char *, NodeStatus *,
                                           double *) {
  return 0;
}
__attribute__((weak)) int usercut_node_loop(Environment *, SearchState *, Problem *, Problem *,
                                            Problem *, MipData *, const char *, NodeStatus *,
                                            double *, int, int) {
  return 0;
}
__attribute__((weak)) int lazy_activate(Environment *, SearchState *, Problem *, Problem *,
                                        MipData *) {
  return 0;
}
__attribute__((weak)) int cut_mark_knapsack_rows(Environment *, Problem *, SearchState *,
                                                 SearchSettings *, int *count) {
  *count = 0;
  return 0;
}
__attribute__((weak)) int cut_mark_gub_rows(Environment *, Problem *, SearchState *,
                                            int *count) {
  *count = 0;
  return 0;
}
__attribute__((weak)) int classify_rows(Environment *, Problem *, int, int *) { return 0; }
__attribute__((weak)) int root_cut_loop(Environment *, Problem *, Problem *, Node *,
                                        int *rounds) {
  *rounds = 0;
  return 0;
}
__attribute__((weak)) int gubcover_cuts(Environment *, Problem *, const double *, int,
                                        int *added) {
  *added = 0;
  return 0;
}
__attribute__((weak)) int cover_cuts(Environment *, Problem *, const double *, int, int *added) {
  *added = 0;
  return 0;
}
__attribute__((weak)) int clique_cuts(Environment *, Problem *, const double *, int, int *added) {
  *added = 0;
  return 0;
}
__attribute__((weak)) int implbd_cuts(Environment *, Problem *, const double *, int, int *added) {
  *added = 0;
  return 0;
}
__attribute__((weak)) int flowmir_cuts(Environment *, Problem *, const double *, int, int, int,
                                       int *flow_added, int *mir_added) {
  *flow_added = *mir_added = 0;
  return 0;
}
__attribute__((weak)) int flowpath_cuts(Environment *, Problem *, const double *, int,
                                        int *added) {
  *added = 0;
  return 0;
}

// ---- Reduced costs, heuristics, callbacks: nothing fixed, found or asked -----------------
__attribute__((weak)) int record_reduced_cost_bounds(Environment *, Problem *, SearchState *) {
  return 0;
}
__attribute__((weak)) int reduced_cost_fixing(Environment *, Problem *, SearchState *,
                                              const char *, MipData *, double) {
  return 0;
}
__attribute__((weak)) void heur_reset_counters(SearchSettings *) {}
__attribute__((weak)) int heuristic_run(Environment *, Problem *, Problem *, Node *, int *found) {
  *found = 0;
  return 0;
}
__attribute__((weak)) int invoke_cut_callback(Environment *, CallbackContext *, Problem *, int,
                                              int *added) {
  *added = 0;
  return 0;
}
__attribute__((weak)) int invoke_heuristic_callback(Environment *, CallbackContext *, Problem *,
                                                    int, int *found) {
  *found = 0;
  return 0;
}
__attribute__((weak)) int invoke_node_callback(Environment *, CallbackContext *, Node **) {
  return 0;
}
__attribute__((weak)) void free_child_envs(Environment *, Problem *) {}

// ---- Threaded search ---------------------------------------------------------------------
// Real: the node loop on the MIP threads.  Meanwhile the search runs on the
// calling thread alone, its incumbent store and cut pool set for one thread.
__attribute__((weak)) int parallel_search(Environment *env, Problem *orig, Problem *lp,
                                          Node **root, int cut_loop, int heuristic_mode) {
  SearchState *state = lp->mip->search;
  int r = incumbent_set_threads(state->incumbent, 1);
  if (!r) r = cutpool_set_threads(state->pool, 1);
  return r ? r : sequential_search(env, orig, lp, root, cut_loop, heuristic_mode);
}
