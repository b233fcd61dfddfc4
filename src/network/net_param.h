// The network parameter group (no text parameters).
#pragma once

struct Environment;

struct NetParamBlock {
  int placeholder;
};

void net_param_defaults(Environment *env);
void net_param_reset(Environment *env);
int net_set_int_param(Environment *env, int number, int value);
int net_set_dbl_param(Environment *env, int number, double value);
int net_get_int_param(Environment *env, int number, int *out);
int net_get_dbl_param(Environment *env, int number, double *out);
int net_info_int_param(Environment *env, int number, int *def, int *min, int *max);
int net_info_dbl_param(Environment *env, int number, double *def, double *min, double *max);
