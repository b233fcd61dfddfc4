// Lets the search's heuristics read the clique table: the number of
// cliques and each clique's literals, installed in the search's table of
// separators and tables.
#include "cuts/clique_view.h"

#include "cuts/clique_table.h"
#include "search/hooks/separator_hooks.h"

namespace {

int clique_count(const CliqueTable *table) { return table ? table->count : 0; }

const int *clique_literals(const CliqueTable *table, int k, int *length) {
  *length = table->lengths[k];
  return *length > 0 ? table->members[k] : nullptr;
}

}  // namespace

void cuts_clique_view_register() {
  SeparatorHooks &h = separator_hooks_edit();
  h.clique_count = clique_count;
  h.clique_literals = clique_literals;
}
