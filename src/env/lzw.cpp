// Decoder of the older ".Z" compressed format (LZW with codes of 9 up to 16
// bits), for compressed files that are not gzip.
//
// The file: the bytes 0x1f 0x9d, a flag byte (bits 0-4 the largest code
// size, bit 7 block mode: code 256 clears the table), then the codes, least
// significant bit first.  Codes start 9 bits wide and grow by one bit each
// time the table outgrows the current width.  The codes of one width are
// written in groups of eight (a group is `width` bytes): when the width
// changes, and after a clear code, the rest of the current group is padding
// and is skipped.  The format has no end marker and no check: fewer bits
// than one code at the end are ignored.
//
// The decoder keeps the table as (prefix code, last byte) pairs and spells an
// entry out backwards on a stack, as the format was meant to be read.
#include "env/lzw.h"

#include <cstring>

#include "env/mem.h"

namespace {

constexpr unsigned char kMagic0 = 0x1f;
constexpr unsigned char kMagic1 = 0x9d;
constexpr size_t kHeaderSize = 3;
constexpr unsigned kMaxBitsMask = 0x1f;
constexpr unsigned kBlockModeFlag = 0x80;
constexpr int kInitBits = 9;
constexpr int kMaxBits = 16;
constexpr unsigned kClear = 256;
constexpr unsigned kFirstFree = 257;  // first table entry in block mode
constexpr size_t kMinOutput = size_t{1} << 16;

struct Output {
  unsigned char *data = nullptr;
  size_t size = 0;
  size_t capacity = 0;

  bool append(const unsigned char *bytes, size_t n) {
    if (size + n > capacity) {
      size_t grown = capacity < kMinOutput ? kMinOutput : 2 * capacity;
      while (grown < size + n) grown *= 2;
      auto *p = static_cast<unsigned char *>(data ? mem_realloc(data, grown) : mem_alloc(grown));
      if (!p) return false;
      data = p;
      capacity = grown;
    }
    std::memcpy(data + size, bytes, n);
    size += n;
    return true;
  }
};

// Bit position after skipping the rest of the group of eight codes of
// `bits` bits that began at `mark`.
size_t group_end(size_t position, size_t mark, int bits) {
  const size_t group = static_cast<size_t>(bits) * 8;
  const size_t used = position - mark;
  return mark + (used + group - 1) / group * group;
}

}  // namespace

int lzw_is_compressed(const unsigned char *in, size_t n) {
  return n >= 2 && in[0] == kMagic0 && in[1] == kMagic1;
}

int lzw_decode(const unsigned char *in, size_t n, unsigned char **out, size_t *out_size,
               const char **why) {
  *out = nullptr;
  *out_size = 0;
  if (n < kHeaderSize || !lzw_is_compressed(in, n)) {
    *why = "not in compress (.Z) format";
    return -1;
  }
  const int max_bits = static_cast<int>(in[2] & kMaxBitsMask);
  const bool block_mode = (in[2] & kBlockModeFlag) != 0;
  if (max_bits < kInitBits || max_bits > kMaxBits) {
    *why = "compressed data use an unsupported code size";
    return -1;
  }
  const unsigned max_max_code = 1u << max_bits;
  const unsigned char *codes = in + kHeaderSize;
  const size_t total_bits = (n - kHeaderSize) * 8;

  auto *prefix = static_cast<unsigned short *>(mem_alloc(sizeof(unsigned short) << kMaxBits));
  auto *suffix = static_cast<unsigned char *>(mem_alloc(size_t{1} << kMaxBits));
  // The longest string is one byte per table entry, plus one.
  auto *stack = static_cast<unsigned char *>(mem_alloc((size_t{1} << kMaxBits) + 1));
  Output result;
  const char *failure = nullptr;
  if (!prefix || !suffix || !stack) failure = "out of memory";
  for (unsigned c = 0; !failure && c < 256; ++c) suffix[c] = static_cast<unsigned char>(c);

  int bits = kInitBits;
  unsigned max_code = bits == max_bits ? max_max_code : (1u << bits) - 1;
  unsigned free_entry = block_mode ? kFirstFree : 256;
  size_t position = 0;
  size_t mark = 0;
  long old_code = -1;
  unsigned char last_byte = 0;
  while (!failure) {
    if (free_entry > max_code && bits < max_bits) {
      // The table outgrew the width: skip the group's padding, widen.
      position = group_end(position, mark, bits);
      mark = position;
      ++bits;
      max_code = bits == max_bits ? max_max_code : (1u << bits) - 1;
    }
    if (position + static_cast<size_t>(bits) > total_bits) break;
    // The code: `bits` bits from `position`, least significant first.
    unsigned long window = 0;
    const size_t byte = position / 8;
    for (size_t k = 0; k < 3 && byte + k < n - kHeaderSize; ++k)
      window |= static_cast<unsigned long>(codes[byte + k]) << (8 * k);
    const unsigned code = static_cast<unsigned>(window >> (position % 8)) & ((1u << bits) - 1);
    position += static_cast<size_t>(bits);

    if (old_code < 0) {
      if (code >= 256) {
        failure = "compressed data are corrupt (bad first code)";
        break;
      }
      last_byte = static_cast<unsigned char>(code);
      old_code = code;
      if (!result.append(&last_byte, 1)) failure = "out of memory";
      continue;
    }
    if (code == kClear && block_mode) {
      // A fresh table; the entry made by the next code is a dummy at 256.
      free_entry = kFirstFree - 1;
      position = group_end(position, mark, bits);
      mark = position;
      bits = kInitBits;
      max_code = bits == max_bits ? max_max_code : (1u << bits) - 1;
      continue;
    }
    unsigned entry = code;
    size_t depth = 0;
    if (entry >= free_entry) {
      // The entry being defined by this very code: old string + its first byte.
      if (entry > free_entry) {
        failure = "compressed data are corrupt (code out of range)";
        break;
      }
      stack[depth++] = last_byte;
      entry = static_cast<unsigned>(old_code);
    }
    while (entry >= 256) {
      stack[depth++] = suffix[entry];
      entry = prefix[entry];
    }
    last_byte = suffix[entry];
    stack[depth++] = last_byte;
    // The stack holds the string backwards.
    for (size_t a = 0, b = depth - 1; a < b; ++a, --b) {
      const unsigned char t = stack[a];
      stack[a] = stack[b];
      stack[b] = t;
    }
    if (!result.append(stack, depth)) {
      failure = "out of memory";
      break;
    }
    if (free_entry < max_max_code) {
      prefix[free_entry] = static_cast<unsigned short>(old_code);
      suffix[free_entry] = last_byte;
      ++free_entry;
    }
    old_code = code;
  }
  mem_free_null(&prefix);
  mem_free_null(&suffix);
  mem_free_null(&stack);
  if (failure) {
    mem_free_null(&result.data);
    *why = failure;
    return -1;
  }
  *out = result.data;
  *out_size = result.size;
  return 0;
}
