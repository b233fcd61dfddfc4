// The parameter mechanism: the set, get and info cores of the general group
// and the exported functions that offer a number to the five groups.
#include "env/param.h"

#include <cstring>

#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "env/param_group.h"
#include "env/run_options.h"

namespace {

// Numbers outside this range are refused before any group is asked.
constexpr int kLowestParam = 1001;
constexpr int kHighestParam = 5999;

// Range the setter accepts for the dual pricing rule (its stored maximum is 4).
constexpr int kDualPricingSetMax = 5;

// Copies a text slot (at most kParamStrLen characters with its zero).
void copy_text_slot(char *out, const char *slot) {
  // The scan stops after 511 characters, so a slot is never read past its 512 bytes, and the zero
  // added at out[n] lands at index 511 at the latest. The destination therefore needs room for
  // kParamStrLen bytes.
  size_t n = strnlen(slot, kParamStrLen - 1);
  std::memcpy(out, slot, n);
  out[n] = '\0';
}

// Offers the number to each registered group in turn, in rank order, through
// the operation op of the group (groups without it are skipped); the first
// answer other than ZLV_ERR_BAD_PARAM_NUMBER decides.
template <typename Fn, typename... Args>
int offer(Fn ParamGroup::*op, Args... args) {
  // Each group gets the same arguments, so an output pointer is shared by all groups tried until
  // one answers. Ranks with nothing registered are passed over.
  for (int rank = 0; rank < kParamGroupCount; ++rank) {
    const ParamGroup *group = param_group_at(rank);
    if (!group || !(group->*op)) continue;
    int status = (group->*op)(args...);
    // A range error such as ZLV_ERR_PARAM_TOO_SMALL also ends the search, because the group that
    // reports it owns the number. A group holding the number in another type must answer
    // ZLV_ERR_BAD_PARAM_NUMBER, as the general group does, so that the search goes on.
    if (status != ZLV_ERR_BAD_PARAM_NUMBER) return status;
  }
  return ZLV_ERR_BAD_PARAM_NUMBER;
}

bool number_in_range(int number) { return number >= kLowestParam && number <= kHighestParam; }

// Display of successful changes, read after the change.
bool display_changes(const Environment *env) { return env->general->param_display != 0; }

}  // namespace

// The value is tested before anything changes, so a refused value leaves both the slot and the
// screen channel as they were.
int param_set_int(Environment *env, int number, int value) {
  int32_t *cur, *min, *max;
  if (param_lookup_int(env, number, &cur, nullptr, &min, &max) != 0)
    return ZLV_ERR_BAD_PARAM_NUMBER;
  // This parameter is tested against fixed bounds instead of its stored ones: 5 is accepted and 6
  // gives ZLV_ERR_PARAM_TOO_BIG, while param_info_int still reports the stored maximum of 4.
  if (number == ZLV_PARAM_DUAL_PRICING) {
    if (value < 0) return ZLV_ERR_PARAM_TOO_SMALL;
    if (value > kDualPricingSetMax) return ZLV_ERR_PARAM_TOO_BIG;
  } else {
    if (value < *min) return ZLV_ERR_PARAM_TOO_SMALL;
    if (value > *max) return ZLV_ERR_PARAM_TOO_BIG;
  }
  // Screen output is the one integer here whose change must also reach the channels; for the
  // others, storing the value is enough.
  if (number == ZLV_PARAM_SCREEN_OUTPUT) channel_set_screen_output(env, value);
  *cur = value;
  return 0;
}

int param_set_dbl(Environment *env, int number, double value) {
  double *cur, *min, *max;
  if (param_lookup_dbl(env, number, &cur, nullptr, &min, &max) != 0)
    return ZLV_ERR_BAD_PARAM_NUMBER;
  // Equal bounds switch the range test off. The objective limits are stored with 0 and 0, so a
  // value such as -1e75 goes straight into the slot.
  if (*min != *max) {
    // Every comparison with NaN is false, so the negated form catches it here; written as value <
    // *min, the test would let NaN through to the slot.
    if (!(value >= *min)) return ZLV_ERR_PARAM_TOO_SMALL;  // NaN included
    if (value > *max) return ZLV_ERR_PARAM_TOO_BIG;
  }
  *cur = value;
  return 0;
}

int param_set_str(Environment *env, int number, const char *text) {
  char *cur;
  if (param_lookup_str(env, number, &cur, nullptr) != 0) return ZLV_ERR_BAD_PARAM_NUMBER;
  // The null test comes after the lookup on purpose of order: offer moves on to the next group
  // only on ZLV_ERR_BAD_PARAM_NUMBER, so testing first would end the search in a group that does
  // not hold the number.
  if (!text) return ZLV_ERR_NULL_POINTER;
  // At most 512 characters are read. A result of 512 means no zero was found in that span, so the
  // longest text accepted has 511 characters, and n + 1 then copies its zero as well.
  size_t n = strnlen(text, kParamStrLen);
  if (n >= static_cast<size_t>(kParamStrLen)) return ZLV_ERR_STR_PARAM_TOO_LONG;
  std::memcpy(cur, text, n + 1);
  return 0;
}

// A null out turns the call into a plain test of whether the group holds the number as an integer.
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
  // The caller's buffer must hold kParamStrLen bytes, since no length is passed along.
  if (out) copy_text_slot(out, cur);
  return 0;
}

// Only the reference copies are read, so the answer does not depend on what has been set. Each
// null output is skipped, which lets a caller ask for a single bound.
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

namespace {

// The environment with the records of a run in place of its current ones, for
// the groups' own lookups: what the readers of that run see.  Lives for one
// call of op only.
template <typename Op>
auto in_run(const Environment *env, const RunOptions *run, Op op) {
  // Without a run, op works on the environment itself, so a setter passed as op then writes its
  // current records. The cast is needed because the group operations take a non-const environment.
  if (!run) return op(const_cast<Environment *>(env));
  // The copy is shallow: the default, minimum and maximum records are still those of env, so range
  // tests in a run use the same bounds.
  Environment view = *env;
  for (int rank = 0; rank < kParamGroupCount; ++rank) {
    const ParamGroup *group = param_group_at(rank);
    // Only the view is redirected. What op writes through it lands in the block of the run and
    // outlives the view, while env keeps its own current records.
    if (group) group->put(&view, PARAM_CURRENT, run->block[rank]);
  }
  return op(&view);
}

}  // namespace

// The environment is not validated here, and its run pointer is read at once, so env must be a
// live environment. Any nonzero answer from offer yields the fallback.
int param_current_int(const Environment *env, int number, int fallback) {
  return in_run(env, env->run, [&](Environment *e) {
    int value = 0;
    return offer(&ParamGroup::get_int, e, number, &value) == 0 ? value : fallback;
  });
}

double param_current_dbl(const Environment *env, int number, double fallback) {
  return in_run(env, env->run, [&](Environment *e) {
    double value = 0.0;
    return offer(&ParamGroup::get_dbl, e, number, &value) == 0 ? value : fallback;
  });
}

// The records changed are those of the run passed in, which need not be the one env->run points
// to.
int param_run_set_int(const Environment *env, RunOptions *run, int number, int value) {
  if (!number_in_range(number)) return ZLV_ERR_BAD_PARAM_NUMBER;
  return in_run(env, run, [&](Environment *e) {
    return offer(&ParamGroup::set_int, e, number, value);
  });
}

int param_run_set_dbl(const Environment *env, RunOptions *run, int number, double value) {
  if (!number_in_range(number)) return ZLV_ERR_BAD_PARAM_NUMBER;
  return in_run(env, run, [&](Environment *e) {
    return offer(&ParamGroup::set_dbl, e, number, value);
  });
}

extern "C" {

// The environment is validated before it is used, and the status stays ZLV_ERR_NO_ENVIRONMENT if
// that fails. Each outcome leaves through error_return.
ZLV_EXPORT int ZLVsetintparam(ZLVenv env, int number, int value) {
  int status = ZLV_ERR_NO_ENVIRONMENT;
  if (env_is_valid(env)) {
    status = number_in_range(number) ? offer(&ParamGroup::set_int, env, number, value)
                                     : ZLV_ERR_BAD_PARAM_NUMBER;
    // The switch is read after the store, so turning the parameter display on reports itself,
    // while turning it off is already silent.
    if (status == 0 && display_changes(env))
      ZLVmsg(env->results_channel, "Parameter %d set to %d.\n", number, value);
  }
  return error_return(env, status);
}

ZLV_EXPORT int ZLVsetdblparam(ZLVenv env, int number, double value) {
  int status = ZLV_ERR_NO_ENVIRONMENT;
  if (env_is_valid(env)) {
    status = number_in_range(number) ? offer(&ParamGroup::set_dbl, env, number, value)
                                     : ZLV_ERR_BAD_PARAM_NUMBER;
    if (status == 0 && display_changes(env))
      ZLVmsg(env->results_channel, "Parameter %d set to %g.\n", number, value);
  }
  return error_return(env, status);
}

ZLV_EXPORT int ZLVsetstrparam(ZLVenv env, int number, const char *text) {
  int status = ZLV_ERR_NO_ENVIRONMENT;
  if (env_is_valid(env)) {
    status = number_in_range(number) ? offer(&ParamGroup::set_str, env, number, text)
                                     : ZLV_ERR_BAD_PARAM_NUMBER;
    if (status == 0 && display_changes(env))
      ZLVmsg(env->results_channel, "Parameter %d set to \"%s\".\n", number, text);
  }
  return error_return(env, status);
}

ZLV_EXPORT int ZLVgetintparam(ZLVenv env, int number, int *value) {
  int status = ZLV_ERR_NO_ENVIRONMENT;
  if (env_is_valid(env)) {
    // Null is refused here because the general getters accept it and would return 0 without
    // delivering a value. It also takes precedence over a bad number.
    if (!value) status = ZLV_ERR_NULL_POINTER;
    else if (!number_in_range(number)) status = ZLV_ERR_BAD_PARAM_NUMBER;
    else status = offer(&ParamGroup::get_int, env, number, value);
  }
  return error_return(env, status);
}

ZLV_EXPORT int ZLVgetdblparam(ZLVenv env, int number, double *value) {
  int status = ZLV_ERR_NO_ENVIRONMENT;
  if (env_is_valid(env)) {
    if (!value) status = ZLV_ERR_NULL_POINTER;
    else if (!number_in_range(number)) status = ZLV_ERR_BAD_PARAM_NUMBER;
    else status = offer(&ParamGroup::get_dbl, env, number, value);
  }
  return error_return(env, status);
}

// The general group writes up to 512 bytes including the zero, so the buffer must be that large
// whatever the current text is.
ZLV_EXPORT int ZLVgetstrparam(ZLVenv env, int number, char *buffer) {
  int status = ZLV_ERR_NO_ENVIRONMENT;
  if (env_is_valid(env)) {
    if (!buffer) status = ZLV_ERR_NULL_POINTER;
    else if (!number_in_range(number)) status = ZLV_ERR_BAD_PARAM_NUMBER;
    else status = offer(&ParamGroup::get_str, env, number, buffer);
  }
  return error_return(env, status);
}

// Null outputs are passed on instead of being refused, since the general group takes them as
// values not wanted.
ZLV_EXPORT int ZLVinfointparam(ZLVenv env, int number, int *def, int *min, int *max) {
  int status = ZLV_ERR_NO_ENVIRONMENT;
  if (env_is_valid(env)) {
    status = number_in_range(number) ? offer(&ParamGroup::info_int, env, number, def, min, max)
                                     : ZLV_ERR_BAD_PARAM_NUMBER;
  }
  return error_return(env, status);
}

ZLV_EXPORT int ZLVinfodblparam(ZLVenv env, int number, double *def, double *min, double *max) {
  int status = ZLV_ERR_NO_ENVIRONMENT;
  if (env_is_valid(env)) {
    status = number_in_range(number) ? offer(&ParamGroup::info_dbl, env, number, def, min, max)
                                     : ZLV_ERR_BAD_PARAM_NUMBER;
  }
  return error_return(env, status);
}

ZLV_EXPORT int ZLVinfostrparam(ZLVenv env, int number, char *def) {
  int status = ZLV_ERR_NO_ENVIRONMENT;
  if (env_is_valid(env)) {
    status = number_in_range(number) ? offer(&ParamGroup::info_str, env, number, def)
                                     : ZLV_ERR_BAD_PARAM_NUMBER;
  }
  return error_return(env, status);
}

// Resets every group from its default copy; nothing is printed.  Whole
// records are copied, so the registered callbacks are cleared too; only the
// log file survives, and the channels are left as they are.
ZLV_EXPORT int ZLVsetdefaults(ZLVenv env) {
  // This status is returned directly, without passing through error_return.
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  for (int rank = 0; rank < kParamGroupCount; ++rank) {
    const ParamGroup *group = param_group_at(rank);
    // Each group restores its own records, so no number lookup or range test takes place on this
    // path.
    if (group) group->reset(env);
  }
  return 0;
}

}  // extern "C"
