// The barrier log (see log.h).  Objectives are shown with the objective
// offset; the homogeneous variant adds the ratio tau/kappa relative to its
// start, which falls towards 0 on an infeasible or unbounded problem.
#include "ipm/log.h"

#include <cstdio>

#include "barrier/barrier_param.h"
#include "barrier/barrier_records.h"
#include "env/channel.h"
#include "env/env.h"
#include "ipm/pairs.h"

namespace {

// One line: the lead (iteration number or star), the measures, the ratio
// in the homogeneous variant; sent as one message.
void log_line(Environment *env, const BarrierObject *o, const char *lead) {
  const BarrierPoint *pt = o->point;
  const double offset = o->problem->objoffset;
  char ratio[32] = "";
  if (ipm_homogeneous(o->state)) {
    std::snprintf(ratio, sizeof ratio, " %9.2e", (pt->tau / pt->kappa) / o->state->initial_ratio);
  }
  ZLVmsg(env->results_channel, "%s %15.7e %15.7e %9.2e %9.2e %9.2e%s\n", lead,
         pt->primal_obj + offset, pt->dual_obj + offset, pt->primal_inf, pt->upper_inf,
         pt->dual_inf, ratio);
}

}  // namespace

void ipm_log_header(Environment *env, const BarrierObject *o, int iteration) {
  if (run_barrier(env)->display <= 0) return;
  if (iteration == 0) {
    ZLVmsg(env->results_channel, " %3s %15s %15s %9s %9s %9s %9s\n", "Itn", "Primal Obj",
           "Dual Obj", "Prim Inf", "Upper Inf", "Dual Inf",
           ipm_homogeneous(o->state) ? "Inf Ratio" : " ");
  }
  char lead[24];
  std::snprintf(lead, sizeof lead, " %3d", iteration);
  log_line(env, o, lead);
}

void ipm_log_best(Environment *env, const BarrierObject *o) {
  log_line(env, o, "  * ");
}
