// The open-node pool: the open nodes of a search held in memory.  Each node
// has a slot; free slots are chained on a free list; occupied slots sit in
// two indexed min-heaps, one on the selection key and one on the node bound.
// Under the best-bound rule the key is the bound, so a pool made under that
// rule keeps the key heap only (and bound queries read the key heap).
//
// Equal keys leave the heaps first-in first-out: an entry moves up only past
// a strictly larger key.
#pragma once

#include <cstddef>

#include "env/heap.h"

struct Environment;
struct Node;
struct SearchState;
struct SearchTree;

struct NodeSlot {
  Node *node;  // null when free
  int link;    // next free slot while free, the node's sequence number while occupied
};

struct NodePool {
  int capacity;
  int count;        // occupied slots
  int high_water;   // one past the highest slot ever occupied
  int free_head;    // first free slot; capacity when none is free
  double heap_bytes;  // bytes last counted for the two heaps
  NodeSlot *slots;
  KeyedHeap *bound_heap;  // null under the best-bound rule
  KeyedHeap *key_heap;
};

// Accounted bytes: the pool record, each slot (the heaps count 16 bytes per
// entry of capacity themselves).
constexpr double kPoolRecordBytes = 40.0;
constexpr double kPoolSlotBytes = 8.0;
// Slots of a pool asked for with none.
constexpr int kPoolDefaultSlots = 128;

// One entry of the spill candidates: 16 bytes.
struct SpillCandidate {
  double key;
  int slot;
  int unused;
};

// A pool of at least one slot under the given node-selection rule; *mem_in_use
// becomes its accounted bytes.  *status 0 or ZLV_ERR_NO_MEMORY (the partly built pool is
// still returned for the owner to free).
NodePool *nodepool_create(int slots, int rule, double *mem_in_use, int *status);
// Puts the node into a free slot (growing the slot array when none is free)
// with the given key; the pool owns it on success.  0, kStatusNodeNoMemory (the slot array
// cannot grow) or ZLV_ERR_NO_MEMORY (a heap push failed); on failure the pool is as it was.
int nodepool_insert(NodePool *pool, Node *node, double key, double *mem_in_use);
// Takes the node of an occupied slot out of both heaps and frees the slot.
void nodepool_remove(NodePool *pool, int slot, Node **node);
// Recomputes every pooled node's key and moves it in the key heap.
void nodepool_update_keys(SearchState *state);
// Empties the key heap (made when absent) and pushes every pooled node with
// its fresh key; 0 or ZLV_ERR_NO_MEMORY.
int nodepool_rebuild_heap(SearchState *state);
// Frees every pooled node whose bound exceeds the cutoff; the count freed.
int nodepool_prune(SearchTree *tree, double cutoff);
// One entry per key-heap entry in heap-array order into a new array (*out,
// freed by the caller); 0 or ZLV_ERR_NO_MEMORY.
int nodepool_spill_candidates(const NodePool *pool, SpillCandidate **out);
// The slot at the top of the key heap, or of the bound heap (the key heap
// when there is none); -1 when the pool is empty.
int nodepool_top(const NodePool *pool);
int nodepool_bound_top(const NodePool *pool);
// The smallest node bound in the pool (1e75 when empty).
double nodepool_min_bound(const NodePool *pool);
// Bytes of both heaps as accounted.
double nodepool_heap_bytes(const NodePool *pool);
// Frees every pooled node (latest sequence first, with progress messages on
// long runs), both heaps, the slots and the pool; clears the reference.
void tree_free(Environment *env, NodePool **pool);
