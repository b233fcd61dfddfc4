/*
 * Keeps sparse vectors as unordered parallel arrays of indices and values, and recycles scratch
 * blocks for the code that works on them. Setting an entry goes through the caller's map to decide
 * between overwriting and appending, and deletion, swapping and appending all update that map with
 * the arrays, so a map must be attached before any of them. The read-only loops walk the entries
 * without the map, some translating each index first and skipping those at or above a limit. The
 * pool is independent of the buffers: a returned block heads its class's free list and is the next
 * one handed out.
 */
#include "env/sparsebuf.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "env/mem.h"
#include "zolva.h"

// ---- SparseBuffer ------------------------------------------------------

void sbuf_attach_map(SparseBuffer *b, int n, int32_t *map) {
  b->map = map;
  // Entries already stored are not written into the new map, so lookups no longer find them;
  // attach while the buffer is empty.
  for (int i = 0; i < n; i++) map[i] = -1;
}

void sbuf_free(SparseBuffer *b) {
  mem_free(b->indices);
  mem_free(b->values);
  // This also drops the map pointer, so a map must be attached again before reuse; the caller's
  // array itself is not touched.
  sbuf_init(b);
}

int sbuf_grow(SparseBuffer *b) {
  // Capacity stays 0 until both first arrays exist, so a retry after a half failure comes back
  // here and frees the one that was obtained.
  if (b->capacity == 0) {
    mem_free(b->indices);
    mem_free(b->values);
    b->indices = mem_alloc_n<int32_t>(kSbufFirstCapacity);
    b->values = mem_alloc_n<double>(kSbufFirstCapacity);
    if (!b->indices || !b->values) return ZLV_ERR_NO_MEMORY;
    b->capacity = kSbufFirstCapacity;
    return 0;
  }
  // Keeps the doubled capacity (32, 64, 128, ...) within int32_t.
  if (b->capacity > INT_MAX / 2) return ZLV_ERR_NO_MEMORY;
  const size_t cap = 2 * static_cast<size_t>(b->capacity);
  int status = 0;
  int32_t *ix = mem_realloc_n(b->indices, cap);
  // An array that has grown may have moved, so its address is stored even if the other one fails.
  // Capacity rises only when both have grown, and so bounds both arrays in either case.
  if (ix) b->indices = ix; else status = ZLV_ERR_NO_MEMORY;
  double *val = mem_realloc_n(b->values, cap);
  if (val) b->values = val; else status = ZLV_ERR_NO_MEMORY;
  if (!status) b->capacity = static_cast<int32_t>(cap);
  return status;
}

int sbuf_set(SparseBuffer *b, int index, double value) {
  const int p = sbuf_find(b, index);
  if (p >= 0) {
    b->values[p] = value;
    return 0;
  }
  if (b->length >= b->capacity) {
    int status = sbuf_grow(b);
    if (status) return status;
  }
  // A zero value is stored like any other, and index must lie inside the attached map.
  const int q = b->length++;
  b->indices[q] = index;
  b->values[q] = value;
  b->map[index] = q;
  return 0;
}

namespace {

// Fills the hole at p with the last entry (the length is already reduced).
inline void move_last_into(SparseBuffer *b, int p) {
  const int last = b->length;
  if (p == last) return;
  const int index = b->indices[last];
  b->indices[p] = index;
  b->values[p] = b->values[last];
  b->map[index] = p;
}

}  // namespace

void sbuf_delete_at(SparseBuffer *b, int pos) {
  if (pos < 0 || pos >= b->length) return;
  // The map entry is cleared while indices[pos] still names the deleted index, and the length
  // drops before the move because move_last_into reads it as the last position. With 4 entries,
  // deleting position 1 brings entry 3 there, so a forward loop must look at position 1 again.
  b->map[b->indices[pos]] = -1;
  b->changes++;
  b->length--;
  move_last_into(b, pos);
}

void sbuf_delete_index(SparseBuffer *b, int index) {
  const int p = sbuf_find(b, index);
  if (p < 0) return;
  b->map[index] = -1;
  b->length--;
  move_last_into(b, p);
  b->changes++;
}

void sbuf_swap(SparseBuffer *b, int p, int q) {
  // Both positions must lie below the length; p equal to q changes nothing.
  const int ip = b->indices[p];
  const int iq = b->indices[q];
  const double vp = b->values[p];
  b->indices[p] = iq;
  b->values[p] = b->values[q];
  b->indices[q] = ip;
  b->values[q] = vp;
  b->map[iq] = p;
  b->map[ip] = q;
}

void sbuf_subtract_from(const SparseBuffer *b, double *y) {
  for (int p = 0; p < b->length; p++) y[b->indices[p]] -= b->values[p];
}

void sbuf_scatter_mapped(const SparseBuffer *b, double *y, const int *translate) {
  // Assigns rather than adds, and leaves the other elements of y as they were.
  for (int p = 0; p < b->length; p++) y[translate[b->indices[p]]] = b->values[p];
}

double sbuf_dot_dense(const SparseBuffer *b, const double *y, int limit) {
  double s = 0.0;
  for (int p = 0; p < b->length; p++) {
    const int i = b->indices[p];
    if (i < limit) s += b->values[p] * y[i];
  }
  return s;
}

double sbuf_dot_by_sign(const SparseBuffer *b, const int *translate, int limit,
                        const double *y_pos, const double *y_neg) {
  double s = 0.0;
  for (int p = 0; p < b->length; p++) {
    const int i = translate[b->indices[p]];
    if (i >= limit) continue;
    const double v = b->values[p];
    // The sign of the entry picks the vector: 2 against y_pos 3 and -1 against y_neg 5 give 6 - 5
    // = 1.
    if (v > 0.0)
      s += v * y_pos[i];
    else if (v < 0.0)
      s += v * y_neg[i];
  }
  return s;
}

double sbuf_sum_by_status(const SparseBuffer *b, const int *translate, const int *status,
                          int limit) {
  double s = 0.0;
  for (int p = 0; p < b->length; p++) {
    const int i = translate[b->indices[p]];
    if (i >= limit) continue;
    const double v = b->values[p];
    // Each term is non-negative: -2 at status 0, 3 at status 2 and -1 at status 3 sum to 6, while
    // 2 at status 0 or a basic entry adds nothing.
    switch (status[i]) {
      case 3: s += std::fabs(v); break;
      case 0: if (v < 0.0) s -= v; break;
      case 2: if (v > 0.0) s += v; break;
      default: break;
    }
  }
  return s;
}

double sbuf_dot_by_status(const SparseBuffer *b, const int *translate, const int *status,
                          int limit, const double *y_low, const double *y_up) {
  double s = 0.0;
  for (int p = 0; p < b->length; p++) {
    const int i = translate[b->indices[p]];
    if (i >= limit) continue;
    // Statuses 1 and 3 contribute nothing.
    if (status[i] == 0)
      s += b->values[p] * y_low[i];
    else if (status[i] == 2)
      s += b->values[p] * y_up[i];
  }
  return s;
}

int sbuf_pick_max_abs(const SparseBuffer *b, const double *y, const int *marks,
                      double threshold) {
  int best = -1;
  double top = threshold;
  for (int p = 0; p < b->length; p++) {
    const int i = b->indices[p];
    if (marks[i] != 0) continue;
    const double a = std::fabs(y[i]);
    // The strict test keeps the first of equal maxima and never picks a NaN. The result is a
    // position in the buffer, not an index, and a later deletion or swap can make it stale.
    if (a > top) {
      top = a;
      best = p;
    }
  }
  return best;
}

int sbuf_pick_max_violation(const SparseBuffer *b, const double *x, const double *upper,
                            const double *lower, const int *marks, double threshold) {
  int best = -1;
  double top = threshold;
  for (int p = 0; p < b->length; p++) {
    const int i = b->indices[p];
    if (marks[i] != 0) continue;
    // Only the sign of the stored value matters here: zero or positive measures the distance to
    // the upper bound, negative to the lower.
    const double d = b->values[p] >= 0.0 ? std::fabs(upper[i] - x[i]) : std::fabs(x[i] - lower[i]);
    if (d > top) {
      top = d;
      best = p;
    }
  }
  return best;
}

// ---- BufferPool --------------------------------------------------------

namespace {

inline bool pool_class_fits(const BufferPool *pool, int cls, int size) {
  if (cls < 0 || cls >= kPoolClasses) return false;
  // The match is exact: with n = 10, class 0 takes only size 80 and the others only 40. With n =
  // 0, size 0 is raised to 4 and fits.
  return (size > 4 ? size : 4) == pool->block_size[cls];
}

// A free block keeps the next free block's address in its first bytes, so
// blocks are never smaller than a pointer, whatever their class size.
inline size_t block_bytes(int32_t size) {
  return size < static_cast<int32_t>(sizeof(void *)) ? sizeof(void *) : static_cast<size_t>(size);
}

inline void *next_of(void *block) {
  void *next;
  // Copying bytes puts no alignment or type demand on a block that otherwise holds doubles or
  // ints.
  std::memcpy(&next, block, sizeof next);
  return next;
}

inline void set_next(void *block, void *next) { std::memcpy(block, &next, sizeof next); }

}  // namespace

int bufpool_create(BufferPool **pool, void *owner, int n) {
  BufferPool *p = mem_alloc_n<BufferPool>(1);
  *pool = p;
  // The caller's slot is already written, so it holds null after a failure.
  if (!p) return ZLV_ERR_NO_MEMORY;
  p->owner = owner;
  p->n = n;
  // The sizes are computed in int, so n may be at most INT_MAX / 8.
  const int32_t sizes[kPoolClasses] = {8 * n, 4 * n, 4 * n};
  for (int c = 0; c < kPoolClasses; c++) {
    p->free_list[c] = nullptr;
    p->block_size[c] = sizes[c] == 0 ? 4 : sizes[c];
  }
  return 0;
}

void *bufpool_get(BufferPool *pool, int cls, int size) {
  if (!pool_class_fits(pool, cls, size)) return nullptr;
  void *block = pool->free_list[cls];
  if (block) {
    // A recycled block is not cleared; its first bytes still hold the old link.
    pool->free_list[cls] = next_of(block);
    return block;
  }
  return mem_alloc(block_bytes(pool->block_size[cls]));
}

void bufpool_put(BufferPool *pool, void **block, int cls, int size) {
  // On a mismatch *block is left as it is and still belongs to the caller.
  if (!block || !pool_class_fits(pool, cls, size) || !*block) return;
  set_next(*block, pool->free_list[cls]);
  pool->free_list[cls] = *block;
  *block = nullptr;
}

void bufpool_free(BufferPool **pool) {
  if (!pool || !*pool) return;
  for (int c = 0; c < kPoolClasses; c++) {
    void *block = (*pool)->free_list[c];
    while (block) {
      // The link lives inside the block, so it is read before the block is freed. Blocks still
      // handed out are on no list and are not reached here; return them first.
      void *next = next_of(block);
      mem_free_null(&block);
      block = next;
    }
  }
  mem_free(*pool);
}
