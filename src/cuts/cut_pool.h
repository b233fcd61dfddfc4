// The cut pool of the branch-and-cut search: one duplicate-free shared
// store of every cut accepted, the global list of the cuts in force (a node
// LP holds them as rows after its base rows, in list order), and per thread
// a staging store of new cuts and the pooled cuts its node LP still lacks.
#pragma once

#include "cuts/cut_store.h"

struct Environment;
struct Problem;

struct CutPool {
  CutList *global;       // the cuts in force, over the shared store
  CutStore *shared;      // indexed; never shrinks, so positions stay valid
  CutStore **new_cuts;   // per thread: cuts separated since the last merge
  CutStore **lp_store;   // per thread: rows its node LP still lacks
  CutList **lp_list;     // per thread: their shared-store positions
  int base_rows;         // node LP rows without cuts
  int max_cuts;
  int threads;
  int counts[CUT_TYPE_COUNT];  // cuts of the global list by family
};

// All return 0, ZLV_ERR_NO_MEMORY for memory, or the status of the store or index.
int cutpool_create(int max_cuts, int base_rows, CutPool **pool);
// Fresh per-thread records for n threads (at least one); a null pool is
// ignored.
int cutpool_set_threads(CutPool *pool, int n);
// Records the maximum number of cuts and returns it.
int cutpool_set_capacity(CutPool *pool, int max_cuts);
void cutpool_free(CutPool **pool);
// Stages a cut in the thread's new-cut store (no duplicate test there).
// The row's arrays are the caller's and are sorted in place.
int cutpool_add_cut(CutPool *pool, int thread, CutRow row, int *duplicate, int *position);
int cutpool_add_record(CutPool *pool, int thread, CutRow *row, int *duplicate, int *position);
// Merges the thread's new cuts into the shared store and global list, then
// queues the global cuts that its node LP lacks.
int cutpool_sync_thread(CutPool *pool, int thread, Problem *node_lp);
// Adds the thread's queued cuts to its node LP, named by family letter and
// pool position when the LP has row names.  0, the negated status of the
// row addition, or the status of the flush.
int add_pool_cuts_to_lp(Environment *env, Problem *node_lp, CutPool *pool, int thread);
// Stages the store's rows that x violates by more than tolerance, at most
// max_count of them; *added the rows staged.
int cutstore_separate(CutStore *store, const double *x, double tolerance, int max_count,
                      CutPool *pool, int thread, int *added);
// Takes entry k out of the global list and its count; unless it is an
// implied-bound cut, keeps its row in purged (when given).
int cutpool_purge_entry(CutPool *pool, int k, CutStore *purged);
int cutpool_cut_total(const CutPool *pool);

// Installs the pool's routines in the search's table.
void cuts_records_register();
