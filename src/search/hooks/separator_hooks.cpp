// The table of separators and preprocessing tables, filled with routines
// that do nothing until the owner installs its own.
#include "search/hooks/separator_hooks.h"

#include <algorithm>

#include "problem/problem.h"

namespace {

int no_cuts(const SeparatorArgs &, int *added) {
  *added = 0;
  return 0;
}
int no_flow_mir(const SeparatorArgs &, int, int, int *flow_added, int *mir_added) {
  *flow_added = *mir_added = 0;
  return 0;
}
int no_knapsacks(Environment *, Problem *, SearchState *, NodeWork *, int *count) {
  *count = 0;
  return 0;
}
int no_gubs(Environment *, Problem *, SearchState *, int *count) {
  *count = 0;
  return 0;
}
int no_impl_table(SearchState *, int, int) { return 0; }
int no_work(Environment *, Problem *, SearchState *) { return 0; }
int no_clique_table(CliqueTable **, int) { return 0; }
int no_extend(Environment *, Problem *, SearchState *, double, double, double) { return 0; }
int no_probe(Environment *, Problem *, SearchState *, double, int) { return 0; }
int no_members(const CliqueTable *) { return 0; }
int no_strengthening(Problem *nodelp, const CliqueTable *, double *d, double, const char *,
                     double *copy_out, int *) {
  if (copy_out) std::copy(d, d + nodelp->data->ncols_rng, copy_out);
  return 0;
}
void no_free(SearchState *) {}
const int *no_literals(const CliqueTable *, int, int *length) {
  *length = 0;
  return nullptr;
}

SeparatorHooks g_hooks = {no_cuts,        no_cuts,         no_cuts,   no_cuts,     no_flow_mir,
                          no_cuts,        no_cuts,         no_cuts,   no_knapsacks, no_gubs,
                          no_impl_table,  no_work,         no_clique_table, no_work,
                          no_extend,      no_probe,        no_work,   no_work,     no_work,
                          no_members,     no_strengthening, no_free,
                          no_members,     no_literals};

}  // namespace

const SeparatorHooks &separator_hooks() { return g_hooks; }
SeparatorHooks &separator_hooks_edit() { return g_hooks; }
