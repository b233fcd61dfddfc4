// SparseBuffer: a growable list of (index, value) pairs with a caller-owned
// position map (map[index] = position, or -1), so that the entry of an index
// is found, changed, moved or removed in constant time.  A map entry is
// trusted only when it lies below the length and the entry there carries the
// index.  Deleting moves the last entry into the hole and advances the change
// counter, which users clear and test to learn that entries were removed.
//
// BufferPool: scratch arrays of three fixed size classes (n doubles, n ints,
// n ints) recycled through intrusive free lists; one pool per search
// settings record, so no locks.
#pragma once
#include <cstdint>

struct Problem;

struct SparseBuffer {
  int32_t changes;
  int32_t capacity;
  int32_t length;
  int32_t *indices;
  double *values;
  int32_t *map;  // the caller's, indexed by index; never allocated or freed here
};

constexpr int kSbufFirstCapacity = 32;

inline void sbuf_init(SparseBuffer *b) {
  b->changes = 0;
  b->capacity = 0;
  b->length = 0;
  b->indices = nullptr;
  b->values = nullptr;
  b->map = nullptr;
}
// Empties the buffer (a stale map entry is never matched by sbuf_find); the
// change counter counts every entry dropped.
inline void sbuf_clear(SparseBuffer *b) {
  b->changes += b->length;
  b->length = 0;
}
// Attaches the caller's map and sets its n entries to -1.
void sbuf_attach_map(SparseBuffer *b, int n, int32_t *map);
void sbuf_free(SparseBuffer *b);
int sbuf_grow(SparseBuffer *b);
inline int sbuf_find(const SparseBuffer *b, int index) {
  if (index < 0) return -1;
  const int p = b->map[index];
  return (p >= 0 && p < b->length && b->indices[p] == index) ? p : -1;
}
int sbuf_set(SparseBuffer *b, int index, double value);
void sbuf_delete_at(SparseBuffer *b, int pos);
void sbuf_delete_index(SparseBuffer *b, int index);
void sbuf_swap(SparseBuffer *b, int p, int q);
void sbuf_subtract_from(const SparseBuffer *b, double *y);
void sbuf_scatter_mapped(const SparseBuffer *b, double *y, const int *translate);
double sbuf_dot_dense(const SparseBuffer *b, const double *y, int limit);
double sbuf_dot_by_sign(const SparseBuffer *b, const int *translate, int limit,
                        const double *y_pos, const double *y_neg);
// status codes: 0 at lower bound, 1 basic, 2 at upper bound, 3 free or superbasic.
double sbuf_sum_by_status(const SparseBuffer *b, const int *translate, const int *status,
                          int limit);
double sbuf_dot_by_status(const SparseBuffer *b, const int *translate, const int *status,
                          int limit, const double *y_low, const double *y_up);
// Position of the unmarked entry with the largest abs(y[index]) above the
// threshold (first of equal maxima), or -1.
int sbuf_pick_max_abs(const SparseBuffer *b, const double *y, const int *marks,
                      double threshold);
int sbuf_pick_max_violation(const SparseBuffer *b, const double *x, const double *upper,
                            const double *lower, const int *marks, double threshold);

// ---- BufferPool --------------------------------------------------------

constexpr int kPoolClasses = 3;

struct BufferPool {
  void *owner;  // stored with the pool, never read by it
  int32_t n;
  void *free_list[kPoolClasses];
  int32_t block_size[kPoolClasses];  // 8n, 4n, 4n bytes; 4 where that would be 0
};

// Makes the pool in *pool (the slot of the search settings).  ZLV_ERR_NO_MEMORY on failure.
int bufpool_create(BufferPool **pool, void *owner, int n);
// A block of the class when max(size, 4) is exactly its block size, else null.
void *bufpool_get(BufferPool *pool, int cls, int size);
// Takes the block back (and clears *block) when class and size match.
void bufpool_put(BufferPool *pool, void **block, int cls, int size);
void bufpool_free(BufferPool **pool);
