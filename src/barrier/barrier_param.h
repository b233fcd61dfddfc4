// The barrier parameter group.
#pragma once

struct Environment;

struct BarrierParamBlock {
  int placeholder;
};

void barrier_param_defaults(Environment *env);
void barrier_param_reset(Environment *env);
int barrier_param_set_int(Environment *env, int number, int value);
int barrier_param_set_dbl(Environment *env, int number, double value);
int barrier_param_set_str(Environment *env, int number, const char *value);
int barrier_param_get_int(Environment *env, int number, int *out);
int barrier_param_get_dbl(Environment *env, int number, double *out);
int barrier_param_get_str(Environment *env, int number, char *out);
int barrier_param_info_int(Environment *env, int number, int *def, int *min, int *max);
int barrier_param_info_dbl(Environment *env, int number, double *def, double *min, double *max);
int barrier_param_info_str(Environment *env, int number, char *def);
