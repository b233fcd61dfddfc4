// Stand-ins for the routines of later components that the MIP driver, the
// root and the node loop call unconditionally: the clique and implication
// tables, the user-cut stores, the
// reduced-cost records, the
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
#include "search/cut_hooks.h"
#include "search/incumbent.h"
#include "search/search.h"
#include "search/tree.h"
#include "search/standins.h"
#include "search/seq_search.h"
#include "search/incumbent.h"

// ---- Tables and cut records: never built yet ---------------------
__attribute__((weak)) void search_free_tables(SearchState *) {}

// ---- Branching and incumbents: rules and callbacks of later components ------------


// ---- Preprocessing: no tables, no probing ------------------------------
__attribute__((weak)) int probe_implied_integers(Environment *, Problem *, SearchState *) {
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

// ---- User cuts and separators: no cuts ------------------------------------------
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
__attribute__((weak)) int gomory_cuts(Environment *, Problem *, const double *, int, int *added) {
  *added = 0;
  return 0;
}
__attribute__((weak)) int disjunctive_cuts(Environment *, Problem *, const double *, int,
                                           int *added) {
  *added = 0;
  return 0;
}

// ---- Reduced costs, heuristics, callbacks: nothing fixed, found or asked -----------------
__attribute__((weak)) void heur_reset_counters(SearchSettings *) {}
__attribute__((weak)) int heuristic_run(Environment *, Problem *, Problem *, Node *, int *found) {
  *found = 0;
  return 0;
}

// ---- Threaded search ---------------------------------------------------------------------
// Real: the node loop on the MIP threads.  Meanwhile the search runs on the
// calling thread alone, its incumbent store and cut pool set for one thread.
__attribute__((weak)) int parallel_search(Environment *env, Problem *orig, Problem *lp,
                                          Node **root, int cut_loop, int heuristic_mode) {
  SearchState *state = lp->mip->search;
  int r = incumbent_set_threads(state->incumbent, 1);
  if (!r) r = cut_hooks().set_threads(state->pool, 1);
  return r ? r : sequential_search(env, orig, lp, root, cut_loop, heuristic_mode);
}
