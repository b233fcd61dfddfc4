// Error texts, the per-environment index over the error table, and the error
// report that ends every exported function.
#include "env/error.h"

#include <cstdio>
#include <cstring>

#include "env/channel.h"
#include "env/param.h"

namespace {

// Both probe values come from the code; the step is 1 to 477, never a
// multiple of the prime slot count, so a probe sequence visits every slot.
int probe_start(int code) { return code % kErrorIndexSlots; }
int probe_step(int code) { return 477 - code % 477; }

// Position of the code by a linear scan of the table, or -1.
int error_table_scan(int code) {
  for (int p = 0; kErrorTable[p].code != 0; ++p) {
    if (kErrorTable[p].code == code) return p;
  }
  return -1;
}

// Statuses of presolve that are printed only while presolve diagnostics are on.
bool is_presolve_verdict(int code) {
  return code == ZLV_ERR_PRESOLVE_INF_OR_UNBD || code == ZLV_ERR_PRESOLVE_INFEASIBLE ||
         code == ZLV_ERR_PRESOLVE_UNBOUNDED;
}

}  // namespace

void error_index_build(int32_t *index) {
  for (int k = 0; k < kErrorIndexSlots; ++k) index[k] = -1;
  for (int p = 0; kErrorTable[p].code != 0; ++p) {
    const int code = kErrorTable[p].code;
    const int step = probe_step(code);
    int slot = probe_start(code);
    while (index[slot] != -1) slot = (slot + step) % kErrorIndexSlots;
    index[slot] = p;
  }
}

int error_index_find(int code, const int32_t *index) {
  if (code < 1) return -1;  // table codes are positive
  const int step = probe_step(code);
  int slot = probe_start(code);
  // A full sequence visits every slot once; the bound also stops the search
  // in an index that was never built.
  for (int probes = 0; probes < kErrorIndexSlots; ++probes) {
    const int p = index[slot];
    if (p < 0) return -1;
    if (kErrorTable[p].code == code) return p;
    slot = (slot + step) % kErrorIndexSlots;
  }
  return -1;
}

extern "C" ZLV_EXPORT char *ZLVgeterrorstring(ZLVenv env, int code, char *buffer) {
  if (code < 1 || code > 99999 || buffer == nullptr) return nullptr;
  const int prefix = std::sprintf(buffer, "ZOLVA Error %5d: ", code);
  const int p =
      env_is_valid(env) ? error_index_find(code, env->error_index) : error_table_scan(code);
  const char *text = p >= 0 ? kErrorTable[p].text : "Unknown error code";
  char *end = buffer + prefix;
  const size_t length = std::strlen(text);
  std::memcpy(end, text, length);
  std::memcpy(end + length, ".\n", 3);
  return p >= 0 ? buffer : nullptr;
}

void error_report(Environment *env, int *status) {
  if (*status <= 0) {
    *status = -*status;
    return;
  }
  if (!env_is_valid(env)) return;
  const int code = *status;
  if (is_presolve_verdict(code) && env->general->presolve_diagnostics == 0) return;
  char text[1024];
  if (ZLVgeterrorstring(env, code, text)) {
    // The text goes out as it stands: conversions in it stay unfilled.
    ZLVmsg(env->error_channel, "%s", text);
  } else {
    ZLVmsg(env->error_channel, "ZOLVA Error %5d:  Unknown error code.\n", code);
  }
}

char *error_format(Environment *env, int code) {
  char *buffer = env->message_buffer;
  if (!ZLVgeterrorstring(env, code, buffer)) {
    std::snprintf(buffer, sizeof env->message_buffer, "Unknown error code %d.\n", code);
  }
  return buffer;
}
