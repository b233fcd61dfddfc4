// The search's table of cut-pool routines and its defaults, which make no
// pool and no store and find no cut.
#include "search/hooks/cut_hooks.h"

#include "search/core/search.h"

namespace {

// Callers reach the pool through one pointer, which starts at a built-in table and moves when
// another is registered. The built-in routines report status 0 and set the pool, store or added
// count they hand back to null or 0, so callers need no test for an installed pool.
int no_pool(int, int, CutPool **pool) {
  *pool = nullptr;
  return 0;
}
void free_no_pool(CutPool **pool) { *pool = nullptr; }
int no_store(int, int, CutStore **store) {
  *store = nullptr;
  return 0;
}
void free_no_store(CutStore **store) { *store = nullptr; }
int pool_nothing(CutPool *, int) { return 0; }
int sync_nothing(CutPool *, int, Problem *) { return 0; }
int add_nothing(Environment *, Problem *, CutPool *, int) { return 0; }
int separate_nothing(CutStore *, const double *, double, int, CutPool *, int, int *added) {
  *added = 0;
  return 0;
}
int store_empty(const CutStore *) { return 0; }
// Null here means there is no counter array, so a caller must test the result before indexing by
// cut type.
const int *no_counters(const CutPool *) { return nullptr; }
int no_cuts(const CutPool *) { return 0; }
int no_type(const CutPool *, int) { return 0; }
int purge_nothing(CutPool *, int, CutStore *) { return 0; }
int add_nothing_stored(CutStore *, int, int, double, char, int *, double *) { return 0; }
int add_nothing_user(CutPool *, int, int, double, char, int *, double *) { return 0; }
int no_new_cuts(const CutPool *, int) { return 0; }
void mark_nothing(const CutStore *, int, char *) {}

// Entries match the struct's fields by position; pool_nothing fills both set_threads and
// set_capacity.
const SearchCutHooks kNone = {no_pool,       free_no_pool,     no_store,     free_no_store,
                              pool_nothing,  pool_nothing,     sync_nothing, add_nothing,
                              separate_nothing, store_empty,   no_counters,  no_cuts,
                              no_type,       purge_nothing,    add_nothing_stored,
                              add_nothing_user, no_new_cuts,   mark_nothing};

const SearchCutHooks *g_hooks = &kNone;

}  // namespace

// Only the pointer is kept, and null brings the defaults back.
void search_cut_hooks_register(const SearchCutHooks *hooks) { g_hooks = hooks ? hooks : &kNone; }

const SearchCutHooks &cut_hooks() { return *g_hooks; }

// Frees through the table installed now, so the one that made these records must still be
// registered.
void search_free_cut_records(SearchState *state) {
  const SearchCutHooks &h = cut_hooks();
  h.pool_free(&state->pool);
  h.store_free(&state->purged_cuts);
  h.store_free(&state->user_cuts);
}
