// The run entry of the primal simplex that the driver behind ZLVprimopt
// calls: it raises the ChangeKind of a primal run before the loop, and runs
// the loop once more from the final basis when fixed columns turned to
// their other bound (splx_turn_fixed_columns).
#include "env/env.h"
#include "env/param.h"
#include "problem/invalidate.h"
#include "simplex/common/loop_support.h"
#include "simplex/primal/primal_loop.h"
#include "simplex/simplex.h"

int primal_simplex_run(Environment *env, Problem *lp, int start_iterations, int start_phase1,
                       double start_time, int pricing, double *markowitz, int skip, int *allow) {
  return splx_run_entry(
      env, lp, CHG_PRIMAL_WORK, primal_simplex,
      {start_iterations, start_phase1, start_time, pricing, markowitz, skip, allow});
}
