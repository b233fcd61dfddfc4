/*
 * Hands out aligned blocks on top of malloc, realloc and free. Each request is padded by 16 bytes;
 * mem_place steps up to a 16-byte boundary and stores the step just below the block. mem_raw reads
 * that byte to recover the pointer that realloc and free must be given.
 */
#include "env/mem.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "zolva.h"

namespace {

constexpr size_t kAlign = 16;

// Moves the runtime block R to the aligned address and records the distance.
unsigned char *mem_place(unsigned char *raw) {
  // A raw address ending in 8 gives a step of 8; an aligned one gives 16, not 0, which leaves room
  // for the byte at block[-1].
  size_t dist = kAlign - (reinterpret_cast<uintptr_t>(raw) % kAlign);  // 1..16
  unsigned char *block = raw + dist;
  block[-1] = static_cast<unsigned char>(dist);
  return block;
}

unsigned char *mem_raw(void *block) {
  unsigned char *a = static_cast<unsigned char *>(block);
  return a - a[-1];
}

}  // namespace

void *mem_alloc(size_t size) {
  if (size > std::numeric_limits<size_t>::max() - kAlign) return nullptr;
  auto *raw = static_cast<unsigned char *>(std::malloc(size + kAlign));
  return raw ? mem_place(raw) : nullptr;
}

void *mem_calloc(size_t count, size_t size) {
  if (size != 0 && count > std::numeric_limits<size_t>::max() / size) return nullptr;
  size_t bytes = count * size;
  void *block = mem_alloc(bytes);
  if (block) std::memset(block, 0, bytes);
  return block;
}

void *mem_realloc(void *block, size_t size) {
  if (!block) return nullptr;
  if (size > std::numeric_limits<size_t>::max() - kAlign) return nullptr;
  unsigned char *old_block = static_cast<unsigned char *>(block);
  size_t old_dist = old_block[-1];
  auto *raw = static_cast<unsigned char *>(std::realloc(mem_raw(block), size + kAlign));
  if (!raw) return nullptr;
  size_t dist = kAlign - (reinterpret_cast<uintptr_t>(raw) % kAlign);
  // realloc keeps the contents relative to raw, so they must slide when the step differs. The step
  // is stored afterwards: going from 8 to 16, raw[15] holds contents until the move.
  if (dist != old_dist) std::memmove(raw + dist, raw + old_dist, size);
  raw[dist - 1] = static_cast<unsigned char>(dist);
  return raw + dist;
}

void mem_free_null(void *ptr_address) {
  if (!ptr_address) return;
  void **slot = static_cast<void **>(ptr_address);
  if (*slot) {
    std::free(mem_raw(*slot));
    *slot = nullptr;
  }
}

extern "C" {

ZLV_EXPORT void *ZLVmalloc(size_t size) { return mem_alloc(size ? size : 1); }

ZLV_EXPORT void *ZLVrealloc(void *block, size_t size) {
  return mem_realloc(block, size ? size : 1);
}

ZLV_EXPORT void ZLVfree(void *block) { mem_free_null(&block); }

}  // extern "C"
