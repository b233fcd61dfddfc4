// The dual simplex driver behind ZLVdualopt: handle checks, the presolve
// decision, the run on the reduced problem (with the full problem's matrix
// possibly held packed), the mapping back, and the final run on the full
// problem from the mapped-back basis.
#include "env/env.h"
#include "env/error.h"
#include "env/param.h"
#include "problem/cache.h"
#include "problem/invalidate.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "problem/standins.h"
#include "problem/valid.h"
#include "presolve/presolve.h"
#include "simplex/common/compress.h"
#include "simplex/dual/dual_loop.h"
#include "simplex/common/scaling.h"
#include "simplex/simplex.h"
#include "simplex/splx_const.h"
#include "zolva.h"

namespace {

// Presolve methods a kept record is checked against.
constexpr int kPresolveAnyMethod = ZLV_NO_LIMIT;
constexpr int kPresolveDualMethod = 2;
// Caller mode of the presolve driver and method code of the recovery loader.
constexpr int kDualCaller = 2;
// Pricing mode of the final run after a basis was mapped back.
constexpr int kMappedBackPricing = 4;

// What the run on the reduced problem leaves for the final run.
struct ReducedRun {
  int aborted = 0;
  int itcnt = 0;
  int phase1cnt = 0;
  int crossppush = 0;
  int crosspexch = 0;
  int crossdpush = 0;
  int crossdexch = 0;
};

// Values kept for the length of one call.
struct DriverCall {
  Environment *env = nullptr;
  Problem *lp = nullptr;
  int pricing = 0;
  double markowitz = 0.0;
  int allow = 1;
  bool compress = false;
  CompressionRecord compression{};
  double start_time = 0.0;
  ReducedRun reduced;
  bool mapped_back = false;
};

bool start_has_basis_or_pi(const Problem *lp) { return start_has_basis(lp) || start_has_pi(lp); }

// The presolve record survives only when it matches the current settings.
void check_kept_record(DriverCall &c) {
  Problem *lp = c.lp;
  if (!lp->presolve) return;
  const int method = lp->start ? kPresolveAnyMethod : kPresolveDualMethod;
  if (!presolve_record_matches(c.env, lp, method) || !c.env->general->presolve) {
    pre_free(c.env, lp);
  }
}

bool decide_presolve(DriverCall &c) {
  Problem *lp = c.lp;
  const GeneralParamBlock *g = c.env->general;
  if (lp->presolve) {
    const Problem *reduced = pre_record_reduced(lp->presolve);
    const bool reduced_bare = !reduced || !start_has_basis_or_pi(reduced);
    if (g->advanced_start && reduced_bare && start_has_basis_or_pi(lp)) {
      pre_free(c.env, lp);
      return false;
    }
    return true;
  }
  if (!g->presolve) return false;
  return !(g->advanced_start && start_has_basis_or_pi(lp));
}

// Presolve proper.  0 to go on, or a status that ends the call.
int run_presolve(DriverCall &c) {
  Environment *env = c.env;
  Problem *lp = c.lp;
  lp_invalidate(env, lp, CHG_DUALOPT);
  unscale_problem(env, lp);
  if (lp->presolve) return 0;
  int status = pre_lp_driver(env, lp, kDualCaller);
  if (env->general->lp_display) {
    ZLVmsg(env->results_channel, "Presolve time = %7.2f sec.\n",
           elapsed_seconds(env) - c.start_time);
  }
  if (status == ZLV_ERR_NO_MEMORY) {
    ZLVmsgstr(env->warning_channel, "Insufficient memory for presolve.\n");
    status = 0;
  }
  return status;
}

void take_reduced_results(DriverCall &c, Problem *reduced) {
  c.reduced.aborted = lp_stat_is_aborted(reduced);
  const Solution *s = reduced->solution;
  if (!s) return;
  c.reduced.itcnt = s->itcnt;
  c.reduced.phase1cnt = s->phase1cnt;
  c.reduced.crossppush = s->crossppush;
  c.reduced.crosspexch = s->crosspexch;
  c.reduced.crossdpush = s->crossdpush;
  c.reduced.crossdexch = s->crossdexch;
}

bool status_is_final(int s) {
  return s == ZLV_STAT_OPTIMAL || s == ZLV_STAT_INFEASIBLE || s == ZLV_STAT_UNBOUNDED ||
         s == ZLV_STAT_OPTIMAL_WITH_UNSCALED_INFEASIBILITIES;
}

// The run on the reduced problem; 0 to go on (also after running out of
// memory there), or a status that ends the call.
int solve_reduced(DriverCall &c, Problem *reduced, bool *has_basic_solution) {
  Environment *env = c.env;
  GeneralParamBlock *g = env->general;
  if (g->load_recovery_file && bas_load_recovery(env, reduced, kDualCaller) == 0) {
    g->advanced_start = 1;
  }
  if (c.compress) compress_matrix(env, c.lp, &c.compression);
  int status = dual_simplex_run(env, reduced, 0, 0, c.start_time, c.pricing, &c.markowitz, 0,
                                &c.allow);
  if (c.compress) {
    const int restored = restore_compressed_matrix(env, c.lp, &c.compression);
    if (restored != 0) return restored;
  }
  if (status == ZLV_ERR_NO_MEMORY) status = 0;
  if (status != 0) return status;
  take_reduced_results(c, reduced);
  *has_basic_solution = lp_has_simplex_solution_stat(reduced) != 0;
  if (status_is_final(reduced->solstat)) lp_invalidate(env, reduced, CHG_REDUCED_DONE);
  return 0;
}

// The reduced run and the mapping back.  0 or a status that ends the call.
int presolved_path(DriverCall &c) {
  Environment *env = c.env;
  Problem *lp = c.lp;
  if (!lp->presolve) return 0;
  Problem *reduced = pre_record_reduced_problem(lp->presolve);
  bool basic_solution = false;
  if (reduced) {
    const int status = solve_reduced(c, reduced, &basic_solution);
    if (status != 0) return status;
  }
  if (!reduced || basic_solution) {
    if (pre_uncrush_solution(env, lp, 0) == 0) {
      c.mapped_back = true;
    } else {
      pre_free(env, lp);
    }
  } else {
    pre_free(env, lp);
    lp_free_solution(lp);
  }
  if (lp->presolve && pre_record_keep_mark(lp->presolve) == 0 &&
      !lp_presolve_worth_keeping(reduced)) {
    pre_free(env, lp);
  }
  if (c.mapped_back) {
    c.pricing = kMappedBackPricing;
    env->general->advanced_start = 1;
    env->general->perturb_at_start = 0;
  }
  return 0;
}

// Everything after the handle checks, up to the final run; returns the
// status.
int optimize(DriverCall &c) {
  Environment *env = c.env;
  Problem *lp = c.lp;
  GeneralParamBlock *g = env->general;
  int status = lp_flush_cache(env, lp);
  if (status != 0) return status;
  if (lp_is_mip(lp)) return ZLV_ERR_NOT_FOR_MIP;
  if (lp_is_qp(lp)) return ZLV_ERR_NOT_FOR_QP;

  c.pricing = g->dual_pricing;
  c.markowitz = g->markowitz_threshold;
  c.compress = g->compress_matrix == 1 && !lp_is_caller_memory(lp);
  sparse_clear(&c.compression);

  check_kept_record(c);
  const bool presolve = decide_presolve(c);
  if (presolve || g->lp_display || g->time_limit < kSplxNoTimeLimit) {
    c.start_time = elapsed_seconds(env);
  }
  if (presolve) {
    status = run_presolve(c);
    if (status != 0) return status;
    status = presolved_path(c);
    if (status != 0) return status;
  }
  if (!c.mapped_back && g->load_recovery_file &&
      (!g->advanced_start || !start_has_basis_or_pi(lp)) &&
      bas_load_recovery(env, lp, kDualCaller) == 0) {
    g->advanced_start = 1;
  }
  status = dual_simplex_run(env, lp, c.reduced.itcnt, c.reduced.phase1cnt, c.start_time,
                            c.pricing, &c.markowitz, c.reduced.aborted, &c.allow);
  if (Solution *s = lp->solution) {
    s->crossppush += c.reduced.crossppush;
    s->crosspexch += c.reduced.crosspexch;
    s->crossdpush += c.reduced.crossdpush;
    s->crossdexch += c.reduced.crossdexch;
  }
  return status;
}

}  // namespace

int dual_simplex_run(Environment *env, Problem *lp, int start_iterations, int start_phase1,
                     double start_time, int pricing, double *markowitz, int skip, int *allow) {
  lp_invalidate(env, lp, CHG_DUAL_WORK);
  return dual_simplex_loop(env, lp, start_iterations, start_phase1, start_time, pricing,
                           markowitz, skip, 0, allow);
}

int dual_optimize(Environment *env, Problem *lp) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  GeneralParamBlock *g = env->general;
  const int saved_advanced = g->advanced_start;
  const int saved_perturb = g->perturb_at_start;
  int status = 0;
  if (!lp_resolve_parent(&lp)) {
    status = ZLV_ERR_NO_PROBLEM;
  } else {
    DriverCall call;
    call.env = env;
    call.lp = lp;
    status = optimize(call);
    if (lp->presolve && !lp_presolve_worth_keeping(lp)) pre_free(env, lp);
  }
  g->advanced_start = saved_advanced;
  g->perturb_at_start = saved_perturb;
  if (status != 0) error_report(env, &status);
  return status;
}
