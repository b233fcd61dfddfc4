// The quadratic-data parameter group.
#include "qp/qp_param.h"

#include <cstddef>
#include <cstring>
#include <iterator>

#include "env/env.h"
#include "env/param_group.h"
#include "env/param_slots.h"

namespace {

// Upper limit shared by both parameters in the table below, so neither accepts a larger value.
constexpr int kQpMaxSpace = 268435450;

// Each row ties a parameter number to the byte offset of its field, followed by its default,
// minimum and maximum. The offset lets one table serve all four copies of the record.
constexpr ParamSlot<int32_t> kQpInt[] = {
    {4001, offsetof(QpParamBlock, nz_space), 500, 0, kQpMaxSpace},
    {4002, offsetof(QpParamBlock, nz_growth), 200, 0, kQpMaxSpace},
};

// Two rows of 4 bytes must equal the 8-byte record, so a field added without a table row stops the
// build.
static_assert(std::size(kQpInt) * sizeof(int32_t) == sizeof(QpParamBlock) &&
              param_slots_consecutive(kQpInt, 0));

}  // namespace

// Has to run before qp_param_reset, which takes its values from the default record written here.
void qp_param_defaults(Environment *env) {
  param_slot_defaults(kQpInt, env->qp_def, env->qp_min, env->qp_max, 1);
}

// Replaces both current values at once; the minimum and maximum records stay as they are.
void qp_param_reset(Environment *env) { std::memcpy(env->qp, env->qp_def, sizeof(QpParamBlock)); }

int qp_param_lookup_int(Environment *env, int number, int32_t **cur, int32_t **def, int32_t **min,
                        int32_t **max) {
  // The order current, default, minimum, maximum must match the out references passed on the next
  // line, or a caller would get a slot from the wrong copy.
  QpParamBlock *const copies[4] = {env->qp, env->qp_def, env->qp_min, env->qp_max};
  return param_slot_lookup(kQpInt, number, copies, cur, def, min, max);
}

int qp_param_lookup_dbl(Environment *env, int, double **cur, double **def, double **min,
                        double **max) {
  // The references are cleared before the environment is looked at, so they are null whichever
  // error is returned.
  for (double **out : {cur, def, min, max})
    if (out) *out = nullptr;
  return env_is_valid(env) ? ZLV_ERR_BAD_PARAM_NUMBER : ZLV_ERR_NO_ENVIRONMENT;
}

int qp_param_set_int(Environment *env, int number, int value) {
  int32_t *cur, *min, *max;
  int status = qp_param_lookup_int(env, number, &cur, nullptr, &min, &max);
  // The limits are read only after a successful lookup, because the pointers have no usable value
  // otherwise. For 4001, a value of -1 lies below the minimum 0 and 268435451 lies one above the
  // maximum; both are refused.
  if (!status) status = param_range_check<int32_t>(value, *min, *max, true);
  // Stored only once lookup and range check have both passed, so a refused value leaves the
  // current setting unchanged.
  if (!status) *cur = value;
  return status;
}

int qp_param_get_int(Environment *env, int number, int *out) {
  int32_t *cur;
  int status = qp_param_lookup_int(env, number, &cur, nullptr, nullptr, nullptr);
  // With a null out the call still tells, through its status, whether the number belongs to this
  // group.
  if (!status && out) *out = *cur;
  return status;
}

int qp_param_info_int(Environment *env, int number, int *def, int *min, int *max) {
  int32_t *d, *lo, *hi;
  int status = qp_param_lookup_int(env, number, nullptr, &d, &lo, &hi);
  if (status) return status;
  if (def) *def = *d;
  if (min) *min = *lo;
  if (max) *max = *hi;
  return 0;
}

// The value is ignored: with four null references the lookup serves only to pick the error status.
int qp_param_set_dbl(Environment *env, int number, double) {
  return qp_param_lookup_dbl(env, number, nullptr, nullptr, nullptr, nullptr);
}

int qp_param_get_dbl(Environment *env, int number, double *) {
  return qp_param_lookup_dbl(env, number, nullptr, nullptr, nullptr, nullptr);
}

int qp_param_info_dbl(Environment *env, int number, double *, double *, double *) {
  return qp_param_lookup_dbl(env, number, nullptr, nullptr, nullptr, nullptr);
}

int qp_param_set_str(Environment *env, int number, const char *) {
  return param_str_lookup_none(env, number, nullptr, nullptr);
}

int qp_param_get_str(Environment *env, int number, char *) {
  return param_str_lookup_none(env, number, nullptr, nullptr);
}

int qp_param_info_str(Environment *env, int number, char *) {
  return param_str_lookup_none(env, number, nullptr, nullptr);
}

void qp_param_register() {
  // Static because its address is handed to the registration, so the table must outlive this call.
  // The entries are positional and must keep the member order of ParamGroup.
  static const ParamGroup group = {
      "QP",
      sizeof(QpParamBlock),
      param_copy_get<QpParamBlock, &Environment::qp, &Environment::qp_def, &Environment::qp_min,
                     &Environment::qp_max>,
      param_copy_put<QpParamBlock, &Environment::qp, &Environment::qp_def, &Environment::qp_min,
                     &Environment::qp_max>,
      qp_param_defaults,
      qp_param_reset,
      qp_param_set_int,
      qp_param_set_dbl,
      qp_param_set_str,
      qp_param_get_int,
      qp_param_get_dbl,
      qp_param_get_str,
      qp_param_info_int,
      qp_param_info_dbl,
      qp_param_info_str,
  };
  param_group_register(PARAM_GROUP_QP, &group);
}
