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
  if (ZLVgetchannels(peer.env, &results, &warning, &error, &log) == 0)
    ZLVmsg(error, "%s: %s\n", native, text);
  fail(status);
}

}  // namespace

void require_length(NativePeer &peer, const char *native, const char *what, jarray array,
                    long long needed) {
  if (!array || needed <= 0) return;
  long long length = peer.jenv->GetArrayLength(array);
  if (length >= needed) return;
  char text[160];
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

void require_range(NativePeer &peer, const char *native, const char *what, long long value,
                   long long low, long long high) {
  if (value >= low && value <= high) return;
  char text[160];
  std::snprintf(text, sizeof text, "'%s' value %lld is outside %lld..%lld.", what, value, low,
                high);
  refuse(peer, ZLV_ERR_INDEX_RANGE, native, text);
}

void require_number(NativePeer &peer, const char *native, const char *what, double value) {
  if (!std::isnan(value)) return;
  char text[160];
  std::snprintf(text, sizeof text, "'%s' is not a number.", what);
  refuse(peer, ZLV_ERR_BAD_ARGUMENT, native, text);
}

}  // namespace zolvajni
