// Routines of later components that root processing and the node loop call
// unconditionally: preprocessing tables, bound propagation, the cut pool and
// its separators, user cuts, heuristics, reduced-cost fixing, search
// callbacks and the threaded search.  Until each component is built, its
// routine is a weak stand-in in standins.cpp that does nothing and finds
// nothing; the component's own header takes the declaration over.
#pragma once

#include "search/preprocess_hooks.h"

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

// ---- User cuts and the rows the separators use ------------------------------------
// Row sides that the cover and GUB cover generators can use; *count found.
int cut_mark_knapsack_rows(Environment *env, Problem *lp, SearchState *state,
                           SearchSettings *settings, int *count);
int cut_mark_gub_rows(Environment *env, Problem *lp, SearchState *state, int *count);

// ---- Separators of a node cut round: 0 or an error, *added the cuts found -----------
int gubcover_cuts(Environment *env, Problem *lp, const double *x, int max_cuts, int *added);
int cover_cuts(Environment *env, Problem *lp, const double *x, int max_cuts, int *added);
int clique_cuts(Environment *env, Problem *lp, const double *x, int max_cuts, int *added);
int implbd_cuts(Environment *env, Problem *lp, const double *x, int max_cuts, int *added);
int flowmir_cuts(Environment *env, Problem *lp, const double *x, int mode, int aggregation,
                 int max_cuts, int *flow_added, int *mir_added);
int flowpath_cuts(Environment *env, Problem *lp, const double *x, int max_cuts, int *added);
int gomory_cuts(Environment *env, Problem *lp, const double *x, int max_cuts, int *added);
int disjunctive_cuts(Environment *env, Problem *lp, const double *x, int max_cuts,
                     int *added);

// ---- Reduced costs, heuristics and callbacks ------------------------------------------
void heur_reset_counters(SearchSettings *settings);
// The periodic heuristic at a node; *found 1 when it made a new incumbent.
int heuristic_run(Environment *env, Problem *orig, Problem *lp, Node *node, int *found);
// Frees the child environments and node LP clones of threaded work.
void free_child_envs(Environment *env, Problem *lp);

// ---- Node preprocessing, the root rounding heuristic, the threaded search -------------
// The node loop on the MIP threads; same contract as sequential_search.
int parallel_search(Environment *env, Problem *orig, Problem *lp, Node **root, int cut_loop,
                    int heuristic_mode);
