// The barrier parameter group and the ordering hook.
#include "barrier/barrier_param.h"

#include <cstddef>
#include <cstring>

#include "env/env.h"
#include "env/param_group.h"
#include "env/param_slots.h"

namespace {

// A slot row ties a parameter number to a byte offset in BarrierParamBlock. The same offset serves
// the four blocks the environment holds (current, default, minimum and maximum), so one row
// locates a value together with its limits. The defaults routine fills the last three from the
// tables, the reset copies the defaults into the current block, and the set, get and info calls
// reach their values through the lookups.
#define BAR_SLOT(field) offsetof(BarrierParamBlock, field)

constexpr int kBig = ZLV_NO_LIMIT;

// Each row reads number, offset, default, minimum, maximum: 3015 starts at 100 and accepts 1 to
// kBig. kProcessors marks a bound known only at run time, which barrier_param_defaults supplies.
constexpr ParamSlot<int32_t> kBarrierInt[] = {
    {3014, BAR_SLOT(ordering), 0, 0, 3},
    {3012, BAR_SLOT(iteration_limit), -1, -1, kBig},
    {3009, BAR_SLOT(dense_col_nz), 0, 0, kBig},
    {3015, BAR_SLOT(dense_min_rows), 100, 1, kBig},
    {3010, BAR_SLOT(display), 1, 0, 2},
    {3007, BAR_SLOT(algorithm), 0, 0, 3},
    {3013, BAR_SLOT(corrections), -1, -1, kBig},
    {3016, BAR_SLOT(threads), kProcessors, 1, kProcessors},
    {3018, BAR_SLOT(crossover_method), 0, -1, 2},
    {3017, BAR_SLOT(start_alg), 1, 1, 4},
    {3020, BAR_SLOT(kernel), 0, -1, 2},
    {3019, BAR_SLOT(out_of_core), 0, 0, 1},
};

// Same row layout for the double fields: 3002 starts at 1e-8 within 1e-12 to 1e75. A number must
// stand in the table of its own type, since each lookup searches just one.
constexpr ParamSlot<double> kBarrierDbl[] = {
    {3002, BAR_SLOT(conv_tol), 1e-8, 1e-12, 1e75},   {3005, BAR_SLOT(primal_start), 0.0, 0.0, 1e18},
    {3001, BAR_SLOT(dual_start), 0.0, 0.0, 1e18},    {3004, BAR_SLOT(obj_range), 1e20, 0.0, 1e75},
    {3003, BAR_SLOT(growth), 1e6, 1.0, 1e75},        {3006, BAR_SLOT(var_bound), 1e20, 0.001, 1e20},
    {3021, BAR_SLOT(memory_limit), 1e75, 0.0, 1e75},
};

#undef BAR_SLOT

}  // namespace

// Leaves env->barrier alone; the current values change only when barrier_param_reset runs
// afterwards.
void barrier_param_defaults(Environment *env) {
  int processors = thread_count(ZLV_NO_LIMIT, 0);
  // Fields without a table row, such as order_hook, get their default from this clearing.
  std::memset(env->barrier_def, 0, sizeof(BarrierParamBlock));
  std::memset(env->barrier_min, 0, sizeof(BarrierParamBlock));
  std::memset(env->barrier_max, 0, sizeof(BarrierParamBlock));
  param_slot_defaults(kBarrierInt, env->barrier_def, env->barrier_min, env->barrier_max,
                      processors);
  param_slot_defaults(kBarrierDbl, env->barrier_def, env->barrier_min, env->barrier_max,
                      processors);
}

// Copies the whole block, so an installed ordering hook is also replaced by the zeroed default.
// The default block must have been filled before.
void barrier_param_reset(Environment *env) {
  std::memcpy(env->barrier, env->barrier_def, sizeof(BarrierParamBlock));
}

int barrier_param_lookup_int(Environment *env, int number, int32_t **cur, int32_t **def,
                             int32_t **min, int32_t **max) {
  // The order of the copies must match the order of the output pointers: current, default,
  // minimum, maximum.
  BarrierParamBlock *const copies[4] = {env->barrier, env->barrier_def, env->barrier_min,
                                        env->barrier_max};
  return param_slot_lookup(kBarrierInt, number, copies, cur, def, min, max);
}

int barrier_param_lookup_dbl(Environment *env, int number, double **cur, double **def, double **min,
                             double **max) {
  BarrierParamBlock *const copies[4] = {env->barrier, env->barrier_def, env->barrier_min,
                                        env->barrier_max};
  return param_slot_lookup(kBarrierDbl, number, copies, cur, def, min, max);
}

// The pointers are set only by a successful lookup, so each step runs only while status is 0. A
// refused value leaves the current one as it was: 3 for parameter 3010, whose range is 0 to 2, is
// not stored.
int barrier_param_set_int(Environment *env, int number, int value) {
  int32_t *cur, *min, *max;
  int status = barrier_param_lookup_int(env, number, &cur, nullptr, &min, &max);
  if (!status) status = param_range_check<int32_t>(value, *min, *max, false);
  if (!status) *cur = value;
  return status;
}

int barrier_param_set_dbl(Environment *env, int number, double value) {
  double *cur, *min, *max;
  int status = barrier_param_lookup_dbl(env, number, &cur, nullptr, &min, &max);
  if (!status) status = param_range_check(value, *min, *max, true);
  if (!status) *cur = value;
  return status;
}

// With a null out the call still tells, through its status, whether the number belongs to the
// integer table.
int barrier_param_get_int(Environment *env, int number, int *out) {
  int32_t *cur;
  int status = barrier_param_lookup_int(env, number, &cur, nullptr, nullptr, nullptr);
  if (!status && out) *out = *cur;
  return status;
}

int barrier_param_get_dbl(Environment *env, int number, double *out) {
  double *cur;
  int status = barrier_param_lookup_dbl(env, number, &cur, nullptr, nullptr, nullptr);
  if (!status && out) *out = *cur;
  return status;
}

// Reports the default and limits, not the current value; a caller passes null for those it does
// not want.
int barrier_param_info_int(Environment *env, int number, int *def, int *min, int *max) {
  int32_t *d, *lo, *hi;
  int status = barrier_param_lookup_int(env, number, nullptr, &d, &lo, &hi);
  // Leaves before d, lo and hi are read, as a failed lookup gives them no value.
  if (status) return status;
  if (def) *def = *d;
  if (min) *min = *lo;
  if (max) *max = *hi;
  return 0;
}

int barrier_param_info_dbl(Environment *env, int number, double *def, double *min, double *max) {
  double *d, *lo, *hi;
  int status = barrier_param_lookup_dbl(env, number, nullptr, &d, &lo, &hi);
  if (status) return status;
  if (def) *def = *d;
  if (min) *min = *lo;
  if (max) *max = *hi;
  return 0;
}

// The group has no string parameters, so the value is ignored and the status comes from the shared
// lookup.
int barrier_param_set_str(Environment *env, int number, const char *) {
  return param_str_lookup_none(env, number, nullptr, nullptr);
}

int barrier_param_get_str(Environment *env, int number, char *) {
  return param_str_lookup_none(env, number, nullptr, nullptr);
}

int barrier_param_info_str(Environment *env, int number, char *) {
  return param_str_lookup_none(env, number, nullptr, nullptr);
}

// The hook goes straight into the current block, with no slot or range check; a null hook is
// stored too and takes out the earlier one.
extern "C" ZLV_EXPORT int ZLVsetorderhookfunc(ZLVenv env, ZLVorderhookfunc hook) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  env->barrier->order_hook = hook;
  return 0;
}

extern "C" ZLV_EXPORT int ZLVgetorderhookfunc(ZLVenv env, ZLVorderhookfunc *hook) {
  // An invalid environment yields a null hook, and the call still returns 0.
  if (hook) *hook = env_is_valid(env) ? env->barrier->order_hook : nullptr;
  return 0;
}

void barrier_param_register() {
  // Static because the registration receives its address, which has to outlive this call. The
  // entries are positional, so their order must follow ParamGroup.
  static const ParamGroup group = {
      "barrier",
      sizeof(BarrierParamBlock),
      param_copy_get<BarrierParamBlock, &Environment::barrier, &Environment::barrier_def,
                     &Environment::barrier_min, &Environment::barrier_max>,
      param_copy_put<BarrierParamBlock, &Environment::barrier, &Environment::barrier_def,
                     &Environment::barrier_min, &Environment::barrier_max>,
      barrier_param_defaults,
      barrier_param_reset,
      barrier_param_set_int,
      barrier_param_set_dbl,
      barrier_param_set_str,
      barrier_param_get_int,
      barrier_param_get_dbl,
      barrier_param_get_str,
      barrier_param_info_int,
      barrier_param_info_dbl,
      barrier_param_info_str,
  };
  param_group_register(PARAM_GROUP_BARRIER, &group);
}
