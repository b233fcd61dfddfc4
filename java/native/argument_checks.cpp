// Argument checks of the natives: the message and the status of a failure.
#include "argument_checks.h"

#include <cmath>
#include <cstdio>

#include "binding_status.h"
#include "native_peer.h"

namespace zolvajni {
namespace {

// Prints "<native>: <text>" on the error channel and signals status.
[[noreturn]] void refuse(NativePeer &peer, int status, const char *native, const char *text) {
  ZLVchannel results, warning, error, log;
  // The message is optional: if the channels cannot be fetched it is dropped, and the status below
  // is still thrown.
  if (ZLVgetchannels(peer.env, &results, &warning, &error, &log) == 0)
    ZLVmsg(error, "%s: %s\n", native, text);
  fail(status);
}

}  // namespace

// A null array passes here, so a native that must have the array calls require_array as well, as
// require_element in analysis_natives.cpp does.
void require_length(NativePeer &peer, const char *native, const char *what, jarray array,
                    long long needed) {
  // The null test has to come before GetArrayLength, which JNI does not allow on a null reference.
  if (!array || needed <= 0) return;
  long long length = peer.jenv->GetArrayLength(array);
  if (length >= needed) return;
  char text[160];
  // snprintf cuts the text at the buffer's size, so a long argument name shortens the message and
  // cannot overrun it.
  std::snprintf(text, sizeof text, "array '%s' holds %lld entries, %lld needed.", what, length,
                needed);
  refuse(peer, ZLV_ERR_BAD_ARGUMENT, native, text);
}

void require_array(NativePeer &peer, const char *native, const char *what, jarray array,
                   long long needed) {
  if (array || needed <= 0) return;
  char text[160];
  std::snprintf(text, sizeof text, "'%s' is null where %lld entries are needed.", what, needed);
  refuse(peer, ZLV_ERR_NULL_POINTER, native, text);
}

void require_count(NativePeer &peer, const char *native, const char *what, long long count) {
  if (count >= 0) return;
  char text[160];
  std::snprintf(text, sizeof text, "'%s' value %lld is negative.", what, count);
  refuse(peer, ZLV_ERR_BAD_ARGUMENT, native, text);
}

// Both ends are allowed. When high is below low, no value passes.
void require_range(NativePeer &peer, const char *native, const char *what, long long value,
                   long long low, long long high) {
  if (value >= low && value <= high) return;
  char text[160];
  std::snprintf(text, sizeof text, "'%s' value %lld is outside %lld..%lld.", what, value, low,
                high);
  refuse(peer, ZLV_ERR_INDEX_RANGE, native, text);
}

void require_column(NativePeer &peer, const char *native, const char *what, long long index) {
  // In a problem without columns the range becomes 0..-1, so index 0 is refused too.
  require_range(peer, native, what, index, 0, ZLVgetnumcols(peer.env, peer.lp) - 1LL);
}

void require_row(NativePeer &peer, const char *native, const char *what, long long index) {
  require_range(peer, native, what, index, 0, ZLVgetnumrows(peer.env, peer.lp) - 1LL);
}

void require_columns(NativePeer &peer, const char *native, const char *what, const int *indices,
                     int count) {
  int n = ZLVgetnumcols(peer.env, peer.lp);
  // The first bad index ends the loop by throwing; a count of zero or less reads nothing from
  // indices.
  for (int k = 0; k < count; ++k) require_range(peer, native, what, indices[k], 0, n - 1LL);
}

void require_rows(NativePeer &peer, const char *native, const char *what, const int *indices,
                  int count) {
  int m = ZLVgetnumrows(peer.env, peer.lp);
  for (int k = 0; k < count; ++k) require_range(peer, native, what, indices[k], 0, m - 1LL);
}

// Reads count + 1 entries, so begins needs one even for count 0. Each entry becomes the lower
// limit of the next: with nnz 5, {0, 3, 2} fails at the 2, which is tested against 3..5. Equal
// neighbours pass and stand for an empty row or set.
void require_begins(NativePeer &peer, const char *native, const int *begins, int count, int nnz) {
  int low = 0;
  for (int k = 0; k <= count; ++k) {
    require_range(peer, native, "begins", begins[k], low, nnz);
    low = begins[k];
  }
}

void require_column_type(NativePeer &peer, const char *native, char type) {
  if (type == 'C' || type == 'I' || type == 'B' || type == 'S' || type == 'N') return;
  char text[160];
  std::snprintf(text, sizeof text, "column type '%c' (%d) is none of C, I, B, S, N.",
                type >= 32 && type < 127 ? type : '?', type);
  refuse(peer, ZLV_ERR_ILLEGAL_CTYPE, native, text);
}

void require_number(NativePeer &peer, const char *native, const char *what, double value) {
  // Only NaN is refused; infinities pass.
  if (!std::isnan(value)) return;
  char text[160];
  std::snprintf(text, sizeof text, "'%s' is not a number.", what);
  refuse(peer, ZLV_ERR_BAD_ARGUMENT, native, text);
}

}  // namespace zolvajni
