// Installs the cut pool's routines in the search's table.
#include "cuts/clique_presolve.h"
#include "cuts/clique_register.h"
#include "cuts/clique_view.h"
#include "cuts/cover_register.h"
#include "cuts/cut_pool.h"
#include "cuts/disj_cuts.h"
#include "cuts/flowmir.h"
#include "cuts/gomory.h"
#include "cuts/probe.h"
#include "search/hooks/cut_hooks.h"

namespace {

// k counts along the global list, not the shared store: if positions[3] is 17, entry 3 answers the
// type of row 17. The caller keeps k within the list, as nothing here tests it.
int entry_type(const CutPool *p, int k) {
  return p->global->store->rows[p->global->positions[k]].type;
}

// The search treats the answer as a status; the pool's routine answers the
// maximum it stored.
int set_capacity(CutPool *p, int max_cuts) {
  cutpool_set_capacity(p, max_cuts);
  return 0;
}

// Both outputs of the add are dropped, so a row refused as a duplicate also returns 0. The
// caller's ind and val come back sorted by column, with zero coefficients squeezed out.
int store_add(CutStore *store, int type, int nnz, double rhs, char sense, int *ind, double *val) {
  int duplicate = 0, position = 0;
  CutRow row{static_cast<char>(type), sense, rhs, nnz, ind, val};
  return cutstore_add(store, &row, &duplicate, &position);
}

// The cut is only staged for its thread; cutpool_sync_thread later carries it to the shared store.
int add_user_cut(CutPool *p, int thread, int nnz, double rhs, char sense, int *ind,
                 double *val) {
  if (!p) return 0;
  int duplicate = 0, position = -1;
  return cutpool_add_cut(p, thread, CutRow{CUT_USER, sense, rhs, nnz, ind, val}, &duplicate,
                         &position);
}

int new_cut_count(const CutPool *p, int thread) {
  return p ? cutstore_count(p->new_cuts[thread]) : 0;
}

// Marks are set but never cleared, so calls over several stores accumulate and the caller zeroes
// the array first.
void mark_columns(const CutStore *store, int type, char *mark) {
  for (int k = 0; store && k < store->count; ++k) {
    const CutRow &row = store->rows[k];
    if (row.type != type) continue;
    for (int p = 0; p < row.nnz; ++p) mark[row.ind[p]] = 1;
  }
}

// Entries are matched to the table's members by position, so their order must follow the
// declaration of SearchCutHooks.
const SearchCutHooks kPoolHooks = {
    cutpool_create,      cutpool_free,    cutstore_create,     cutstore_free,
    cutpool_set_threads, set_capacity,    cutpool_sync_thread, add_pool_cuts_to_lp,
    cutstore_separate,   cutstore_count,  cutpool_counters,    cutpool_cut_total,
    entry_type,          cutpool_purge_entry, store_add,       add_user_cut,
    new_cut_count,       mark_columns};

}  // namespace

void cuts_records_register() {
  search_cut_hooks_register(&kPoolHooks);
  cuts_disjunctive_register();
  cuts_cover_register();
  cuts_gomory_register();
  cuts_clique_view_register();
  cuts_clique_register();
  cuts_flow_register();
  cuts_clique_presolve_register();
  cuts_probe_register();
}
