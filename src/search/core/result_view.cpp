// What the MIP result queries read of a search: the search state's counters
// and best bound with the incumbent store's incumbent and cutoff, gathered
// into one view so that the mixed-integer model need not know the records.
#include "mip/mip_services.h"
#include "search/core/incumbent.h"
#include "search/core/search.h"

void search_result_view(const SearchState *state, SearchResultView *out) {
  *out = SearchResultView{};
  out->best_bound = state->best_bound;
  out->iterations = state->iterations;
  out->nodes_processed = state->nodes_processed;
  out->nodes_left = state->nodes_left;
  out->clique_members = state->clique_members;
  out->clique_cuts = state->cuts_applied[CUT_CLIQUE];
  out->cover_cuts = state->cuts_applied[CUT_COVER];
  out->node_status = state->node_status.status;
  out->node_method = state->node_status.method;
  const IncumbentStore *store = state->incumbent;
  out->incumbent_node = -1;
  out->incumbent_objective = kSearchNone;
  out->cutoff = incumbent_reported_cutoff(store);
  if (!store || store->own.node < 0) return;
  out->incumbent_node = store->own.node;
  out->incumbent_objective = store->own.objective;
  out->incumbent_x = store->own.values;
  // The incumbent is a solution: no bound lies beyond its objective.
  if (out->best_bound > out->incumbent_objective) out->best_bound = out->incumbent_objective;
}
