// What the search asks of the cut pool and cut stores.  The pool lives in
// a later subsystem, which installs its routines here when the library is
// wired; until it does, no pool or store is made and every routine finds
// nothing and succeeds.
#pragma once

struct Environment;
struct Problem;
struct CutPool;
struct CutStore;

struct SearchCutHooks {
  int (*pool_create)(int max_cuts, int base_rows, CutPool **pool);
  void (*pool_free)(CutPool **pool);
  int (*store_create)(int rows, int nonzeros, CutStore **store);
  void (*store_free)(CutStore **store);
  // Fresh per-thread records for n threads.
  int (*set_threads)(CutPool *pool, int n);
  // Records the maximum number of cuts; 0.
  int (*set_capacity)(CutPool *pool, int max_cuts);
  // Merges the thread's new cuts and queues those its node LP lacks.
  int (*sync_thread)(CutPool *pool, int thread, Problem *nodelp);
  // Adds the queued cuts to the node LP; a negated status when the row
  // addition failed (its message printed).
  int (*add_to_lp)(Environment *env, Problem *nodelp, CutPool *pool, int thread);
  // Stages the store's rows that x violates by more than tolerance.
  int (*separate)(CutStore *store, const double *x, double tolerance, int max_count,
                  CutPool *pool, int thread, int *added);
  int (*store_count)(const CutStore *store);
  // The counters of the cuts in force, one per cut type (null without pool).
  const int *(*counters)(const CutPool *pool);
  int (*cut_total)(const CutPool *pool);
  // The cut type of entry k of the cuts in force.
  int (*entry_type)(const CutPool *pool, int k);
  // Takes entry k out of force; keeps its row in purged unless it is an
  // implied-bound cut.
  int (*purge_entry)(CutPool *pool, int k, CutStore *purged);
  // Adds a row of the given cut type ('L', 'G' or 'E'; the arrays may be
  // reordered); 0 or 1001.
  int (*store_add)(CutStore *store, int type, int nnz, double rhs, char sense, int *ind,
                   double *val);
  // Stages a user cut (type 9) in the thread's new-cut store; the row is
  // copied (a 'G' row kept as the negated 'L' row).
  int (*add_user_cut)(CutPool *pool, int thread, int nnz, double rhs, char sense, int *ind,
                      double *val);
  // Rows in the thread's new-cut store.
  int (*new_cut_count)(const CutPool *pool, int thread);
  // Sets mark[j] to 1 for every column j of the store's rows of the given
  // cut type.
  void (*mark_columns)(const CutStore *store, int type, char *mark);
};

// Installs the pool's routines (the record must outlive every search).
void search_cut_hooks_register(const SearchCutHooks *hooks);
// The installed routines, or ones that make nothing and find nothing.
const SearchCutHooks &cut_hooks();
