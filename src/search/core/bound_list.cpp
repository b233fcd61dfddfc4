// The bound list of the node being processed: growth in rounded steps and
// the recording of one entry.
#include "search/core/bound_list.h"

#include "env/error.h"
#include "env/mem.h"
#include "zolva.h"

namespace {

// Arrays are allocated in steps of 32 bytes with 32 bytes to spare, so that
// a list growing one entry at a time is reallocated rarely.
constexpr size_t kGrowStep = 32;

size_t rounded_bytes(size_t bytes) { return bytes / kGrowStep * kGrowStep + kGrowStep; }

template <typename T>
bool grow_array(T **array, size_t count) {
  return mem_grow_n(array, rounded_bytes(count * sizeof(T)) / sizeof(T));
}

}  // namespace

BoundList *boundlist_create() { return mem_calloc_n<BoundList>(1); }

void boundlist_free(BoundList **list) {
  if (!*list) return;
  mem_free((*list)->cols);
  mem_free((*list)->kinds);
  mem_free((*list)->values);
  mem_free(*list);
}

int boundlist_reserve(int **cols, char **kinds, int **values, int *capacity, int n) {
  if (n < 1) n = 1;
  const size_t count = static_cast<size_t>(n);
  bool ok = grow_array(cols, count);
  ok = grow_array(values, count) && ok;
  ok = grow_array(kinds, count) && ok;
  if (!ok) return ZLV_ERR_NO_MEMORY;
  *capacity = n;
  return 0;
}

int boundlist_set(BoundList *list, int col, char kind, int value, char coltype) {
  if (coltype == 'I') {
    for (int k = 0; k < list->len; ++k) {
      if (list->cols[k] == col && list->kinds[k] == kind) {
        list->values[k] = value;
        return 0;
      }
    }
  }
  if (list->len >= list->capacity &&
      boundlist_reserve(&list->cols, &list->kinds, &list->values, &list->capacity, list->len + 1))
    return kStatusNodeNoMemory;
  list->cols[list->len] = col;
  list->kinds[list->len] = kind;
  list->values[list->len] = value;
  ++list->len;
  return 0;
}

void boundlist_find(const BoundList *list, int col, int *lower_pos, int *upper_pos) {
  *lower_pos = *upper_pos = -1;
  for (int k = 0; k < list->len; ++k) {
    if (list->cols[k] != col) continue;
    if (list->kinds[k] == kBoundLower) *lower_pos = k;
    if (list->kinds[k] == kBoundUpper) *upper_pos = k;
  }
}
