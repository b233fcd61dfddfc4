// The simplex driver behind ZLVdualopt and ZLVprimopt: handle checks, the
// presolve decision, the run on the reduced problem (with the full problem's
// matrix possibly held packed), the mapping back, the final run on the full
// problem from the mapped-back basis (continued at tightened tolerances while
// the original problem's infeasibilities are near the tolerances), for
// the primal simplex one retry with the pricing that needs least memory,
// and the other method from an end still optimal with unscaled
// infeasibilities.
// The call runs on options of its own: starting from a mapped-back basis or
// a recovery file switches the advanced start on there, never in the
// caller's parameters.
#include "drive/simplex_driver.h"

#include <cmath>
#include <utility>

#include "env/env.h"
#include "env/error.h"
#include "env/param.h"
#include "env/run_options.h"
#include "files/bas.h"
#include "problem/cache.h"
#include "problem/caller_rows.h"
#include "problem/invalidate.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "problem/services.h"
#include "problem/valid.h"
#include "presolve/presolve.h"
#include "simplex/common/compress.h"
#include "simplex/common/scaling.h"
#include "simplex/dual/dual_loop.h"
#include "simplex/run_certificate.h"
#include "simplex/simplex.h"
#include "simplex/splx_const.h"
#include "zolva.h"

namespace {

// A kept presolve record is checked against any method when the problem
// holds a start.
constexpr int kPresolveAnyMethod = ZLV_NO_LIMIT;

// Iteration counts of the runs so far and the crossover counters summed
// over them.
struct RunCounts {
  int aborted = 0;
  int itcnt = 0;
  int phase1cnt = 0;
  int cross[4] = {};  // primal pushes, primal exchanges, dual pushes, dual exchanges
};

// Values kept for the length of one call.
struct DriverCall {
  Environment *env = nullptr;
  GeneralParamBlock *options = nullptr;  // the call's own run (changed as it goes)
  Problem *lp = nullptr;
  const SimplexMethod *method = nullptr;
  int pricing = 0;
  double markowitz = 0.0;
  int allow = 1;
  bool compress = false;
  CompressionRecord compression{};
  double start_time = 0.0;
  double presolve_seconds = 0.0;  // time presolve took in this call
  RunCounts counts;
  bool mapped_back = false;
  int perturb_at_start = 0;  // the caller's setting (a mapped-back start turns it off)
};

// The start counts for the presolve decision: a basis, or values of the
// method's kind.
bool start_counts(const DriverCall &c, const Problem *lp) {
  if (start_has_basis(lp)) return true;
  return c.method->start_values_are_duals ? start_has_pi(lp) : start_has_x(lp);
}

void add_crossover_counters(RunCounts *counts, const Solution *s) {
  counts->cross[0] += s->crossppush;
  counts->cross[1] += s->crosspexch;
  counts->cross[2] += s->crossdpush;
  counts->cross[3] += s->crossdexch;
}

// The presolve record survives only when it matches the current settings.
void check_kept_record(DriverCall &c) {
  Problem *lp = c.lp;
  if (!lp->presolve) return;
  const int method = lp->start ? kPresolveAnyMethod : c.method->caller;
  if (!presolve_record_matches(c.env, lp, method) || !c.options->presolve) {
    pre_free(c.env, lp);
  }
}

bool decide_presolve(DriverCall &c) {
  Problem *lp = c.lp;
  const GeneralParamBlock *g = c.options;
  if (lp->presolve) {
    const Problem *reduced = pre_record_reduced(lp->presolve);
    const bool reduced_bare = !reduced || !start_counts(c, reduced);
    if (g->advanced_start && reduced_bare && start_counts(c, lp)) {
      pre_free(c.env, lp);
      return false;
    }
    return true;
  }
  if (!g->presolve) return false;
  return !(g->advanced_start && start_counts(c, lp));
}

// Presolve proper.  0 to go on, or a status that ends the call.
int run_presolve(DriverCall &c) {
  Environment *env = c.env;
  Problem *lp = c.lp;
  lp_invalidate(env, lp, c.method->entry_kind);
  unscale_problem(env, lp);
  if (lp->presolve) return 0;
  int status = pre_lp_driver(env, lp, c.method->caller);
  c.presolve_seconds = elapsed_seconds(env) - c.start_time;
  if (run_general(env)->lp_display) {
    ZLVmsg(env->results_channel, "Presolve time = %7.2f sec.\n", c.presolve_seconds);
  }
  if (status == ZLV_ERR_NO_MEMORY) {
    ZLVmsgstr(env->warning_channel, "Insufficient memory for presolve.\n");
    status = 0;
  }
  return status;
}

// The method's start on the problem the next run solves; the run then
// starts from it.  *stopped tells whether the start ended at a limit.
int method_start(DriverCall &c, Problem *lp, int *stopped) {
  *stopped = 0;
  if (!c.method->start) return 0;
  const int status = c.method->start(c.env, lp, c.presolve_seconds, stopped);
  c.options->advanced_start = 1;
  return status;
}

void take_reduced_results(DriverCall &c, Problem *reduced, int stopped) {
  c.counts.aborted = stopped || lp_stat_is_aborted(reduced);
  const Solution *s = reduced->solution;
  if (!s) return;
  c.counts.itcnt = s->itcnt;
  c.counts.phase1cnt = s->phase1cnt;
  add_crossover_counters(&c.counts, s);
}

// The run on the reduced problem; 0 to go on (also after running out of
// memory there), or a status that ends the call.
int solve_reduced(DriverCall &c, Problem *reduced, bool *has_basic_solution) {
  Environment *env = c.env;
  GeneralParamBlock *g = c.options;
  if (g->load_recovery_file && bas_load_recovery(env, reduced, c.method->caller) == 0) {
    g->advanced_start = 1;
  }
  int stopped = 0;
  int status = method_start(c, reduced, &stopped);
  if (status != 0) return status;
  if (c.compress) compress_matrix(env, c.lp, &c.compression);
  status = c.method->run(env, reduced, 0, 0, c.start_time, c.pricing, &c.markowitz, stopped,
                         &c.allow);
  if (c.compress) {
    const int restored = restore_compressed_matrix(env, c.lp, &c.compression);
    if (restored != 0) return restored;
  }
  if (status == ZLV_ERR_NO_MEMORY) status = 0;
  if (status != 0) return status;
  take_reduced_results(c, reduced, stopped);
  *has_basic_solution = lp_has_simplex_solution_stat(reduced) != 0;
  if (!lp_stat_not_final(reduced)) lp_invalidate(env, reduced, CHG_REDUCED_DONE);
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
    c.pricing = c.method->mapped_back_pricing;
    c.options->advanced_start = 1;
    c.options->perturb_at_start = 0;
  }
  return 0;
}

// One run of the method (or of run) on the full problem with the call's
// counts; the counts then continue from the run's.
int full_run(DriverCall &c, int pricing, SimplexRunFn run = nullptr) {
  if (!run) run = c.method->run;
  const int status = run(c.env, c.lp, c.counts.itcnt, c.counts.phase1cnt, c.start_time, pricing,
                         &c.markowitz, c.counts.aborted, &c.allow);
  if (const Solution *s = c.lp->solution) {
    c.counts.itcnt = s->itcnt;
    c.counts.phase1cnt = s->phase1cnt;
    add_crossover_counters(&c.counts, s);
  }
  return status;
}

// A run from a mapped-back basis accepts it as optimal once its
// infeasibilities on the original problem (measured unscaled at the end of
// the run) are within the tolerances.  The reduced run left them anywhere
// below the tolerances, and on ill-conditioned models columns free to move
// by thousands then carry reduced costs just inside the optimality
// tolerance: the objective ends several times the tolerance from the
// optimum (pilot: 5e-6 relative), which a run without presolve reaches.  When
// the measured infeasibilities exceed this share of the tolerances, the
// run continues from its basis with the tolerances tightened to that share
// (not below the floor), then at the user's tolerances should the tight
// run not end optimal.
constexpr double kCleanupShare = 0.01;
constexpr double kCleanupFloor = 1e-9;

// The cleanup needs iterations left, else it would only turn an optimal
// end into one at the iteration limit.
bool needs_cleanup(const Environment *env, const Problem *lp, double feas_tol, double opt_tol) {
  const Solution *s = lp->solution;
  if (!s || lp->solstat != ZLV_STAT_OPTIMAL) return false;
  if (s->itcnt >= run_general(env)->iteration_limit) return false;
  return s->infeas[0] > feas_tol || s->infeas[2] > opt_tol;
}

// The continuation from the final basis, at the tightened tolerances of an
// inner run; 0 or the runs' status.
int tight_run(DriverCall &c) {
  RunScope tight(c.env);
  GeneralParamBlock *g = tight.general();
  g->feasibility_tol = std::fmax(kCleanupFloor, kCleanupShare * c.options->feasibility_tol);
  g->optimality_tol = std::fmax(kCleanupFloor, kCleanupShare * c.options->optimality_tol);
  if (!needs_cleanup(c.env, c.lp, g->feasibility_tol, g->optimality_tol)) return 0;
  return full_run(c, c.pricing);
}

// The continuation from the final basis; 0 or the runs' status.
int cleanup_run(DriverCall &c) {
  int status = tight_run(c);
  if (status == 0 && c.lp->solution && c.lp->solstat != ZLV_STAT_OPTIMAL) {
    status = full_run(c, c.pricing);
  }
  return status;
}

// A run from a mapped-back basis that ends unsettled (splx_end_unsettled:
// still missing the original problem's rows or bounds beyond the final
// check's tolerance after its own unscaled re-solve, or a verdict without
// its certificate) is run again from the method's own start, without
// presolve.  The mapped-back basis of a model whose entries span 1e-6 to
// 1e6 can be so ill-conditioned that the ratio tests pass over its
// blocking entries: the verdicts they claimed failed their certificates,
// the rows they rested on were set aside, and the end missed those rows,
// while a run from the method's start reached the optimum.  0 or the run's
// status.
int unreduced_run(DriverCall &c) {
  Problem *lp = c.lp;
  if (!c.mapped_back || !splx_end_unsettled(lp->solstat)) return 0;
  pre_free(c.env, lp);
  c.mapped_back = false;
  c.options->advanced_start = 0;
  c.options->perturb_at_start = c.perturb_at_start;
  c.pricing = c.method->pricing_param(c.env);
  return full_run(c, c.pricing);
}

// Whether the other method's end stands: optimal, or a verdict (which the
// end of its run has measured by its certificate).
bool end_decided(int solstat) {
  return solstat == ZLV_STAT_OPTIMAL || solstat == ZLV_STAT_INFEASIBLE ||
         solstat == ZLV_STAT_UNBOUNDED;
}

// An end still optimal with unscaled infeasibilities, after the method's
// own passes (tightened, unscaled) and the freeing of held columns, goes on
// by the other method from its final basis, at automatic pricing.  Its end
// stands when decided (end_decided); otherwise the method runs once more
// from the basis it ended with, kept aside as the start meanwhile.  The
// primal simplex, unscaled on rows of terms near 1e13, stalled in phase 1
// and set the rows it could not meet aside, where the dual from the same
// basis reached the optimum in 8 iterations; it kept failing the check of
// its multipliers on an infeasible model of entries 1e-6 to 1e6, which the
// dual from there proved infeasible at once.  0 or the runs' status.
int other_method_run(DriverCall &c) {
  Problem *lp = c.lp;
  const Solution *s = lp->solution;
  if (!c.method->other || lp->solstat != ZLV_STAT_OPTIMAL_WITH_UNSCALED_INFEASIBILITIES || !s ||
      s->itcnt >= run_general(c.env)->iteration_limit) {
    return 0;
  }
  StartRecord *kept = lp->start;  // the end's basis (splx_save_run_start)
  lp->start = nullptr;
  c.options->advanced_start = 1;
  c.options->perturb_at_start = 0;
  int status = full_run(c, 0, c.method->other);
  if (status == 0 && end_decided(lp->solstat)) {
    std::swap(lp->start, kept);
    lp_free_start(lp);
    lp->start = kept;
    return 0;
  }
  lp_free_start(lp);
  lp->start = kept;
  if (status != 0 || !kept) return status;
  lp_solution_drop_basis(lp);  // the method starts from the start
  return full_run(c, c.pricing);
}

// The final run on the full problem; after running out of memory from a
// mapped-back basis the method may retry once with its leanest pricing.
// From a mapped-back basis an optimal end is cleaned up (cleanup_run), and
// one that misses the rows is run again without presolve (unreduced_run).
int final_runs(DriverCall &c) {
  Problem *lp = c.lp;
  int status = full_run(c, c.pricing);
  const int retry = c.method->memory_retry_pricing;
  if (retry != 0 && status == ZLV_ERR_NO_MEMORY && c.pricing == c.method->mapped_back_pricing &&
      c.mapped_back) {
    status = full_run(c, retry);
  }
  if (status == 0 && c.mapped_back && lp->solstat == ZLV_STAT_OPTIMAL) status = cleanup_run(c);
  if (status == 0) status = unreduced_run(c);
  if (status == 0) status = other_method_run(c);
  if (Solution *s = lp->solution) {
    s->crossppush = c.counts.cross[0];
    s->crosspexch = c.counts.cross[1];
    s->crossdpush = c.counts.cross[2];
    s->crossdexch = c.counts.cross[3];
  }
  return status;
}

// Everything after the handle checks; returns the status.
int optimize(DriverCall &c) {
  Environment *env = c.env;
  Problem *lp = c.lp;
  GeneralParamBlock *g = c.options;
  int status = lp_flush_cache(env, lp);
  if (status == 0) status = lp_take_caller_arrays(env, lp);
  if (status != 0) return status;
  if (lp_is_mip(lp)) return ZLV_ERR_NOT_FOR_MIP;
  if (lp_is_qp(lp)) return ZLV_ERR_NOT_FOR_QP;
  if (!c.method->run) return ZLV_ERR_INVALID_CHOICE_OPTIMIZATION_METHOD;

  c.pricing = c.method->pricing_param(env);
  c.markowitz = g->markowitz_threshold;
  c.perturb_at_start = g->perturb_at_start;
  c.compress = g->compress_matrix == 1 && !lp_is_caller_memory(lp);
  sparse_clear(&c.compression);

  check_kept_record(c);
  const bool presolve = decide_presolve(c);
  if (presolve || g->lp_display || g->time_limit < kSplxNoTimeLimit || c.method->start) {
    c.start_time = elapsed_seconds(env);
  }
  if (presolve) {
    status = run_presolve(c);
    if (status != 0) return status;
    status = presolved_path(c);
    if (status != 0) return status;
  }
  if (!c.mapped_back && g->load_recovery_file &&
      (!g->advanced_start || !start_counts(c, lp)) &&
      bas_load_recovery(env, lp, c.method->caller) == 0) {
    g->advanced_start = 1;
  }
  if (!c.mapped_back && c.method->start) {
    int stopped = 0;
    status = method_start(c, lp, &stopped);
    if (status != 0) return status;
    c.counts.aborted = c.counts.aborted || stopped;
  }
  return final_runs(c);
}

}  // namespace

int simplex_optimize(Environment *env, Problem *lp, const SimplexMethod &method) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  int status = 0;
  if (!lp_resolve_parent_in(env, &lp)) {
    status = ZLV_ERR_NO_PROBLEM;
  } else {
    RunScope run(env);
    DriverCall call;
    call.env = env;
    call.options = run.general();
    call.lp = lp;
    call.method = &method;
    status = optimize(call);
    if (lp->presolve && !lp_presolve_worth_keeping(lp)) pre_free(env, lp);
  }
  if (status != 0) error_report(env, &status);
  return status;
}
