// Stand-ins for the routines of later components that the MIP driver, the
// root and the node loop call unconditionally: the clique and implication
// tables, bound propagation, the cut pool and the user-cut stores, the
// reduced-cost records, row classes, the search tree, MIP starts, the
// branching rules, SOS branches and user callbacks of later components, and
// the tree search itself.  They hold no data and do nothing, so that the
// driver runs; each is weak, and each component's own definition takes it
// over (and is removed from here) when it is built.
#include <cstdio>

#include "env/error.h"
#include "env/param.h"
#include "mip/mip_param.h"
#include "mip/mip_data.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "search/branch.h"
#include "search/children.h"
#include "search/incumbent.h"
#include "search/pack.h"
#include "search/search.h"
#include "search/tree.h"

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
// LPs; until they exist neither chooses, and the node is not branched on.
__attribute__((weak)) int rule_pseudo_cost(Environment *, SearchState *, Problem *, MipData *,
                                           const char *, int, int *, char *, int *, double *,
                                           double *, double *, double *) {
  return 0;
}
__attribute__((weak)) int rule_strong_branching(Environment *, SearchState *, Problem *,
                                                MipData *, const char *, int *, char *, int *,
                                                double *, double *, double *, double *) {
  return 0;
}
// Real: SOS branching, which may replace the column choice; it keeps it.
__attribute__((weak)) int sos_branch_choice(int, Environment *, Problem *, MipData *, double *,
                                            int *, int *, int *, char *, double *, double *,
                                            double *, int *) {
  return 0;
}
__attribute__((weak)) int branch_on_sos(Environment *, Problem *, MipData *, const char *,
                                        Node *, int, int, int, char, double, double,
                                        int *children, const int *, const int *, const int *,
                                        Node **, Node **, int *, double) {
  *children = 0;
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
// Real: SOS branching counts the violated sets; none are counted yet.
__attribute__((weak)) void sos_count_infeasible(Environment *, const Problem *, const MipData *,
                                                const double *, double, int *count,
                                                double *sum) {
  *count = 0;
  *sum = 0.0;
}

// ---- MIP starts ------------------------------------------------------------------------
__attribute__((weak)) int mipstart_present(const Problem *) { return 0; }
__attribute__((weak)) int mipstart_process(Environment *, Problem *, double, int *accepted,
                                           int *rejected) {
  *accepted = *rejected = 0;
  return 0;
}
__attribute__((weak)) int mipstart_from_incumbent(Environment *, Problem *) { return 0; }

// ---- The tree search ---------------------------------------------------------------------
// Real: root rounding, tree creation, the root cut loop and the node loop
// (sequential or threaded).  Until they exist a search that needs branching
// ends here with "not available" (1292, reported), so ZLVmipopt stores MIP
// status 110 and returns it.
__attribute__((weak)) int run_search(Environment *env, Problem *, Problem *) {
  int status = ZLV_ERR_INVALID_CHOICE_OPTIMIZATION_METHOD;
  error_report(env, &status);
  return -status;
}

// Real: the node loop (sequential or threaded) from the given root.  Until it
// exists the sub-search of the root rounding heuristic finds nothing.
__attribute__((weak)) int run_search(Environment *, Problem *, Problem *, Node **, int, int) {
  return 0;
}

// Real: root processing (probing, cuts, heuristics, tree creation).  Until it
// exists the root makes the records of a new search, solves the root LP and
// classifies it: infeasible 103, cut off 103, integral 101, else 0 for the
// tree search.  A resumed search whose root LP was integral is finished
// (101); another goes straight on to the tree search.
__attribute__((weak)) int mip_root(Environment *env, Problem *, Problem *lp, int resume, int,
                                   int) {
  if (resume && lp->mip->search->root_fractional == 0) return ZLV_STAT_INTEGER_OPTIMAL_SOLUTION;
  int st = resume ? 0 : mip_create_search_state(env, lp);
  if (!st) st = mip_snapshot_settings(env, lp);
  if (!st) st = mip_create_work(lp);
  if (!st && (!resume || !lp->nodelp)) st = build_node_lp(env, lp, nullptr, nullptr);
  if (st || resume) return st;
  SearchState *state = lp->mip->search;
  SearchSettings *settings = lp->mip->settings;
  NodeStatus ns;
  st = node_lp_solve(env, state, lp->nodelp, lp->mip, lp->data->ctype, settings->start_time,
                     settings->time_limit, &ns, env->mip->start_algorithm, &state->iterations,
                     &settings->node_objective, settings->x);
  state->root_iterations = state->iterations;
  if (st) {
    state->node_status = ns;
    return st;
  }
  int outcome = kNodeFractional, column = -1;
  double down = -1.0, up = -1.0;
  st = node_evaluate(env, state, lp->nodelp, lp->mip, lp->data->ctype, &ns, &outcome, nullptr,
                     incumbent_cutoff(state->incumbent), &column, &down, &up);
  if (st) return st;
  if (outcome == kNodeInfeasible || outcome == kNodeCutOff) {
    state->node_status = ns;
    return ZLV_STAT_INTEGER_INFEASIBLE;
  }
  state->root_fractional = settings->frac_count;
  state->root_infeasibility = settings->infeas_sum;
  state->root_objective = state->best_bound = settings->node_objective;
  return outcome == kNodeIntegral ? ZLV_STAT_INTEGER_OPTIMAL_SOLUTION : 0;
}
