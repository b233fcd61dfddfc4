// Installs the implication table and its routines in the search's table of
// separators and preprocessing tables.
#include "cuts/cover_register.h"

#include "cuts/clique_register.h"
#include "cuts/cover_cuts.h"
#include "cuts/impl_table.h"
#include "search/hooks/separator_hooks.h"

void cuts_free_tables(SearchState *state) {
  impltable_free_in_state(state);
  cliques_free_in_state(state);
}

void cuts_cover_register() {
  SeparatorHooks &h = separator_hooks_edit();
  h.impltable_create = impltable_create;
  h.impltable_from_rows = impltable_from_rows;
  h.free_tables = cuts_free_tables;
  h.implied_bound = implbd_cuts;
  h.mark_knapsack_rows = cut_mark_knapsack_rows;
  h.cover = cover_cuts_all_rows;
}
