// Tree-file items: the byte writers and the checked readers.
#include "search/tree/tree_file_io.h"

#include "zolva.h"

void treeout_bytes(TreeOut *out, const void *data, size_t size) {
  // A zero size returns before data is used, so put_incumbent may pass a null cstat with count 0.
  if (out->status || size == 0) return;
  if (std::fwrite(data, 1, size, out->f) != size) out->status = ZLV_ERR_ERROR_WRITE_TRE_FILE;
}

void treeout_int(TreeOut *out, int32_t value) { treeout_bytes(out, &value, sizeof value); }
void treeout_double(TreeOut *out, double value) { treeout_bytes(out, &value, sizeof value); }

bool treein_bytes(TreeIn *in, void *data, size_t size) {
  if (in->status) return false;
  if (size && std::fread(data, 1, size, in->f) != size) in->status = ZLV_ERR_TRE_TOO_SHORT;
  return in->status == 0;
}

int32_t treein_int(TreeIn *in) {
  int32_t value = 0;
  // A short read may leave some bytes in value, so failure yields 0 instead.
  return treein_bytes(in, &value, sizeof value) ? value : 0;
}

double treein_double(TreeIn *in) {
  double value = 0.0;
  return treein_bytes(in, &value, sizeof value) ? value : 0.0;
}

// Failure returns lo, so a caller with lo 0 goes on with an empty array. Equal limits demand one
// exact value, as with the row count m.
int32_t treein_count(TreeIn *in, int32_t lo, int32_t hi) {
  const int32_t value = treein_int(in);
  if (in->status) return lo;
  if (value < lo || value > hi) {
    in->status = ZLV_ERR_TRE_TOO_SHORT;
    return lo;
  }
  return value;
}

// A marker of 2 sets the status and reads as absent.
bool treein_marker(TreeIn *in) { return treein_count(in, 0, 1) == 1; }
