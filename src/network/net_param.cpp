// The network parameter group.
#include "network/net_param.h"

#include <cstddef>
#include <cstring>
#include <iterator>

#include "env/env.h"
#include "env/param_group.h"
#include "env/param_slots.h"

namespace {

// Each row gives the parameter number, the field's offset in NetParamBlock, then default, minimum
// and maximum. Pricing, for example, starts at 0 and accepts 0 to 3, while display starts at its
// maximum of 2.
constexpr ParamSlot<int32_t> kNetInt[] = {
    {5001, offsetof(NetParamBlock, iteration_limit), ZLV_NO_LIMIT, 0, ZLV_NO_LIMIT},
    {5004, offsetof(NetParamBlock, pricing), 0, 0, 3},
    {5005, offsetof(NetParamBlock, display), 2, 0, 2},
};

constexpr ParamSlot<double> kNetDbl[] = {
    {5002, offsetof(NetParamBlock, optimality_tol), 1e-6, 1e-11, 0.1},
    {5003, offsetof(NetParamBlock, feasibility_tol), 1e-6, 1e-11, 0.1},
};

// The integer fields open the record, so their slots must run on from offset 0; the doubles start
// at optimality_tol. Moving a field in NetParamBlock without its table row stops the build here.
static_assert(std::size(kNetInt) == 3 && param_slots_consecutive(kNetInt, 0));
static_assert(param_slots_consecutive(kNetDbl, offsetof(NetParamBlock, optimality_tol)));

}  // namespace

void net_param_defaults(Environment *env) {
  // The slot tables cover only the five numbered parameters. Zeroing first leaves the callback and
  // its handle null in all three reference copies, which the reset relies on.
  std::memset(env->net_def, 0, sizeof(NetParamBlock));
  std::memset(env->net_min, 0, sizeof(NetParamBlock));
  std::memset(env->net_max, 0, sizeof(NetParamBlock));
  param_slot_defaults(kNetInt, env->net_def, env->net_min, env->net_max, 1);
  param_slot_defaults(kNetDbl, env->net_def, env->net_min, env->net_max, 1);
}

void net_param_reset(Environment *env) {
  // Needs net_param_defaults to have run, since it copies whatever the default record holds.
  std::memcpy(env->net, env->net_def, sizeof(NetParamBlock));
}

int net_int_param_lookup(Environment *env, int number, int32_t **cur, int32_t **def, int32_t **min,
                         int32_t **max) {
  // The order must match the out references: current, default, minimum, maximum.
  NetParamBlock *const copies[4] = {env->net, env->net_def, env->net_min, env->net_max};
  return param_slot_lookup(kNetInt, number, copies, cur, def, min, max);
}

// Searches the double table only, so 5001 is rejected here just as 5002 is by the integer lookup.
int net_dbl_param_lookup(Environment *env, int number, double **cur, double **def, double **min,
                         double **max) {
  NetParamBlock *const copies[4] = {env->net, env->net_def, env->net_min, env->net_max};
  return param_slot_lookup(kNetDbl, number, copies, cur, def, min, max);
}

int net_set_int_param(Environment *env, int number, int value) {
  int32_t *cur, *min, *max;
  int status = net_int_param_lookup(env, number, &cur, nullptr, &min, &max);
  // Runs only after a successful lookup, because an unknown number leaves min and max null.
  // Pricing 4 exceeds the maximum 3, so the call returns ZLV_ERR_PARAM_TOO_BIG and the current
  // value stays.
  if (!status) status = param_range_check<int32_t>(value, *min, *max, false);
  if (!status) *cur = value;
  return status;
}

int net_set_dbl_param(Environment *env, int number, double value) {
  double *cur, *min, *max;
  int status = net_dbl_param_lookup(env, number, &cur, nullptr, &min, &max);
  if (!status) status = param_range_check(value, *min, *max, false);
  // Written last, so a rejected value, such as 0 for 5002 with its minimum of 1e-11, changes
  // nothing.
  if (!status) *cur = value;
  return status;
}

int net_get_int_param(Environment *env, int number, int *out) {
  int32_t *cur;
  int status = net_int_param_lookup(env, number, &cur, nullptr, nullptr, nullptr);
  // With a null out the status still tells whether the number is an integer parameter of this
  // group.
  if (!status && out) *out = *cur;
  return status;
}

int net_get_dbl_param(Environment *env, int number, double *out) {
  double *cur;
  int status = net_dbl_param_lookup(env, number, &cur, nullptr, nullptr, nullptr);
  if (!status && out) *out = *cur;
  return status;
}

int net_info_int_param(Environment *env, int number, int *def, int *min, int *max) {
  int32_t *d, *lo, *hi;
  int status = net_int_param_lookup(env, number, nullptr, &d, &lo, &hi);
  // Leaves before the null references are read; the caller's outs stay untouched.
  if (status) return status;
  if (def) *def = *d;
  if (min) *min = *lo;
  if (max) *max = *hi;
  return 0;
}

int net_info_dbl_param(Environment *env, int number, double *def, double *min, double *max) {
  double *d, *lo, *hi;
  int status = net_dbl_param_lookup(env, number, nullptr, &d, &lo, &hi);
  if (status) return status;
  // For 5003 this gives 1e-6, then 1e-11 and 0.1 as the bounds.
  if (def) *def = *d;
  if (min) *min = *lo;
  if (max) *max = *hi;
  return 0;
}

void net_param_register() {
  // Static because its address is handed to the registry and must outlive this call. Entries are
  // positional: the null after each integer and double pair stands for the text operation.
  static const ParamGroup group = {
      "network",
      sizeof(NetParamBlock),
      param_copy_get<NetParamBlock, &Environment::net, &Environment::net_def, &Environment::net_min,
                     &Environment::net_max>,
      param_copy_put<NetParamBlock, &Environment::net, &Environment::net_def, &Environment::net_min,
                     &Environment::net_max>,
      net_param_defaults,
      net_param_reset,
      net_set_int_param,
      net_set_dbl_param,
      nullptr,
      net_get_int_param,
      net_get_dbl_param,
      nullptr,
      net_info_int_param,
      net_info_dbl_param,
      nullptr,
  };
  param_group_register(PARAM_GROUP_NETWORK, &group);
}
