// The table of separators and preprocessing tables, filled with routines
// that do nothing until the owner installs its own.
#include "search/hooks/separator_hooks.h"

#include <algorithm>

#include "problem/problem.h"

namespace {

// Writes the count even though nothing is found, so a caller that sees status 0 can read *added
// without having set it first.
int no_cuts(const SeparatorArgs &, int *added) {
  *added = 0;
  return 0;
}
int no_flow_mir(const SeparatorArgs &, int, int, int *flow_added, int *mir_added) {
  *flow_added = *mir_added = 0;
  return 0;
}
int no_rows_marked(Environment *, Problem *, SearchState *, int *count) {
  *count = 0;
  return 0;
}
int no_impl_table(SearchState *, int, int) { return 0; }
int no_work(Environment *, Problem *, SearchState *) { return 0; }
// Reports success without writing the table pointer, so a pointer that was null before the call is
// still null after it.
int no_clique_table(CliqueTable **, int) { return 0; }
int no_extend(Environment *, Problem *, SearchState *, double, double, double) { return 0; }
int no_probe(Environment *, Problem *, SearchState *, double, int) { return 0; }
int no_members(const CliqueTable *) { return 0; }
int no_strengthening(Problem *nodelp, const CliqueTable *, double *d, double, const char *,
                     double *copy_out, int *) {
  // d stays as it is, but a caller that asked for the copy still gets all ncols_rng entries, so
  // copy_out needs that much room.
  if (copy_out) std::copy(d, d + nodelp->data->ncols_rng, copy_out);
  return 0;
}
void no_free(SearchState *) {}
const int *no_literals(const CliqueTable *, int, int *length) {
  *length = 0;
  return nullptr;
}

// Filled by position, so the order must follow the members of SeparatorHooks; many neighbours
// share a signature, and a swap among them would still compile.
SeparatorHooks g_hooks = {
    no_cuts,         no_cuts,    no_cuts,          no_cuts,        no_flow_mir,   no_cuts,
    no_cuts,         no_cuts,    no_rows_marked,   no_rows_marked, no_impl_table, no_work,
    no_clique_table, no_work,    no_extend,        no_probe,       no_work,       no_work,
    no_work,         no_members, no_strengthening, no_free,        no_members,    no_literals};

}  // namespace

const SeparatorHooks &separator_hooks() { return g_hooks; }
// The same object that separator_hooks() returns, so an entry set here shows through references
// already handed out; nothing locks it.
SeparatorHooks &separator_hooks_edit() { return g_hooks; }

SeparatorArgs separator_args(Environment *env, Problem *lp, Problem *nodelp, SearchState *state,
                             NodeWork *w, const double *x, int thread, int max_cuts) {
  SeparatorArgs a{};
  a.env = env;
  a.lp = lp;
  a.nodelp = nodelp;
  a.state = state;
  a.par = w->par;
  a.objective = w->node_objective;
  // Count and pointers are taken as they stand now; a later change to frac_count does not reach a.
  a.cands = {w->frac_count, w->cand, w->cand_frac};
  a.buffers = w->buffers;
  a.work = w;
  a.x = x;
  a.thread = thread;
  a.max_cuts = max_cuts;
  return a;
}
