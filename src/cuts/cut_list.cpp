// Lists of row positions of a cut store: the cuts in force and the cuts a
// thread's node LP still lacks.
#include <cstring>

#include "cuts/cut_store.h"
#include "env/mem.h"
#include "zolva.h"

int cutlist_create(int capacity, CutStore *store, CutList **list) {
  cutlist_free(list);
  CutList *l = mem_calloc_n<CutList>(1);
  if (!l) return ZLV_ERR_NO_MEMORY;
  l->store = store;
  l->capacity = capacity > 1 ? capacity : 1;
  l->positions = mem_alloc_n<int>(static_cast<size_t>(l->capacity));
  if (!l->positions) {
    mem_free(l);
    return ZLV_ERR_NO_MEMORY;
  }
  *list = l;
  return 0;
}

void cutlist_free(CutList **list) {
  if (!*list) return;
  mem_free((*list)->positions);
  mem_free(*list);
}

void cutlist_clear(CutList *list) {
  if (list) list->count = 0;
}

int cutlist_push(CutList *l, int position) {
  if (l->count >= l->capacity) {
    const int capacity = 2 * l->capacity + 1;
    if (!mem_grow_n(&l->positions, static_cast<size_t>(capacity))) return ZLV_ERR_NO_MEMORY;
    l->capacity = capacity;
  }
  l->positions[l->count++] = position;
  return 0;
}

int cutlist_remove(CutList *l, int k) {
  if (k < 0 || k >= l->count) return ZLV_ERR_INDEX_RANGE;
  std::memmove(l->positions + k, l->positions + k + 1,
               sizeof(int) * static_cast<size_t>(l->count - k - 1));
  --l->count;
  return 0;
}

// The row that entry k names: once a cut has left the list, entry k and
// position k part, and reading position k would give another cut.
int cutlist_get_row(CutList *l, int k, CutRow **row) {
  if (k < 0 || k >= l->count) return ZLV_ERR_INDEX_RANGE;
  *row = cutstore_row(l->store, l->positions[k]);
  return 0;
}
