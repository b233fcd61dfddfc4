// A FIFO queue of indices below a fixed size that holds each index at most
// once, on two caller-owned int arrays (the ring of items and one flag per
// index).  An index can also be marked as held without being queued, so
// that it is not queued while it is being worked on.  Bound propagation and
// the fix-and-propagate heuristic carry their row sides on it.
#pragma once

struct IndexQueue {
  int head;     // ring position of the next index to leave
  int count;    // indices queued
  int size;     // ring capacity: the number of distinct indices
  int *items;   // ring of size entries
  int *flags;   // per index: 1 while queued or marked
};

// Empties the queue over the arrays (head 0, the first size flags cleared).
void queue_init(IndexQueue *q, int size, int *items, int *flags);
// Appends i at (head + count) mod size unless it is queued or marked.
void queue_push(IndexQueue *q, int i);
// The oldest index (its flag cleared, the head advanced and wrapped); the
// queue must not be empty.
int queue_pop(IndexQueue *q);
void queue_mark(IndexQueue *q, int i);
void queue_unmark(IndexQueue *q, int i);
// Clears the flags of the queued indices and empties the queue; the head
// stays where it was.
void queue_clear(IndexQueue *q);
