// The mixed-integer parameter group.
#pragma once

struct Environment;

struct MipParamBlock {
  int placeholder;
};

void mip_param_defaults(Environment *env);
void mip_param_reset(Environment *env);
int mip_set_int_param(Environment *env, int number, int value);
int mip_set_dbl_param(Environment *env, int number, double value);
int mip_set_str_param(Environment *env, int number, const char *value);
int mip_get_int_param(Environment *env, int number, int *out);
int mip_get_dbl_param(Environment *env, int number, double *out);
int mip_get_str_param(Environment *env, int number, char *out);
int mip_info_int_param(Environment *env, int number, int *def, int *min, int *max);
int mip_info_dbl_param(Environment *env, int number, double *def, double *min, double *max);
int mip_info_str_param(Environment *env, int number, char *def);
