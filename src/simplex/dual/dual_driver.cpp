// The run entry of the dual simplex that the driver behind ZLVdualopt calls:
// it raises the ChangeKind of a dual run before the loop, and runs the loop
// once more from the final basis when fixed columns turned to their other
// bound (splx_turn_fixed_columns).
#include "env/env.h"
#include "env/param.h"
#include "problem/invalidate.h"
#include "simplex/common/loop_support.h"
#include "simplex/dual/dual_loop.h"
#include "simplex/simplex.h"

int dual_simplex_run(Environment *env, Problem *lp, int start_iterations, int start_phase1,
                     double start_time, int pricing, double *markowitz, int skip, int *allow) {
  return splx_run_entry(
      env, lp, CHG_DUAL_WORK, dual_simplex_loop,
      {start_iterations, start_phase1, start_time, pricing, markowitz, skip, allow});
}
