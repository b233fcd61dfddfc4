// Installs the clique table, its root passes, the clique and GUB cover
// separators and the reduced-cost strengthening in the search's table.
#include "cuts/clique_register.h"

#include "cuts/clique_cuts.h"
#include "cuts/clique_detect.h"
#include "cuts/clique_merge.h"
#include "cuts/clique_rc.h"
#include "cuts/clique_table.h"
#include "cuts/gub_cover.h"
#include "mip/mip_data.h"
#include "problem/problem.h"
#include "search/core/search.h"
#include "search/hooks/separator_hooks.h"

namespace {

// Adapts the merging pass to the hook's three arguments and answers 0 when the state has no table.
// The start time and limit come from the MIP settings, so the pass is timed against that start and
// not its own.
int merge_root(Environment *env, Problem *lp, SearchState *state) {
  if (!state->cliques) return 0;
  const NodeWork *s = lp->mip->settings;
  return clique_merge(env, lp, state, state->cliques, s->par->start_time, s->par->time_limit);
}

int complement_pairs(Environment *env, Problem *, SearchState *state) {
  return state->cliques ? cliquetable_fix_complement_pairs(env, state, state->cliques) : 0;
}

}  // namespace

// Passes the address of the state's pointer so that it ends up null, which is what merge_root and
// complement_pairs test for.
void cliques_free_in_state(SearchState *state) { cliquetable_free(&state->cliques); }

// Routines go in directly; only merging and pair fixing need the wrappers above, which take the
// table from the state.
void cuts_clique_register() {
  SeparatorHooks &h = separator_hooks_edit();
  h.clique = clique_cuts;
  h.gub_cover = gubcover_cuts;
  h.mark_gub_rows = cut_mark_gub_rows;
  h.cliquetable_create = cliquetable_create;
  h.clique_detect_rows = clique_detect_rows;
  h.cliquetable_extend_timed = cliquetable_extend_timed;
  h.clique_merge = merge_root;
  h.cliquetable_fix_complement_pairs = complement_pairs;
  h.cliquetable_member_count = cliquetable_member_count;
  h.clique_reduced_costs = clique_reduced_costs;
}
