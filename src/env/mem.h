// The library's one allocator: 16-byte aligned blocks whose alignment offset
// sits in the byte just before the block.  Blocks from mem_alloc must only be
// released with mem_free_null or resized with mem_realloc.
#pragma once
#include <cstddef>

void *mem_alloc(size_t size);
// count * size bytes, zeroed; null when the product overflows or memory runs out.
void *mem_calloc(size_t count, size_t size);
// Null block gives null (no allocation).  On failure the old block stays valid.
void *mem_realloc(void *block, size_t size);
// Frees *ptr (when non-null) and clears the variable.
void mem_free_null(void *ptr_address);

// Typed conveniences over the allocator.
template <typename T>
inline T *mem_alloc_n(size_t n) { return static_cast<T *>(mem_alloc(n ? n * sizeof(T) : 1)); }
template <typename T>
inline T *mem_calloc_n(size_t n) { return static_cast<T *>(mem_calloc(n ? n : 1, sizeof(T))); }
template <typename T>
inline T *mem_realloc_n(T *block, size_t n) {
  return static_cast<T *>(mem_realloc(block, n ? n * sizeof(T) : 1));
}
// Resizes *block to n elements, allocating it when absent; false when memory
// runs out (the old block stays).
template <typename T>
inline bool mem_grow_n(T **block, size_t n) {
  T *p = *block ? mem_realloc_n(*block, n) : mem_alloc_n<T>(n);
  if (!p) return false;
  *block = p;
  return true;
}
template <typename T>
inline void mem_free(T *&ptr) { mem_free_null(&ptr); }
