// A FIFO queue of indices below a fixed capacity that holds each index at
// most once, on two caller-owned int arrays (items and membership flags).
// An index can also be marked as held without being queued, so that it is
// not queued while it is being worked on.
#pragma once

struct IndexQueue {
  int *items;   // ring of capacity entries
  int *flags;   // per index: 1 while queued or marked
  int capacity;
  int head, count;
};

// Empties the queue over the arrays (flags cleared).
void queue_init(IndexQueue *q, int *items, int *flags, int capacity);
// Appends i unless it is queued or marked.
void queue_push(IndexQueue *q, int i);
// The oldest index (its flag cleared); the queue must not be empty.
int queue_pop(IndexQueue *q);
void queue_mark(IndexQueue *q, int i);
void queue_unmark(IndexQueue *q, int i);
// Empties the queue, clearing the flags of what it held.
void queue_clear(IndexQueue *q);
