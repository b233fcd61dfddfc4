/*
 * Provides a heap of plain ints, ordered by the function called, and a min-heap of ids with double
 * keys. In the keyed heap, heap maps a position to an id, while keys and positions are indexed by
 * id, so an entry can be changed or removed without a search. The sift routines move a hole and
 * return where it ends; their callers then write the id and its position there.
 */
#include "env/heap.h"

#include "env/mem.h"
#include "zolva.h"

// ---- IntHeap -----------------------------------------------------------

int heap_int_create(IntHeap *h, int n) {
  h->capacity = n;
  h->length = 0;
  h->array = mem_alloc_n<int32_t>(n);
  if (!h->array) {
    heap_int_free(h);
    return ZLV_ERR_NO_MEMORY;
  }
  return 0;
}

void heap_int_free(IntHeap *h) {
  h->capacity = 0;
  h->length = 0;
  mem_free(h->array);
}

// The order is not stored in the heap, so one heap must be used with either the min or the max
// pair throughout.
void heap_int_push_min(IntHeap *h, int value) { heap_int_push<std::less<int>>(h, value); }

int heap_int_pop_min(IntHeap *h) {
  // The top is read without a length check: the heap must not be empty.
  const int top = h->array[0];
  heap_int_pop<std::less<int>>(h);
  return top;
}

void heap_int_push_max(IntHeap *h, int value) { heap_int_push<std::greater<int>>(h, value); }

int heap_int_pop_max(IntHeap *h) {
  const int top = h->array[0];
  heap_int_pop<std::greater<int>>(h);
  return top;
}

// ---- KeyedHeap ---------------------------------------------------------

namespace {

// Moves the id at position p toward the top while its key is strictly below its parent's.
int kheap_sift_up(KeyedHeap *h, int p, double x) {
  int32_t *a = h->heap;
  while (p > 0) {
    // Position 4 gives 5 / 2 - 1 = 1, and positions 1 and 2 both give 0.
    const int parent = (p + 1) / 2 - 1;
    const int pid = a[parent];
    if (!(x < h->keys[pid])) break;
    a[p] = pid;
    h->positions[pid] = p;
    p = parent;
  }
  return p;
}

// Moves the id at position p down while a child has a smaller key.
int kheap_sift_down(KeyedHeap *h, int p, double x) {
  int32_t *a = h->heap;
  const double *key = h->keys;
  const int n = h->count;
  for (;;) {
    const int c = 2 * p + 1;
    if (c + 1 < n) {
      // Of two children with equal keys the right one is taken.
      const int child = key[a[c + 1]] > key[a[c]] ? c : c + 1;
      if (x <= key[a[child]]) break;
      a[p] = a[child];
      h->positions[a[p]] = p;
      p = child;
    } else {
      if (c < n && key[a[c]] < x) {
        a[p] = a[c];
        h->positions[a[p]] = p;
        p = c;
      }
      // A lone child is the last entry and has no children, so the descent ends here.
      break;
    }
  }
  return p;
}

}  // namespace

KeyedHeap *kheap_create(int capacity, int *status) {
  KeyedHeap *h = mem_alloc_n<KeyedHeap>(1);
  if (h) {
    h->heap = mem_alloc_n<int32_t>(capacity);
    h->keys = mem_alloc_n<double>(capacity);
    h->positions = mem_alloc_n<int32_t>(capacity);
    h->count = 0;
    h->capacity = capacity;
    if (h->heap && h->keys && h->positions) {
      *status = 0;
      return h;
    }
    kheap_free(&h);
  }
  *status = ZLV_ERR_NO_MEMORY;
  return nullptr;
}

void kheap_free(KeyedHeap **hp) {
  if (!hp || !*hp) return;
  KeyedHeap *h = *hp;
  mem_free(h->heap);
  mem_free(h->keys);
  mem_free(h->positions);
  mem_free(*hp);
}

void kheap_build(KeyedHeap *h, int n, int32_t *ids, double *keys, int32_t *positions) {
  h->heap = ids;
  h->keys = keys;
  h->positions = positions;
  // A capacity of -1 marks arrays lent by the caller and keeps kheap_insert from reallocating
  // them.
  h->capacity = -1;
  h->count = 0;
  // The heap array is the ids array: position count never passes k, so the
  // ids still to be read are intact.
  for (int k = 0; k < n; k++) {
    const int id = ids[k];
    kheap_insert(h, id, keys[id]);
  }
}

int kheap_insert(KeyedHeap *h, int id, double key) {
  if (h->capacity >= 0 && id >= h->capacity) {
    // Capacity bounds the ids, not just the count: id 100 in a full range of 100 grows the arrays
    // to 121.
    int status = kheap_grow(h, static_cast<int>(id * 1.2) + 1);
    if (status) return status;
  }
  h->keys[id] = key;
  const int p = kheap_sift_up(h, h->count++, key);
  h->heap[p] = id;
  h->positions[id] = p;
  return 0;
}

void kheap_change(KeyedHeap *h, int id, double key) {
  h->keys[id] = key;
  // At most one of the two sifts moves the id: after a rise, everything below is no smaller than
  // the new key.
  int p = kheap_sift_up(h, h->positions[id], key);
  p = kheap_sift_down(h, p, key);
  h->heap[p] = id;
  h->positions[id] = p;
}

void kheap_remove(KeyedHeap *h, int id, double key) {
  const int p = h->positions[id];
  h->positions[id] = -1;
  h->keys[id] = key;
  // The count drops first so that sifting no longer sees the vacated last slot.
  const int last = --h->count;
  if (p != last) {
    const int moved = h->heap[last];
    h->heap[p] = moved;
    h->positions[moved] = p;
    // The moved id may have to rise: with keys 1, 10, 2, 11, 12, 3, 4, removing 11 puts 4 below
    // 10, and 4 goes up to position 1.
    kheap_change(h, moved, h->keys[moved]);
  }
}

int kheap_grow(KeyedHeap *h, int n) {
  int status = 0;
  int32_t *a = mem_realloc_n(h->heap, static_cast<size_t>(n));
  // Each array that grew is stored at once, since its old address may be gone; capacity rises only
  // when all three grew.
  if (a) h->heap = a; else status = ZLV_ERR_NO_MEMORY;
  double *k = mem_realloc_n(h->keys, static_cast<size_t>(n));
  if (k) h->keys = k; else status = ZLV_ERR_NO_MEMORY;
  int32_t *p = mem_realloc_n(h->positions, static_cast<size_t>(n));
  if (p) h->positions = p; else status = ZLV_ERR_NO_MEMORY;
  if (!status) h->capacity = n;
  return status;
}

double kheap_bytes(const KeyedHeap *h) {
  if (!h) return 0.0;
  // Each slot takes 16 bytes: two 4-byte integers and one 8-byte key.
  return static_cast<double>(16u * static_cast<uint32_t>(h->capacity));
}
