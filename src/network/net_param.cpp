// Stand-in: the group answers 1013 for every number until its parameters exist.
#include "network/net_param.h"

#include "zolva.h"

void net_param_defaults(Environment *) {}
void net_param_reset(Environment *) {}
int net_set_int_param(Environment *, int, int) { return ZLV_ERR_BAD_PARAM_NUMBER; }
int net_get_int_param(Environment *, int, int *) { return ZLV_ERR_BAD_PARAM_NUMBER; }
int net_info_int_param(Environment *, int, int *, int *, int *) { return ZLV_ERR_BAD_PARAM_NUMBER; }
int net_set_dbl_param(Environment *, int, double) { return ZLV_ERR_BAD_PARAM_NUMBER; }
int net_get_dbl_param(Environment *, int, double *) { return ZLV_ERR_BAD_PARAM_NUMBER; }
int net_info_dbl_param(Environment *, int, double *, double *, double *) { return ZLV_ERR_BAD_PARAM_NUMBER; }
