// Routines of later components that root processing and the node loop call
// unconditionally: preprocessing tables, bound propagation, the cut pool and
// its separators, user cuts, heuristics, reduced-cost fixing, search
// callbacks and the threaded search.  Until each component is built, its
// routine is a weak stand-in in standins.cpp that does nothing and finds
// nothing; the component's own header takes the declaration over.
#pragma once

struct Environment;
struct Problem;
struct MipData;
struct Node;
struct NodeStatus;
struct SearchState;
struct SearchSettings;
struct CutPool;
struct CutStore;
struct CliqueTable;
struct CallbackContext;

// ---- Preprocessing at the root ---------------------------------------------------
int probe_implied_integers(Environment *env, Problem *lp, SearchState *state);
int bndprop_init(Environment *env, Problem *lp, SearchState *state);
int dominance_lists_build(Environment *env, Problem *lp, SearchState *state);
int impltable_create(SearchState *state, int columns, int maximum);
int impltable_from_rows(Environment *env, Problem *lp, SearchState *state);
int cliquetable_create(CliqueTable **table, int n);
int clique_detect_rows(Environment *env, Problem *lp, SearchState *state);
int cliquetable_extend_timed(Environment *env, Problem *lp, SearchState *state,
                             double start_time, double time_limit, double work_limit);
int probe(Environment *env, Problem *lp, SearchState *state, double work_limit);
int clique_merge(Environment *env, Problem *lp, SearchState *state);
int cliquetable_fix_complement_pairs(Environment *env, Problem *lp, SearchState *state);
// Sum of the clique lengths of the table (0 for none).
int cliquetable_member_count(const CliqueTable *table);
// Rounds the bounds of the n non-continuous columns inward to integers.
void bndprop_round_integer_bounds(int n, const char *ctype, double *lb, double *ub,
                                  double tolerance);
// Bound propagation over the global bounds; *changes the bounds it moved.
int bound_propagate(Environment *env, Problem *lp, SearchState *state, int *changes);
void bndprop_reset_state(Environment *env, Problem *lp, SearchState *state,
                         SearchSettings *settings);

// ---- Cut pool, cut stores and user cuts --------------------------------------------
int cutpool_create(int max_cuts, int base_rows, CutPool **pool);
int cutstore_create(int rows, int nonzeros, CutStore **store);
int cutpool_set_threads(CutPool *pool, int threads);
int cutpool_set_capacity(CutPool *pool, int max_cuts);
int cutpool_sync_thread(CutPool *pool, int thread, Problem *nodelp);
int add_pool_cuts_to_lp(Environment *env, Problem *lp, int thread);
// Cuts the pool has counted, all families together.
int cutpool_cut_total(const CutPool *pool);
// Whether the store holds rows.
int cutstore_has_rows(const CutStore *store);
int cutstore_separate(CutStore *store, const double *x, double tolerance, int max_count,
                      CutPool *pool, int thread, int *added);
int usercut_load_pools(Environment *env, Problem *orig, Problem *lp);
int usercut_ray_loop(Environment *env, SearchState *state, Problem *orig, Problem *lp,
                     Problem *nodelp, MipData *mip, const char *ctype, NodeStatus *status,
                     double *objective);
int usercut_node_loop(Environment *env, SearchState *state, Problem *orig, Problem *lp,
                      Problem *nodelp, MipData *mip, const char *ctype, NodeStatus *status,
                      double *objective, int thread, int threads);
int lazy_activate(Environment *env, SearchState *state, Problem *lp, Problem *nodelp,
                  MipData *mip);
// Row sides that the cover and GUB cover generators can use; *count found.
int cut_mark_knapsack_rows(Environment *env, Problem *lp, SearchState *state,
                           SearchSettings *settings, int *count);
int cut_mark_gub_rows(Environment *env, Problem *lp, SearchState *state, int *count);
int classify_rows(Environment *env, Problem *lp, int n, int *classes);
// The root cut loop; *rounds the rounds it ran.
int root_cut_loop(Environment *env, Problem *orig, Problem *lp, Node *root, int *rounds);

// ---- Separators of a node cut round: 0 or an error, *added the cuts found -----------
int gubcover_cuts(Environment *env, Problem *lp, const double *x, int max_cuts, int *added);
int cover_cuts(Environment *env, Problem *lp, const double *x, int max_cuts, int *added);
int clique_cuts(Environment *env, Problem *lp, const double *x, int max_cuts, int *added);
int implbd_cuts(Environment *env, Problem *lp, const double *x, int max_cuts, int *added);
int flowmir_cuts(Environment *env, Problem *lp, const double *x, int mode, int aggregation,
                 int max_cuts, int *flow_added, int *mir_added);
int flowpath_cuts(Environment *env, Problem *lp, const double *x, int max_cuts, int *added);

// ---- Reduced costs, heuristics and callbacks ------------------------------------------
void heur_reset_counters(SearchSettings *settings);
// The periodic heuristic at a node; *found 1 when it made a new incumbent.
int heuristic_run(Environment *env, Problem *orig, Problem *lp, Node *node, int *found);
int invoke_cut_callback(Environment *env, CallbackContext *context, Problem *nodelp,
                        int max_cuts, int *added);
int invoke_heuristic_callback(Environment *env, CallbackContext *context, Problem *nodelp,
                              int thread, int *found);
int invoke_node_callback(Environment *env, CallbackContext *context, Node **current);
// Frees the child environments and node LP clones of threaded work.
void free_child_envs(Environment *env, Problem *lp);

// ---- Node preprocessing, the root rounding heuristic, the threaded search -------------
int dominance_apply_down_branch(Environment *env, Problem *lp, Problem *nodelp);
// Tightens the node's bounds; *infeasible 1 when it proves the node
// infeasible, *changes the bounds it moved.
int node_bound_strengthen(Environment *env, Problem *lp, Problem *nodelp, int *infeasible,
                          double *changes);
// The node loop on the MIP threads; same contract as sequential_search.
int parallel_search(Environment *env, Problem *orig, Problem *lp, Node **root, int cut_loop,
                    int heuristic_mode);
