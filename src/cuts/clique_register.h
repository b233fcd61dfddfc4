// Registration of the clique table, clique and GUB cover cuts and the
// clique strengthening of reduced costs with the search.
#pragma once

struct SearchState;

// Frees the search state's clique table.
void cliques_free_in_state(SearchState *state);

// Installs the clique entries in the search's separator table.
void cuts_clique_register();
