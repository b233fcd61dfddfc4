// The cut separators and the integer-preprocessing tables that the search
// runs but does not own.  Their owner (the cuts and preprocessing component,
// built on the search) sets its routines here at start-up, one entry at a
// time; every entry it has not set does nothing and finds nothing, so that
// the search runs without it.
#pragma once

#include "search/core/search.h"

struct Environment;
struct Problem;
struct SearchState;
struct SearchParams;
struct NodeWork;
struct BufferPool;
struct CliqueTable;

// What a separator is given: the MIP problem searched (its search state),
// the run's parameters, the node LP with its objective, its fractional
// candidates and its solution x, the calling thread with its buffer pool
// for the separator's scratch, and the most cuts it may add to the
// thread's new-cut store of the pool.  The separators read the node through
// these alone; work is the thread's node work, handed back only to the
// search's routines that move the node's bounds.
struct SeparatorArgs {
  Environment *env;
  Problem *lp;
  Problem *nodelp;
  SearchState *state;
  const SearchParams *par;
  double objective;
  CandidateList cands;
  BufferPool *buffers;
  NodeWork *work;
  const double *x;
  int thread;
  int max_cuts;
};

// The arguments for a separator on the node of the thread's node work w.
SeparatorArgs separator_args(Environment *env, Problem *lp, Problem *nodelp, SearchState *state,
                             NodeWork *w, const double *x, int thread, int max_cuts);

// Each separator returns 0 or an error status; *added the cuts it staged.
struct SeparatorHooks {
  int (*cover)(const SeparatorArgs &a, int *added);
  int (*gub_cover)(const SeparatorArgs &a, int *added);
  int (*clique)(const SeparatorArgs &a, int *added);
  int (*implied_bound)(const SeparatorArgs &a, int *added);
  // mode 1 flow covers, 2 MIR, 3 both; aggregation the most rows combined.
  int (*flow_mir)(const SeparatorArgs &a, int mode, int aggregation, int *flow_added,
                  int *mir_added);
  int (*flow_path)(const SeparatorArgs &a, int *added);
  int (*gomory)(const SeparatorArgs &a, int *added);
  int (*disjunctive)(const SeparatorArgs &a, int *added);

  // Row sides the cover and GUB cover separators use, marked in the state's
  // row flags before the search; *count the sides marked.
  int (*mark_knapsack_rows)(Environment *env, Problem *lp, SearchState *state, int *count);
  int (*mark_gub_rows)(Environment *env, Problem *lp, SearchState *state, int *count);

  // The implication and clique tables and probing at the root.
  int (*impltable_create)(SearchState *state, int columns, int maximum);
  int (*impltable_from_rows)(Environment *env, Problem *lp, SearchState *state);
  int (*cliquetable_create)(CliqueTable **table, int n);
  int (*clique_detect_rows)(Environment *env, Problem *lp, SearchState *state);
  int (*cliquetable_extend_timed)(Environment *env, Problem *lp, SearchState *state,
                                  double start_time, double time_limit, double work_limit);
  // presolved: lp is a copy made by presolve.
  int (*probe)(Environment *env, Problem *lp, SearchState *state, double work_limit,
               int presolved);
  int (*probe_implied_integers)(Environment *env, Problem *lp, SearchState *state);
  int (*clique_merge)(Environment *env, Problem *lp, SearchState *state);
  int (*cliquetable_fix_complement_pairs)(Environment *env, Problem *lp, SearchState *state);
  // Sum of the clique lengths of the table (0 for none).
  int (*cliquetable_member_count)(const CliqueTable *table);
  // Strengthens the reduced costs d of the node LP's nonbasic binaries
  // through the clique table (gap: the cutoff less the LP objective); when
  // copy_out is not null it receives d as it was; marks, one int per
  // column, is scratch handed back zero.  0 or ZLV_ERR_NO_MEMORY.
  int (*clique_reduced_costs)(Problem *nodelp, const CliqueTable *cliques, double *d,
                              double gap, const char *ctype, double *copy_out, int *marks);
  // Frees the implication table, the clique table and the row flags.
  void (*free_tables)(SearchState *state);
  // The cliques of the table for the heuristics' clique fixing: their
  // number (0 for none), and clique k's literals (+(j + 1) column j,
  // -(j + 1) its complement) with *length their count.
  int (*clique_count)(const CliqueTable *table);
  const int *(*clique_literals)(const CliqueTable *table, int k, int *length);
};

// The installed routines (defaults where none is installed).
const SeparatorHooks &separator_hooks();
// The table for the owner to fill at start-up, before any search runs.
SeparatorHooks &separator_hooks_edit();
