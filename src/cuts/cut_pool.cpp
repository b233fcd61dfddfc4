// The cut pool: creation and per-thread records, staging of new cuts, the
// merge into the shared store and the hand-out of the cuts a thread's node
// LP lacks.
#include "cuts/cut_pool.h"

#include "env/mem.h"
#include "problem/problem.h"
#include "zolva.h"

namespace {

constexpr int kStageRows = 50;
constexpr int kStageNonzeros = 500;
constexpr int kNonzerosPerCut = 20;

// Also run on a half-built set from cutpool_set_threads, hence the test of each array before it is
// indexed.
void free_threads(CutPool *p) {
  for (int t = 0; t < p->threads; ++t) {
    if (p->new_cuts) cutstore_free(&p->new_cuts[t]);
    if (p->lp_store) cutstore_free(&p->lp_store[t]);
    if (p->lp_list) cutlist_free(&p->lp_list[t]);
  }
  mem_free(p->new_cuts);
  mem_free(p->lp_store);
  mem_free(p->lp_list);
  p->threads = 0;
}

// A linear scan, which merge runs only for cuts the shared store already held.
bool in_global(const CutList *g, int position) {
  for (int k = 0; k < g->count; ++k)
    if (g->positions[k] == position) return true;
  return false;
}

// Step one of a sync: the staged cuts join the shared store and, when not
// in force already, the global list.
int merge(CutPool *p, CutStore *staged) {
  for (int k = 0; k < staged->count; ++k) {
    CutRow *row = cutstore_row(staged, k);
    int dup = 0, pos = -1;
    int st = cutstore_add(p->shared, row, &dup, &pos);
    if (st) return st;
    // A duplicate may still be missing from the global list: cutpool_purge_entry takes a cut out
    // of the list but leaves its row in the shared store. Such a cut is put back in force under
    // its old position.
    if (dup && in_global(p->global, pos)) continue;
    st = cutlist_push(p->global, pos);
    if (st) return st;
    // The cast keeps a type character from giving a negative index; cutpool_purge_entry lowers the
    // same counter.
    ++p->counts[static_cast<unsigned char>(row->type)];
  }
  // Cleared only once every row is merged. After a failure the staged rows remain, and a repeated
  // merge passes over those already in force.
  cutstore_clear(staged);
  return 0;
}

// Step two: the global entries beyond the node LP's rows and the queue.
int hand_out(CutPool *p, int thread, const Problem *node_lp) {
  CutStore *queue = p->lp_store[thread];
  CutList *list = p->lp_list[thread];
  const int m = node_lp ? node_lp->data->nrows : p->base_rows;
  const int g = p->global->count, waiting = queue->count;
  // Rows past base_rows are taken to be the leading global entries, followed by those waiting in
  // the queue. With base_rows 100, 7 global cuts, 104 LP rows and 1 waiting, 104 is below 106, so
  // k starts at 5 and entries 5 and 6 are handed out.
  if (m >= p->base_rows + g - waiting) return 0;
  for (int k = m - p->base_rows + waiting; k < g; ++k) {
    const int pos = p->global->positions[k];
    int dup = 0, at = -1;
    int st = cutstore_add(queue, cutstore_row(p->shared, pos), &dup, &at);
    // The list receives the position in the shared store, not the one in the queue, because
    // lp_list was created over p->shared.
    if (!st) st = cutlist_push(list, pos);
    if (st) return st;
  }
  return 0;
}

}  // namespace

int cutpool_create(int max_cuts, int base_rows, CutPool **pool) {
  CutPool *p = mem_calloc_n<CutPool>(1);
  *pool = p;
  if (!p) return ZLV_ERR_NO_MEMORY;
  p->max_cuts = max_cuts;
  p->base_rows = base_rows;
  // The order matters: the global list and each thread's lp_list keep a pointer to the shared
  // store, so it must exist first. For 100 cuts it starts with room for 2000 nonzeros.
  int st = cutstore_create(max_cuts, kNonzerosPerCut * max_cuts, &p->shared);
  if (!st) st = cutstore_build_index(p->shared);
  if (!st) st = cutlist_create(max_cuts, p->shared, &p->global);
  if (!st) st = cutpool_set_threads(p, 1);
  if (st) cutpool_free(pool);
  return st;
}

// Discards every thread's staged and queued cuts, even when n is unchanged, so cuts worth keeping
// must be synced first. The shared store and the global list are untouched.
int cutpool_set_threads(CutPool *p, int n) {
  if (!p) return 0;
  free_threads(p);
  n = n > 1 ? n : 1;  // the calling thread always has its records
  p->new_cuts = mem_calloc_n<CutStore *>(static_cast<size_t>(n));
  p->lp_store = mem_calloc_n<CutStore *>(static_cast<size_t>(n));
  p->lp_list = mem_calloc_n<CutList *>(static_cast<size_t>(n));
  // Set before the null check so that free_threads covers all the slots if a later step fails.
  p->threads = n;
  if (!p->new_cuts || !p->lp_store || !p->lp_list) {
    free_threads(p);
    return ZLV_ERR_NO_MEMORY;
  }
  for (int t = 0; t < n; ++t) {
    int st = cutstore_create(kStageRows, kStageNonzeros, &p->new_cuts[t]);
    if (!st) st = cutstore_create(kStageRows, kStageNonzeros, &p->lp_store[t]);
    if (!st) st = cutlist_create(kStageRows, p->shared, &p->lp_list[t]);
    if (st) {
      free_threads(p);
      return st;
    }
  }
  return 0;
}

// Only records the limit; the stores and lists keep their size. The argument is returned even for
// a null pool.
int cutpool_set_capacity(CutPool *p, int max_cuts) {
  if (p) p->max_cuts = max_cuts;
  return max_cuts;
}

void cutpool_free(CutPool **pool) {
  CutPool *p = *pool;
  if (!p) return;
  free_threads(p);
  cutstore_free(&p->shared);
  cutlist_free(&p->global);
  mem_free(*pool);
}

int cutpool_add_cut(CutPool *p, int thread, CutRow row, int *duplicate, int *position) {
  return cutpool_add_record(p, thread, &row, duplicate, position);
}

int cutpool_add_record(CutPool *p, int thread, CutRow *row, int *duplicate, int *position) {
  return cutstore_add(p->new_cuts[thread], row, duplicate, position);
}

// Merging comes first so that the thread's own new cuts are among those handed out. With nothing
// staged the hand-out still runs, since other threads may have added to the global list.
int cutpool_sync_thread(CutPool *p, int thread, Problem *node_lp) {
  if (!p) return 0;
  CutStore *staged = p->new_cuts[thread];
  const int st = staged->count > 0 ? merge(p, staged) : 0;
  return st ? st : hand_out(p, thread, node_lp);
}

// Later entries move down by one, so after purging entry 2 the former entry 3 is the new 2; a loop
// over several entries must allow for that. Implied bound cuts leave the list without being copied
// to purged.
int cutpool_purge_entry(CutPool *p, int k, CutStore *purged) {
  CutRow *row = nullptr;
  int st = cutlist_get_row(p->global, k, &row);
  if (st) return st;
  --p->counts[static_cast<unsigned char>(row->type)];
  if (purged && row->type != CUT_IMPLIED_BOUND) {
    int dup = 0, pos = -1;
    st = cutstore_add(purged, row, &dup, &pos);
    if (st) return st;
  }
  return cutlist_remove(p->global, k);
}

// The counters follow the global list, so the total is of cuts in force and leaves out purged rows
// still in the shared store.
int cutpool_cut_total(const CutPool *p) {
  if (!p) return 0;
  int total = 0;
  for (int c : p->counts) total += c;
  return total;
}

// Gives the pool's live array, indexed by cut type, so its values change with later syncs and
// purges.
const int *cutpool_counters(const CutPool *p) { return p ? p->counts : nullptr; }
