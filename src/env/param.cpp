// Temporary: replaced by the parameter mechanism and the general group.
#include "env/param.h"

#include <cstring>

#include "barrier/barrier_param.h"
#include "barrier/qp_param.h"
#include "env/env.h"
#include "mip/mip_param.h"
#include "network/net_param.h"

void param_general_defaults(Environment *) {}

void param_general_reset(Environment *env) {
  FILE *log = env->general->log_file;
  std::memcpy(env->general, env->general_def, sizeof(GeneralParamBlock));
  env->general->log_file = log;
}

extern "C" ZLV_EXPORT int ZLVsetdefaults(ZLVenv env) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  param_general_reset(env);
  barrier_param_reset(env);
  mip_param_reset(env);
  net_param_reset(env);
  qp_param_reset(env);
  return 0;
}
