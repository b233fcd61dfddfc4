// The clique table's routines as the MIP presolve's clique pass calls them.
#include "cuts/clique_presolve.h"

#include "cuts/clique_extend.h"
#include "cuts/clique_table.h"
#include "presolve/clique_hooks.h"

namespace {

const int *clique_members(const CliqueTable *table, int c, int *length) {
  *length = table->lengths[c];
  return table->members[c];
}

}  // namespace

void cuts_clique_presolve_register() {
  pre_clique_hooks_register({cliquetable_create, cliquetable_free, cliquetable_add,
                             cliquetable_rebuild, cliquetable_extend, clique_members});
}
