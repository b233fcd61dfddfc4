// The bound list of the node being processed: growth in rounded steps and
// the recording of one entry.
#include "search/bound_list.h"

#include "env/error.h"
#include "env/mem.h"
#include "zolva.h"

namespace {

// Arrays are allocated in steps of 32 bytes with 32 bytes to spare, so that
// a list growing one entry at a time is reallocated rarely.
constexpr size_t kGrowStep = 32;

size_t rounded_bytes(size_t bytes) { return bytes / kGrowStep * kGrowStep + kGrowStep; }

// Reallocates *array to bytes, or allocates it when absent; false on failure
// (the old array stays).
template <typename T>
bool grow_array(T **array, size_t bytes) {
  void *p = *array ? mem_realloc(*array, bytes) : mem_alloc(bytes);
  if (!p) return false;
  *array = static_cast<T *>(p);
  return true;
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
  const size_t int_bytes = rounded_bytes(count * sizeof(int));
  bool ok = grow_array(cols, int_bytes);
  ok = grow_array(values, int_bytes) && ok;
  ok = grow_array(kinds, rounded_bytes(count)) && ok;
  if (!ok) return ZLV_ERR_NO_MEMORY;
  *capacity = n;
  return 0;
}

int boundlist_set(int **cols, char **kinds, int **values, int *len, int *capacity, int col,
                  char kind, int value, char coltype) {
  if (coltype == 'I') {
    for (int k = 0; k < *len; ++k) {
      if ((*cols)[k] == col && (*kinds)[k] == kind) {
        (*values)[k] = value;
        return 0;
      }
    }
  }
  if (*len >= *capacity && boundlist_reserve(cols, kinds, values, capacity, *len + 1))
    return kStatusNodeNoMemory;
  (*cols)[*len] = col;
  (*kinds)[*len] = kind;
  (*values)[*len] = value;
  ++*len;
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
