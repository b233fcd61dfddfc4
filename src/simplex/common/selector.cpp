// The adaptive candidate selector: which id has the smallest negative key,
// answered by a scan over all ids or from a keyed min-heap.  The selector
// counts the updates reported between picks and scans when so many values
// change per pick that keeping a heap current costs more than a scan.
//
// Keys are value x scale (value / weight x scale in the ratio form), the
// scale being the owner's pricing weight estimate (1.0 without one).
#include <cstdint>

#include "simplex/common/pricing.h"
#include "simplex/simplex.h"

namespace {

inline double scale_of(const AdaptiveSelector *sel, int id) {
  return sel->scale ? sel->scale[id] : 1.0;
}

// The key of one id; `weights` null selects the plain form.
inline double key_of(const AdaptiveSelector *sel, const double *values, const double *weights,
                     int id) {
  return weights ? values[id] / weights[id] * scale_of(sel, id) : values[id] * scale_of(sel, id);
}

// Chooses and stores the mode with k updates being reported.
void selector_choose_mode(AdaptiveSelector *sel, int k) {
  if (sel->pick_count < kSelectorWarmupPicks) {
    sel->update_sum += k;
    return;
  }
  if (sel->pick_count >= kSelectorHalvePicks) {
    sel->pick_count /= 2;
    sel->update_sum = (sel->update_sum + k) / 2.0;
  } else {
    sel->update_sum += k;
  }
  // A heap that must be rebuilt counts as n updates.
  const double pending = sel->heap.count == 0 ? static_cast<double>(sel->n) : 0.0;
  const double a = (sel->update_sum + pending) / sel->pick_count;
  const double n = sel->n;
  const bool scan = n <= kSelectorScanRatio * a &&
                    (sel->mode == kSelectorScan || n <= kSelectorLeaveScan * a);
  sel->mode = scan ? kSelectorScan : kSelectorHeap;
}

// The shared body of both update forms.
void update_keys(AdaptiveSelector *sel, const double *values, const double *weights, int count,
                 const int *ids) {
  selector_choose_mode(sel, count);
  KeyedHeap *heap = &sel->heap;
  if (sel->mode == kSelectorScan) {
    kheap_clear(heap);
    return;
  }
  // An empty heap is rebuilt from all values at the next pick.
  if (heap->count == 0) return;
  for (int k = 0; k < count; ++k) {
    const int id = ids[k];
    if (id < 0 || id >= sel->n) continue;  // a column the selector does not price
    const double key = key_of(sel, values, weights, id);
    const bool listed = sel->position[id] >= 0;
    if (values[id] >= 0.0) {
      if (listed) kheap_remove(heap, id, key);
    } else if (listed) {
      kheap_change(heap, id, key);
    } else {
      kheap_insert(heap, id, key);
    }
  }
}

// Nothing qualified: start measuring afresh in scan mode.
int no_candidate(AdaptiveSelector *sel) {
  sel->pick_count = 0;
  sel->update_sum = 0.0;
  sel->mode = kSelectorScan;
  sel->rebuild_pending = 1;
  return -1;
}

// The shared body of both pick forms.
int pick_key(AdaptiveSelector *sel, const double *values, const double *weights) {
  sel->pick_count++;
  if (sel->rebuild_pending) {
    sel->update_sum += sel->n;
    sel->rebuild_pending = 0;
  }
  const int n = sel->n;
  if (sel->mode == kSelectorScan) {
    int best = -1;
    double best_key = 0.0;
    for (int id = 0; id < n; ++id) {
      const double key = key_of(sel, values, weights, id);
      if (key < best_key) {
        best_key = key;
        best = id;
      }
    }
    return best >= 0 ? best : no_candidate(sel);
  }
  KeyedHeap *heap = &sel->heap;
  if (heap->count == 0) {
    int listed = 0;
    for (int id = 0; id < n; ++id) {
      const double key = key_of(sel, values, weights, id);
      sel->keys[id] = key;
      sel->position[id] = -1;
      if (key < 0.0) sel->ids[listed++] = id;
    }
    kheap_build(heap, listed, sel->ids, sel->keys, sel->position);
    if (heap->count == 0) return no_candidate(sel);
  }
  return heap->heap[0];
}

}  // namespace

int selector_bytes_for_block(int n) { return 16 * (n / 2) + 8 * n + 24; }

void selector_init_in_block(AdaptiveSelector *sel, void *block, int n,
                            PricingWeightEstimate *scale_owner) {
  // Two int arrays rounded up to whole doubles, then the keys; the block's
  // spare bytes cover the rounding and aligning its start to 8.
  uintptr_t at = (reinterpret_cast<uintptr_t>(block) + 7) & ~static_cast<uintptr_t>(7);
  const uintptr_t ints = 8 * ((static_cast<uintptr_t>(n) + 1) / 2);
  sel->n = n;
  sel->position = reinterpret_cast<int *>(at);
  sel->ids = reinterpret_cast<int *>(at + ints);
  sel->keys = reinterpret_cast<double *>(at + 2 * ints);
  for (int id = 0; id < n; ++id) sel->position[id] = -1;
  sel->heap.heap = sel->ids;
  sel->heap.keys = sel->keys;
  sel->heap.positions = sel->position;
  sel->heap.count = 0;
  sel->heap.capacity = -1;
  sel->scale = scale_owner ? scale_owner->estimate : nullptr;
  sel->update_sum = 0.0;
  sel->pick_count = 0;
  sel->rebuild_pending = 1;
  sel->mode = kSelectorScan;
  sel->part_count = 1;
}

void selector_update(AdaptiveSelector *sel, const double *values, int count, const int *ids) {
  update_keys(sel, values, nullptr, count, ids);
}

void selector_update_ratio(AdaptiveSelector *sel, const double *values, const double *weights,
                           int count, const int *ids) {
  update_keys(sel, values, weights, count, ids);
}

int selector_pick(AdaptiveSelector *sel, const double *values) {
  return pick_key(sel, values, nullptr);
}

int selector_pick_ratio(AdaptiveSelector *sel, const double *values, const double *weights) {
  return pick_key(sel, values, weights);
}

void selector_invalidate(AdaptiveSelector *sel) {
  sel->rebuild_pending = 1;
  kheap_clear(&sel->heap);
}
