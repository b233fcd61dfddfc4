// Byte-level reading and writing of tree files: little-endian items on an
// open stream, with the first failure kept (ZLV_ERR_ERROR_WRITE_TRE_FILE on a short write,
// ZLV_ERR_TRE_TOO_SHORT on a short read or a count outside its range) so that a section can be
// written or read as a plain sequence of calls and checked once.  Arrays
// are read in chunks, so a damaged count never allocates more than the
// bytes the file really holds.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

struct TreeOut {
  FILE *f;
  int status;  // 0, or the first failure
};

struct TreeIn {
  FILE *f;
  int status;
};

void treeout_bytes(TreeOut *out, const void *data, size_t size);
void treeout_int(TreeOut *out, int32_t value);
void treeout_double(TreeOut *out, double value);

// Reads size bytes; false (status ZLV_ERR_TRE_TOO_SHORT) on a short read.
bool treein_bytes(TreeIn *in, void *data, size_t size);
int32_t treein_int(TreeIn *in);
double treein_double(TreeIn *in);
// A count in [lo, hi]; anything else marks the file damaged (ZLV_ERR_TRE_TOO_SHORT).
int32_t treein_count(TreeIn *in, int32_t lo, int32_t hi);
// A marker: 0 or 1.
bool treein_marker(TreeIn *in);
// count items of T read in chunks; empty on failure.
template <typename T>
std::vector<T> treein_array(TreeIn *in, int32_t count) {
  std::vector<T> items;
  constexpr size_t kChunk = 16384;
  size_t done = 0;
  while (in->status == 0 && done < static_cast<size_t>(count)) {
    const size_t n = std::min(kChunk, static_cast<size_t>(count) - done);
    items.resize(done + n);
    if (!treein_bytes(in, items.data() + done, n * sizeof(T))) items.clear();
    done += n;
  }
  return items;
}
