// The index queue of bound propagation.
#include "cuts/index_queue.h"

// Keeps distinct indices in a ring: a push is refused while the index's flag is set, and a pop
// clears the flag so that the index can be queued again.
void queue_init(IndexQueue *q, int *items, int *flags, int capacity) {
  q->items = items;
  q->flags = flags;
  q->capacity = capacity;
  q->head = q->count = 0;
  for (int i = 0; i < capacity; ++i) flags[i] = 0;
}

void queue_push(IndexQueue *q, int i) {
  if (q->flags[i]) return;
  q->flags[i] = 1;
  // With capacity 4, head 3 and count 2 the index goes to slot 1.
  q->items[(q->head + q->count) % q->capacity] = i;
  ++q->count;
}

int queue_pop(IndexQueue *q) {
  const int i = q->items[q->head];
  q->head = (q->head + 1) % q->capacity;
  --q->count;
  q->flags[i] = 0;
  return i;
}

void queue_mark(IndexQueue *q, int i) { q->flags[i] = 1; }
void queue_unmark(IndexQueue *q, int i) { q->flags[i] = 0; }

void queue_clear(IndexQueue *q) {
  while (q->count > 0) queue_pop(q);
  q->head = 0;
}
