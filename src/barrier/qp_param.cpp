// Stand-in: the group answers 1013 for every number until its parameters exist.
#include "barrier/qp_param.h"

#include "zolva.h"

// Each set, get and info routine returns ZLV_ERR_BAD_PARAM_NUMBER without looking at its
// arguments. The output pointers are therefore never written, and a caller must test the return
// code before reading what they point to. The defaults and reset routines do nothing, as the group
// holds no values.
void qp_param_defaults(Environment *) {}
void qp_param_reset(Environment *) {}
int qp_param_set_int(Environment *, int, int) { return ZLV_ERR_BAD_PARAM_NUMBER; }
int qp_param_get_int(Environment *, int, int *) { return ZLV_ERR_BAD_PARAM_NUMBER; }
int qp_param_info_int(Environment *, int, int *, int *, int *) { return ZLV_ERR_BAD_PARAM_NUMBER; }
int qp_param_set_dbl(Environment *, int, double) { return ZLV_ERR_BAD_PARAM_NUMBER; }
int qp_param_get_dbl(Environment *, int, double *) { return ZLV_ERR_BAD_PARAM_NUMBER; }
int qp_param_info_dbl(Environment *, int, double *, double *, double *) { return ZLV_ERR_BAD_PARAM_NUMBER; }
int qp_param_set_str(Environment *, int, const char *) { return ZLV_ERR_BAD_PARAM_NUMBER; }
int qp_param_get_str(Environment *, int, char *) { return ZLV_ERR_BAD_PARAM_NUMBER; }
int qp_param_info_str(Environment *, int, char *) { return ZLV_ERR_BAD_PARAM_NUMBER; }
