// The quadratic-data parameter group.
#pragma once

// Declares the group's entry points by value type: int, double and string each have a set, a get
// and an info routine, which return an int status and pass results through pointers. Environment
// needs only a forward declaration for this.
struct Environment;

struct QpParamBlock {
  int placeholder;
};

void qp_param_defaults(Environment *env);
void qp_param_reset(Environment *env);
int qp_param_set_int(Environment *env, int number, int value);
int qp_param_set_dbl(Environment *env, int number, double value);
int qp_param_set_str(Environment *env, int number, const char *value);
int qp_param_get_int(Environment *env, int number, int *out);
int qp_param_get_dbl(Environment *env, int number, double *out);
int qp_param_get_str(Environment *env, int number, char *out);
int qp_param_info_int(Environment *env, int number, int *def, int *min, int *max);
int qp_param_info_dbl(Environment *env, int number, double *def, double *min, double *max);
int qp_param_info_str(Environment *env, int number, char *def);
