// The index queue shared by bound propagation and the primal heuristic.
#include "search/core/index_queue.h"

// Keeps a ring of distinct indices: the flag set on push and reset on pop lets it do without a
// capacity test.
void queue_init(IndexQueue *q, int size, int *items, int *flags) {
  q->items = items;
  q->flags = flags;
  q->size = size;
  q->head = q->count = 0;
  for (int i = 0; i < size; ++i) flags[i] = 0;
}

// With size 4, head 3 and count 2, i goes to slot 1.
void queue_push(IndexQueue *q, int i) {
  if (q->flags[i]) return;
  q->flags[i] = 1;
  q->items[(q->head + q->count) % q->size] = i;
  ++q->count;
}

int queue_pop(IndexQueue *q) {
  const int i = q->items[q->head];
  q->head = q->head + 1 == q->size ? 0 : q->head + 1;
  --q->count;
  q->flags[i] = 0;
  return i;
}

void queue_mark(IndexQueue *q, int i) { q->flags[i] = 1; }
// Unmarking an index that is still queued would let a push add it twice.
void queue_unmark(IndexQueue *q, int i) { q->flags[i] = 0; }

// Marks on indices outside the ring survive.
void queue_clear(IndexQueue *q) {
  for (int k = 0; k < q->count; ++k) q->flags[q->items[(q->head + k) % q->size]] = 0;
  q->count = 0;
}
