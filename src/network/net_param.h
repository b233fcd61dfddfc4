// The network parameter group: numbers 5001-5005, and the network callback
// with its handle.  The group has no text parameters and no text operations.
#pragma once
#include <cstdint>

#include "env/run_options.h"
#include "zolva.h"

struct Environment;

// One record, kept four times in the environment (current, default, minimum,
// maximum).  The callback slots are used only in the current copy; the
// reference copies hold null there, so a reset removes the callback.
struct NetParamBlock {
  int32_t iteration_limit;   // ZLV_PARAM_NET_ITERATION_LIMIT
  int32_t pricing;           // ZLV_PARAM_NET_PRICING
  int32_t display;           // ZLV_PARAM_NET_DISPLAY
  double optimality_tol;     // ZLV_PARAM_NET_OPTIMALITY_TOL
  double feasibility_tol;    // ZLV_PARAM_NET_FEASIBILITY_TOL
  ZLVnetcbfunc callback;     // ZLVsetnetcallbackfunc
  void *callback_handle;
};

static_assert(sizeof(NetParamBlock) <= kRunGroupRoom);

// The network parameters the run in progress sees (env/run_options.h).
inline const NetParamBlock *run_net(const Environment *env) {
  return static_cast<const NetParamBlock *>(run_block(env, PARAM_GROUP_NETWORK));
}

// Writes the default, minimum and maximum copies; the current copy is filled
// by the reset.
void net_param_defaults(Environment *env);
// Copies the default record whole over the current one, callback included.
void net_param_reset(Environment *env);

// Slots of a parameter in the four copies (each out reference optional);
// ZLV_ERR_BAD_PARAM_NUMBER with null references for a number that is not a network parameter
// of that type.
int net_int_param_lookup(Environment *env, int number, int32_t **cur, int32_t **def,
                         int32_t **min, int32_t **max);
int net_dbl_param_lookup(Environment *env, int number, double **cur, double **def, double **min,
                         double **max);

// The group's part of the parameter API: 0, ZLV_ERR_BAD_PARAM_NUMBER (not ours),
// ZLV_ERR_PARAM_TOO_SMALL (too small) or ZLV_ERR_PARAM_TOO_BIG (too big).  Outs may be null.
int net_set_int_param(Environment *env, int number, int value);
int net_set_dbl_param(Environment *env, int number, double value);
int net_get_int_param(Environment *env, int number, int *out);
int net_get_dbl_param(Environment *env, int number, double *out);
int net_info_int_param(Environment *env, int number, int *def, int *min, int *max);
int net_info_dbl_param(Environment *env, int number, double *def, double *min, double *max);

// Places the group in the environment's table of parameter groups.
void net_param_register();
