// The open-node pool: slots and their free list, the key and bound heaps,
// insertion and removal, re-keying, pruning, the spill candidates and the
// release of a whole pool.
#include "search/tree/node_pool.h"

#include <algorithm>

#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "mip/mip_param.h"
#include "search/core/incumbent.h"
#include "search/core/search.h"
#include "search/tree/node.h"
#include "search/tree/tree.h"
#include "zolva.h"

namespace {

// Slot arrays double up to this capacity and grow by a fifth beyond it.
constexpr int kPoolDoublingLimit = 100000;
constexpr double kPoolLateGrowth = 1.2;
// Second try of a growth that failed: just this many more slots.
constexpr int kPoolFallbackGrowth = 10;
// Progress of a long release: checked every so many nodes, printed at most
// every so many seconds.
constexpr int kFreeCheckInterval = 1000;
constexpr double kFreeMessageSeconds = 5.0;

// The heap that orders the slots by node bound.
const KeyedHeap *bound_order(const NodePool *pool) {
  return pool->bound_heap ? pool->bound_heap : pool->key_heap;
}

// Chains slots first .. last-1 on the free list ahead of slot last.
void chain_free(NodeSlot *slots, int first, int last) {
  for (int i = first; i < last; i++) {
    slots[i].node = nullptr;
    slots[i].link = i + 1;
  }
}

// Brings the heaps' share of the memory in use up to their current capacity.
void recount_heaps(NodePool *pool, double *mem_in_use) {
  const double bytes = nodepool_heap_bytes(pool);
  *mem_in_use += bytes - pool->heap_bytes;
  pool->heap_bytes = bytes;
}

int grow_slots(NodePool *pool, double *mem_in_use) {
  const int old = pool->capacity;
  int cap = old < kPoolDoublingLimit ? 2 * old : static_cast<int>(old * kPoolLateGrowth);
  NodeSlot *slots = mem_realloc_n(pool->slots, static_cast<size_t>(cap));
  if (!slots) {
    cap = old + kPoolFallbackGrowth;
    slots = mem_realloc_n(pool->slots, static_cast<size_t>(cap));
  }
  if (!slots) return kStatusNodeNoMemory;
  chain_free(slots, old, cap);
  pool->slots = slots;
  pool->capacity = cap;
  *mem_in_use += kPoolSlotBytes * (cap - old);
  recount_heaps(pool, mem_in_use);
  return 0;
}

}  // namespace

double nodepool_heap_bytes(const NodePool *pool) {
  return kheap_bytes(pool->key_heap) + kheap_bytes(pool->bound_heap);
}

NodePool *nodepool_create(int slots, int rule, double *mem_in_use, int *status) {
  *status = ZLV_ERR_NO_MEMORY;
  NodePool *pool = mem_calloc_n<NodePool>(1);
  if (!pool) return nullptr;
  slots = std::max(slots, 1);
  pool->slots = mem_alloc_n<NodeSlot>(static_cast<size_t>(slots));
  if (!pool->slots) return pool;
  pool->capacity = slots;
  chain_free(pool->slots, 0, slots);
  int st = 0;
  pool->key_heap = kheap_create(slots, &st);
  if (!st && rule != NODE_SELECT_BEST_BOUND) pool->bound_heap = kheap_create(slots, &st);
  if (st) return pool;
  pool->heap_bytes = nodepool_heap_bytes(pool);
  *mem_in_use = kPoolRecordBytes + kPoolSlotBytes * slots + pool->heap_bytes;
  *status = 0;
  return pool;
}

int nodepool_insert(NodePool *pool, Node *node, double key, double *mem_in_use) {
  if (pool->free_head == pool->capacity) {
    const int st = grow_slots(pool, mem_in_use);
    if (st) return st;
  }
  const int slot = pool->free_head;
  int st = kheap_insert(pool->key_heap, slot, key);
  if (st) return st;
  if (pool->bound_heap) {
    st = kheap_insert(pool->bound_heap, slot, node->bound);
    // Both heaps hold the slot or neither: a slot left in the key heap alone
    // would later be selected with no node in it.
    if (st) {
      kheap_remove(pool->key_heap, slot, 0.0);
      recount_heaps(pool, mem_in_use);
      return st;
    }
  }
  recount_heaps(pool, mem_in_use);
  NodeSlot *s = &pool->slots[slot];
  pool->free_head = s->link;
  s->node = node;
  s->link = node->sequence;
  pool->count++;
  pool->high_water = std::max(pool->high_water, slot + 1);
  return 0;
}

void nodepool_remove(NodePool *pool, int slot, Node **node) {
  kheap_remove(pool->key_heap, slot, 0.0);
  if (pool->bound_heap) kheap_remove(pool->bound_heap, slot, 0.0);
  NodeSlot *s = &pool->slots[slot];
  *node = s->node;
  s->node = nullptr;
  s->link = pool->free_head;
  pool->free_head = slot;
  pool->count--;
}

void nodepool_update_keys(SearchState *state) {
  NodePool *pool = state->tree->pool;
  for (int slot = 0; slot < pool->high_water; slot++)
    if (Node *node = pool->slots[slot].node)
      kheap_change(pool->key_heap, slot, node_estimate(state, node));
}

int nodepool_rebuild_heap(SearchState *state) {
  NodePool *pool = state->tree->pool;
  int st = 0;
  if (!pool->key_heap) pool->key_heap = kheap_create(pool->capacity, &st);
  if (st) return st;
  kheap_clear(pool->key_heap);
  for (int slot = 0; slot < pool->high_water && !st; slot++)
    if (Node *node = pool->slots[slot].node)
      st = kheap_insert(pool->key_heap, slot, node_estimate(state, node));
  return st;
}

int nodepool_prune(SearchTree *tree, double cutoff) {
  NodePool *pool = tree->pool;
  if (!pool) return 0;
  const KeyedHeap *bounds = bound_order(pool);
  int removed = 0;
  for (int slot = 0; slot < pool->high_water; slot++) {
    if (!pool->slots[slot].node || !cutoff_excludes(bounds->keys[slot], cutoff)) continue;
    Node *node = nullptr;
    nodepool_remove(pool, slot, &node);
    tree->mem_in_use -= node_mem_size(node);
    node_free(&node);
    removed++;
  }
  return removed;
}

int nodepool_spill_candidates(const NodePool *pool, SpillCandidate **out) {
  const KeyedHeap *h = pool->key_heap;
  *out = mem_calloc_n<SpillCandidate>(static_cast<size_t>(h->count));
  if (!*out) return ZLV_ERR_NO_MEMORY;
  for (int i = 0; i < h->count; i++) {
    (*out)[i].key = h->keys[h->heap[i]];
    (*out)[i].slot = h->heap[i];
  }
  return 0;
}

int nodepool_top(const NodePool *pool) {
  return pool->key_heap->count ? pool->key_heap->heap[0] : -1;
}

int nodepool_bound_top(const NodePool *pool) {
  const KeyedHeap *h = bound_order(pool);
  return h->count ? h->heap[0] : -1;
}

double nodepool_min_bound(const NodePool *pool) {
  const KeyedHeap *h = bound_order(pool);
  return h->count ? h->keys[h->heap[0]] : kSearchNone;
}

namespace {

// Progress messages of a long release on the results channel.
struct FreeProgress {
  Environment *env;
  int total;
  double last;
  bool announced;
};

void free_progress(FreeProgress *p, int freed) {
  if (freed % kFreeCheckInterval || !p->env || run_mip(p->env)->mip_display <= 0) return;
  const double now = tick_seconds();
  if (now - p->last <= kFreeMessageSeconds) return;
  p->last = now;
  if (!p->announced)
    ZLVmsg(p->env->results_channel, "Freeing branch-and-bound tree with %d nodes\n", p->total);
  p->announced = true;
  ZLVmsg(p->env->results_channel, "%d nodes freed\n", freed);
}

// Orders the pooled nodes latest sequence first in the key heap; false when
// the heap cannot take them all.
bool order_for_release(NodePool *pool) {
  if (!pool->key_heap) return false;
  kheap_clear(pool->key_heap);
  for (int slot = 0; slot < pool->high_water; slot++)
    if (pool->slots[slot].node &&
        kheap_insert(pool->key_heap, slot, -static_cast<double>(pool->slots[slot].link)))
      return false;
  return true;
}

}  // namespace

void tree_free(Environment *env, NodePool **pool_p) {
  NodePool *pool = *pool_p;
  if (!pool) return;
  FreeProgress progress{env, pool->count, tick_seconds(), false};
  int freed = 0;
  if (pool->slots && order_for_release(pool)) {
    KeyedHeap *h = pool->key_heap;
    while (h->count) {
      const int slot = h->heap[0];
      kheap_remove(h, slot, 0.0);
      node_free(&pool->slots[slot].node);
      free_progress(&progress, ++freed);
    }
  } else if (pool->slots) {
    for (int slot = 0; slot < pool->high_water; slot++) {
      if (!pool->slots[slot].node) continue;
      node_free(&pool->slots[slot].node);
      free_progress(&progress, ++freed);
    }
  }
  kheap_free(&pool->key_heap);
  kheap_free(&pool->bound_heap);
  mem_free(pool->slots);
  mem_free(*pool_p);
}
