// The Cholesky factor's controls from the run's barrier parameters.
#include "ipm/factor_controls.h"

#include "barrier/barrier_param.h"

CholControls factor_controls_of_run(const Environment *env) {
  const BarrierParamBlock *param = run_barrier(env);
  return CholControls{param->display, param->threads, param->kernel, param->out_of_core,
                      param->memory_limit};
}
