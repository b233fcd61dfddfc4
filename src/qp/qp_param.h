// The quadratic-data parameter group: numbers 4001 and 4002, which size the
// storage of Q entries.
#pragma once
#include <cstdint>

#include "env/run_options.h"

struct Environment;

// One record, kept four times in the environment (current, default, minimum,
// maximum).
struct QpParamBlock {
  int32_t nz_space;   // ZLV_PARAM_QP_NZ_SPACE
  int32_t nz_growth;  // ZLV_PARAM_QP_NZ_GROWTH
};

static_assert(sizeof(QpParamBlock) <= kRunGroupRoom);

// The quadratic parameters the run in progress sees (env/run_options.h).
inline const QpParamBlock *run_qp(const Environment *env) {
  return static_cast<const QpParamBlock *>(run_block(env, PARAM_GROUP_QP));
}

// Writes the default, minimum and maximum copies; the current copy is filled
// by the reset.
void qp_param_defaults(Environment *env);
// Copies the default record over the current one.
void qp_param_reset(Environment *env);

// Slots of ZLV_PARAM_QP_NZ_SPACE or ZLV_PARAM_QP_NZ_GROWTH in the four copies (each out reference
// optional); ZLV_ERR_BAD_PARAM_NUMBER with null references for any other number.
int qp_param_lookup_int(Environment *env, int number, int32_t **cur, int32_t **def,
                        int32_t **min, int32_t **max);
// The group has no doubles: ZLV_ERR_NO_ENVIRONMENT for an invalid environment, else
// ZLV_ERR_BAD_PARAM_NUMBER.
int qp_param_lookup_dbl(Environment *env, int number, double **cur, double **def, double **min,
                        double **max);

// The group's part of the parameter API: 0, ZLV_ERR_BAD_PARAM_NUMBER (not ours),
// ZLV_ERR_PARAM_TOO_SMALL (too small) or ZLV_ERR_PARAM_TOO_BIG (too big).  Outs may be null.  Only
// the int operations know any number; the double and text operations answer
// ZLV_ERR_BAD_PARAM_NUMBER.
int qp_param_set_int(Environment *env, int number, int value);
int qp_param_set_dbl(Environment *env, int number, double value);
int qp_param_set_str(Environment *env, int number, const char *value);
int qp_param_get_int(Environment *env, int number, int *out);
int qp_param_get_dbl(Environment *env, int number, double *out);
int qp_param_get_str(Environment *env, int number, char *out);
int qp_param_info_int(Environment *env, int number, int *def, int *min, int *max);
int qp_param_info_dbl(Environment *env, int number, double *def, double *min, double *max);
int qp_param_info_str(Environment *env, int number, char *def);

// Places the group in the environment's table of parameter groups.
void qp_param_register();
