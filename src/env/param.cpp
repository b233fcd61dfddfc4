// The parameter mechanism: the set, get and info cores of the general group
// and the exported functions that offer a number to the five groups.
#include "env/param.h"

#include <cstring>

#include "barrier/barrier_param.h"
#include "barrier/qp_param.h"
#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "mip/mip_param.h"
#include "network/net_param.h"

namespace {

// Numbers outside this range are refused before any group is asked.
constexpr int kLowestParam = 1001;
constexpr int kHighestParam = 5999;

// Range the setter accepts for the dual pricing rule (its stored maximum is 4).
constexpr int kDualPricingSetMax = 5;

// Copies a text slot (at most kParamStrLen characters with its zero).
void copy_text_slot(char *out, const char *slot) {
  size_t n = strnlen(slot, kParamStrLen - 1);
  std::memcpy(out, slot, n);
  out[n] = '\0';
}

// Offers the number to each group in turn; the first answer other than 1013
// decides.
template <typename Fn, size_t N, typename... Args>
int offer(const Fn (&groups)[N], Args... args) {
  for (Fn fn : groups) {
    int status = fn(args...);
    if (status != ZLV_ERR_BAD_PARAM_NUMBER) return status;
  }
  return ZLV_ERR_BAD_PARAM_NUMBER;
}

bool number_in_range(int number) { return number >= kLowestParam && number <= kHighestParam; }

using SetIntFn = int (*)(Environment *, int, int);
using SetDblFn = int (*)(Environment *, int, double);
using SetStrFn = int (*)(Environment *, int, const char *);
using GetIntFn = int (*)(Environment *, int, int *);
using GetDblFn = int (*)(Environment *, int, double *);
using GetStrFn = int (*)(Environment *, int, char *);
using InfoIntFn = int (*)(Environment *, int, int *, int *, int *);
using InfoDblFn = int (*)(Environment *, int, double *, double *, double *);

// Groups in the order they are asked: general, barrier, MIP, network, QP
// (the network group has no text parameters).
constexpr SetIntFn kSetInt[] = {param_set_int, barrier_param_set_int, mip_set_int_param,
                                net_set_int_param, qp_param_set_int};
constexpr SetDblFn kSetDbl[] = {param_set_dbl, barrier_param_set_dbl, mip_set_dbl_param,
                                net_set_dbl_param, qp_param_set_dbl};
constexpr SetStrFn kSetStr[] = {param_set_str, barrier_param_set_str, mip_set_str_param,
                                qp_param_set_str};
constexpr GetIntFn kGetInt[] = {param_get_int, barrier_param_get_int, mip_get_int_param,
                                net_get_int_param, qp_param_get_int};
constexpr GetDblFn kGetDbl[] = {param_get_dbl, barrier_param_get_dbl, mip_get_dbl_param,
                                net_get_dbl_param, qp_param_get_dbl};
constexpr GetStrFn kGetStr[] = {param_get_str, barrier_param_get_str, mip_get_str_param,
                                qp_param_get_str};
constexpr InfoIntFn kInfoInt[] = {param_info_int, barrier_param_info_int, mip_info_int_param,
                                  net_info_int_param, qp_param_info_int};
constexpr InfoDblFn kInfoDbl[] = {param_info_dbl, barrier_param_info_dbl, mip_info_dbl_param,
                                  net_info_dbl_param, qp_param_info_dbl};
constexpr GetStrFn kInfoStr[] = {param_info_str, barrier_param_info_str, mip_info_str_param,
                                 qp_param_info_str};

// Display of successful changes, read after the change.
bool display_changes(const Environment *env) { return env->general->param_display != 0; }

}  // namespace

int param_set_int(Environment *env, int number, int value) {
  int32_t *cur, *min, *max;
  if (param_lookup_int(env, number, &cur, nullptr, &min, &max) != 0)
    return ZLV_ERR_BAD_PARAM_NUMBER;
  if (number == ZLV_PARAM_DUAL_PRICING) {
    if (value < 0) return ZLV_ERR_PARAM_TOO_SMALL;
    if (value > kDualPricingSetMax) return ZLV_ERR_PARAM_TOO_BIG;
  } else {
    if (value < *min) return ZLV_ERR_PARAM_TOO_SMALL;
    if (value > *max) return ZLV_ERR_PARAM_TOO_BIG;
  }
  if (number == ZLV_PARAM_SCREEN_OUTPUT) channel_set_screen_output(env, value);
  *cur = value;
  return 0;
}

int param_set_dbl(Environment *env, int number, double value) {
  double *cur, *min, *max;
  if (param_lookup_dbl(env, number, &cur, nullptr, &min, &max) != 0)
    return ZLV_ERR_BAD_PARAM_NUMBER;
  if (*min != *max) {
    if (!(value >= *min)) return ZLV_ERR_PARAM_TOO_SMALL;  // NaN included
    if (value > *max) return ZLV_ERR_PARAM_TOO_BIG;
  }
  *cur = value;
  return 0;
}

int param_set_str(Environment *env, int number, const char *text) {
  char *cur;
  if (param_lookup_str(env, number, &cur, nullptr) != 0) return ZLV_ERR_BAD_PARAM_NUMBER;
  if (!text) return ZLV_ERR_NULL_POINTER;
  size_t n = strnlen(text, kParamStrLen);
  if (n >= static_cast<size_t>(kParamStrLen)) return ZLV_ERR_STR_PARAM_TOO_LONG;
  std::memcpy(cur, text, n + 1);
  return 0;
}

int param_get_int(Environment *env, int number, int *out) {
  int32_t *cur;
  if (param_lookup_int(env, number, &cur, nullptr, nullptr, nullptr) != 0)
    return ZLV_ERR_BAD_PARAM_NUMBER;
  if (out) *out = *cur;
  return 0;
}

int param_get_dbl(Environment *env, int number, double *out) {
  double *cur;
  if (param_lookup_dbl(env, number, &cur, nullptr, nullptr, nullptr) != 0)
    return ZLV_ERR_BAD_PARAM_NUMBER;
  if (out) *out = *cur;
  return 0;
}

int param_get_str(Environment *env, int number, char *out) {
  char *cur;
  if (param_lookup_str(env, number, &cur, nullptr) != 0) return ZLV_ERR_BAD_PARAM_NUMBER;
  if (out) copy_text_slot(out, cur);
  return 0;
}

int param_info_int(Environment *env, int number, int *def, int *min, int *max) {
  int32_t *d, *lo, *hi;
  if (param_lookup_int(env, number, nullptr, &d, &lo, &hi) != 0)
    return ZLV_ERR_BAD_PARAM_NUMBER;
  if (def) *def = *d;
  if (min) *min = *lo;
  if (max) *max = *hi;
  return 0;
}

int param_info_dbl(Environment *env, int number, double *def, double *min, double *max) {
  double *d, *lo, *hi;
  if (param_lookup_dbl(env, number, nullptr, &d, &lo, &hi) != 0)
    return ZLV_ERR_BAD_PARAM_NUMBER;
  if (def) *def = *d;
  if (min) *min = *lo;
  if (max) *max = *hi;
  return 0;
}

int param_info_str(Environment *env, int number, char *def) {
  char *d;
  if (param_lookup_str(env, number, nullptr, &d) != 0) return ZLV_ERR_BAD_PARAM_NUMBER;
  if (def) copy_text_slot(def, d);
  return 0;
}

extern "C" {

ZLV_EXPORT int ZLVsetintparam(ZLVenv env, int number, int value) {
  int status = ZLV_ERR_NO_ENVIRONMENT;
  if (env_is_valid(env)) {
    status = number_in_range(number) ? offer(kSetInt, env, number, value)
                                     : ZLV_ERR_BAD_PARAM_NUMBER;
    if (status == 0 && display_changes(env))
      ZLVmsg(env->results_channel, "Parameter %d set to %d.\n", number, value);
  }
  return error_return(env, status);
}

ZLV_EXPORT int ZLVsetdblparam(ZLVenv env, int number, double value) {
  int status = ZLV_ERR_NO_ENVIRONMENT;
  if (env_is_valid(env)) {
    status = number_in_range(number) ? offer(kSetDbl, env, number, value)
                                     : ZLV_ERR_BAD_PARAM_NUMBER;
    if (status == 0 && display_changes(env))
      ZLVmsg(env->results_channel, "Parameter %d set to %g.\n", number, value);
  }
  return error_return(env, status);
}

ZLV_EXPORT int ZLVsetstrparam(ZLVenv env, int number, const char *text) {
  int status = ZLV_ERR_NO_ENVIRONMENT;
  if (env_is_valid(env)) {
    status = number_in_range(number) ? offer(kSetStr, env, number, text)
                                     : ZLV_ERR_BAD_PARAM_NUMBER;
    if (status == 0 && display_changes(env))
      ZLVmsg(env->results_channel, "Parameter %d set to \"%s\".\n", number, text);
  }
  return error_return(env, status);
}

ZLV_EXPORT int ZLVgetintparam(ZLVenv env, int number, int *value) {
  int status = ZLV_ERR_NO_ENVIRONMENT;
  if (env_is_valid(env)) {
    if (!value) status = ZLV_ERR_NULL_POINTER;
    else if (!number_in_range(number)) status = ZLV_ERR_BAD_PARAM_NUMBER;
    else status = offer(kGetInt, env, number, value);
  }
  return error_return(env, status);
}

ZLV_EXPORT int ZLVgetdblparam(ZLVenv env, int number, double *value) {
  int status = ZLV_ERR_NO_ENVIRONMENT;
  if (env_is_valid(env)) {
    if (!value) status = ZLV_ERR_NULL_POINTER;
    else if (!number_in_range(number)) status = ZLV_ERR_BAD_PARAM_NUMBER;
    else status = offer(kGetDbl, env, number, value);
  }
  return error_return(env, status);
}

ZLV_EXPORT int ZLVgetstrparam(ZLVenv env, int number, char *buffer) {
  int status = ZLV_ERR_NO_ENVIRONMENT;
  if (env_is_valid(env)) {
    if (!buffer) status = ZLV_ERR_NULL_POINTER;
    else if (!number_in_range(number)) status = ZLV_ERR_BAD_PARAM_NUMBER;
    else status = offer(kGetStr, env, number, buffer);
  }
  return error_return(env, status);
}

ZLV_EXPORT int ZLVinfointparam(ZLVenv env, int number, int *def, int *min, int *max) {
  int status = ZLV_ERR_NO_ENVIRONMENT;
  if (env_is_valid(env)) {
    status = number_in_range(number) ? offer(kInfoInt, env, number, def, min, max)
                                     : ZLV_ERR_BAD_PARAM_NUMBER;
  }
  return error_return(env, status);
}

ZLV_EXPORT int ZLVinfodblparam(ZLVenv env, int number, double *def, double *min, double *max) {
  int status = ZLV_ERR_NO_ENVIRONMENT;
  if (env_is_valid(env)) {
    status = number_in_range(number) ? offer(kInfoDbl, env, number, def, min, max)
                                     : ZLV_ERR_BAD_PARAM_NUMBER;
  }
  return error_return(env, status);
}

ZLV_EXPORT int ZLVinfostrparam(ZLVenv env, int number, char *def) {
  int status = ZLV_ERR_NO_ENVIRONMENT;
  if (env_is_valid(env)) {
    status = number_in_range(number) ? offer(kInfoStr, env, number, def)
                                     : ZLV_ERR_BAD_PARAM_NUMBER;
  }
  return error_return(env, status);
}

// Resets every group from its default copy; nothing is printed.  Whole
// records are copied, so the registered callbacks are cleared too; only the
// log file survives, and the channels are left as they are.
ZLV_EXPORT int ZLVsetdefaults(ZLVenv env) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  param_general_reset(env);
  barrier_param_reset(env);
  mip_param_reset(env);
  net_param_reset(env);
  qp_param_reset(env);
  return 0;
}

}  // extern "C"
