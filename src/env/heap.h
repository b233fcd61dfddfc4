// Binary heaps shared across the library.
//
// IntHeap: plain ints, used either as a min heap or as a max heap (never
// both).  Children of position p are 2p + 1 and 2p + 2.
// KeyedHeap: indexed min-heap of integer ids keyed by doubles; the position
// array lets a caller change or remove any id in logarithmic time.
// Push, pop, change and remove check nothing: ids, emptiness and capacity
// are the callers' obligations.
#pragma once
#include <cstdint>
#include <functional>

struct IntHeap {
  int32_t capacity;
  int32_t length;
  int32_t *array;
};

struct KeyedHeap {
  int32_t *heap;       // ids in heap order, positions 0 .. count - 1
  double *keys;        // by id; stays readable after the id leaves
  int32_t *positions;  // by id; -1 after kheap_remove; never initialised by the heap
  int32_t count;
  int32_t capacity;    // ids the arrays hold; -1 over caller arrays (never grows)
};

// ---- IntHeap -----------------------------------------------------------

int heap_int_create(IntHeap *h, int n);
void heap_int_free(IntHeap *h);
void heap_int_push_min(IntHeap *h, int value);
int heap_int_pop_min(IntHeap *h);
void heap_int_push_max(IntHeap *h, int value);
int heap_int_pop_max(IntHeap *h);

// The sift steps behind them, inlined where inner loops use a heap:
// Before(a, b) tells whether a belongs nearer the top than b (std::less
// for a min heap, std::greater for a max heap).
template <typename Before>
inline void heap_int_push(IntHeap *h, int value) {
  const Before before;
  int32_t *a = h->array;
  int p = h->length++;
  while (p > 0) {
    const int parent = (p - 1) >> 1;
    if (!before(value, a[parent])) break;
    a[p] = a[parent];
    p = parent;
  }
  a[p] = value;
}

// Removes the top (array[0]).
template <typename Before>
inline void heap_int_pop(IntHeap *h) {
  const Before before;
  int32_t *a = h->array;
  const int n = --h->length;
  const int last = a[n];
  int p = 0;
  for (;;) {
    int c = 2 * p + 1;
    if (c >= n) break;
    if (c + 1 < n && before(a[c + 1], a[c])) c++;
    if (!before(a[c], last)) break;
    a[p] = a[c];
    p = c;
  }
  a[p] = last;
}

// ---- KeyedHeap ---------------------------------------------------------

KeyedHeap *kheap_create(int capacity, int *status);
void kheap_free(KeyedHeap **h);
// Lays the heap over caller arrays (ids becomes the heap array) and inserts
// ids[0 .. n-1] with their keys keys[id].
void kheap_build(KeyedHeap *h, int n, int32_t *ids, double *keys, int32_t *positions);
inline void kheap_clear(KeyedHeap *h) { h->count = 0; }
// Grows an owned heap when id is beyond its capacity; the id must not be in the heap.
int kheap_insert(KeyedHeap *h, int id, double key);
void kheap_change(KeyedHeap *h, int id, double key);
// Takes the id out; its key becomes the given one and its position -1.
void kheap_remove(KeyedHeap *h, int id, double key);
int kheap_grow(KeyedHeap *h, int n);
double kheap_bytes(const KeyedHeap *h);
