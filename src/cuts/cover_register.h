// Registration of the implication table, the knapsack row marking and the
// cover and implied-bound separators with the search.
#pragma once

struct SearchState;

// Frees the preprocessing tables that the search state holds for this
// component: one call per table.
void cuts_free_tables(SearchState *state);

// Installs this component's entries in the search's separator table.
void cuts_cover_register();
