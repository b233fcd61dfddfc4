// Stand-in: the group answers 1013 for every number until its parameters exist.
#include "mip/mip_param.h"

#include "zolva.h"

void mip_param_defaults(Environment *) {}
void mip_param_reset(Environment *) {}
int mip_set_int_param(Environment *, int, int) { return ZLV_ERR_BAD_PARAM_NUMBER; }
int mip_get_int_param(Environment *, int, int *) { return ZLV_ERR_BAD_PARAM_NUMBER; }
int mip_info_int_param(Environment *, int, int *, int *, int *) { return ZLV_ERR_BAD_PARAM_NUMBER; }
int mip_set_dbl_param(Environment *, int, double) { return ZLV_ERR_BAD_PARAM_NUMBER; }
int mip_get_dbl_param(Environment *, int, double *) { return ZLV_ERR_BAD_PARAM_NUMBER; }
int mip_info_dbl_param(Environment *, int, double *, double *, double *) { return ZLV_ERR_BAD_PARAM_NUMBER; }
int mip_set_str_param(Environment *, int, const char *) { return ZLV_ERR_BAD_PARAM_NUMBER; }
int mip_get_str_param(Environment *, int, char *) { return ZLV_ERR_BAD_PARAM_NUMBER; }
int mip_info_str_param(Environment *, int, char *) { return ZLV_ERR_BAD_PARAM_NUMBER; }
