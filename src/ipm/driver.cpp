// The barrier optimizer behind ZLVbaropt and ZLVhybbaropt (barrier_optimize).
//
// Roads of one call:
// - Without crossover: one barrier run (barrier_presolved_run, which
//   presolves for itself) and the thread line.
// - With crossover, resuming on the full problem: with advanced start on and
//   a start that holds primal and dual values (or an interrupted barrier run
//   cached on the problem), the barrier continues the cached run, or the
//   crossover starts at once from the stored start.
// - With crossover otherwise: presolve for the barrier, the barrier on the
//   reduced problem (the full problem's matrix possibly held packed
//   meanwhile), the crossover on the reduced problem, the mapping back of its
//   basis, and a last simplex run on the full problem.  A barrier result too
//   poor for a crossover is only mapped back as a barrier point.
// The crossover is the primal or the dual simplex started from the barrier
// point that the run stores as the problem's start.
//
// Parameters: the call runs on options of its own (a RunScope), where
// advanced start (ZLV_PARAM_ADVANCED_START) is switched on for the runs after presolve, and the
// perturbation at start (ZLV_PARAM_PERTURB_AT_START) off for a last run from a rebuilt basis; the
// caller's parameters are not written.  The pricing modes and the Markowitz
// threshold are copies handed to the runs.
#include "barrier/barrier_param.h"
#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "env/param.h"
#include "env/run_options.h"
#include "ipm/barrier_object.h"
#include "ipm/barrier_run.h"
#include "ipm/driver.h"
#include "ipm/mapped_point.h"
#include "presolve/presolve.h"
#include "presolve/record.h"
#include "problem/cache.h"
#include "problem/caller_rows.h"
#include "problem/final_check.h"
#include "problem/invalidate.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "problem/valid.h"
#include "simplex/common/compress.h"
#include "simplex/common/scaling.h"
#include "simplex/dual/dual_loop.h"
#include "simplex/primal/primal_loop.h"
#include "simplex/run_certificate.h"
#include "simplex/simplex.h"

namespace {

constexpr int kPresolveForBarrier = 4;  // presolve caller mode and record method
// Pricing of the last run from a basis that postsolve rebuilt: dual steepest
// edge from unit weights, primal devex; and the primal pricing of its retry
// after running out of memory (partial pricing, no row-wise copy needed).
constexpr int kRebuiltDualPricing = 4;
constexpr int kRebuiltPrimalPricing = 1;
constexpr int kMemoryRetryPricing = -1;

enum class Crossover { kNone, kPrimal, kDual, kInvalid };

Crossover crossover_kind(const Environment *env, int method) {
  if (method == 0) {
    const int setting = run_barrier(env)->crossover_method;
    method = setting == 0 ? 1 : setting;
  }
  switch (method) {
    case -1: case 'n':
      return Crossover::kNone;
    case 1: case 'p': case 'P': case 'o': case 'O':
      return Crossover::kPrimal;
    case 2: case 'd': case 'D': case 't': case 'T':
      return Crossover::kDual;
    default:
      return Crossover::kInvalid;
  }
}

// What one call carries from step to step.
struct Driver {
  Environment *env = nullptr;
  GeneralParamBlock *options = nullptr;  // the call's own run (changed as it goes)
  Problem *lp = nullptr;
  Crossover kind = Crossover::kNone;
  BarrierRunOutcome barrier;   // of the last barrier run
  bool error_printed = false;  // the status the call returns has been printed
  bool complete = true;
  int aborted = 0;
  bool crossover_timed = false;
  bool basis_rebuilt = false;
  int baritcnt = 0;
  int itcnt = 0;
  int phase1cnt = 0;
  int cross[4] = {};  // primal pushes, primal exchanges, dual pushes, dual exchanges
  int primal_pricing = 0;
  int dual_pricing = 0;
  double markowitz = 0.0;
  int shared_word = 1;  // handed to every simplex run, unchanged here
  double start_time = 0.0;
  double start_wall = 0.0;
  double crossover_time = 0.0;
  bool compress = false;
  CompressionRecord compression{};
};

bool start_has_values(const Problem *lp) { return start_has_x(lp) && start_has_pi(lp); }

void barrier_time_line(const Driver &d) {
  const Environment *env = d.env;
  if (!run_general(env)->lp_display) return;
  if (run_barrier(env)->threads > 1) {
    ZLVmsg(env->results_channel, "Parallel barrier real time = %7.2f sec.\n",
           tick_seconds() - d.start_wall);
  } else {
    ZLVmsg(env->results_channel, "Barrier time = %7.2f sec.\n",
           elapsed_seconds(d.env) - d.start_time);
  }
}

void thread_line(const Driver &d) {
  const Environment *env = d.env;
  if (run_barrier(env)->threads > 1 && run_general(env)->lp_display) {
    ZLVmsg(env->results_channel, "\nTotal real time on %d threads = %7.2f sec.\n",
           run_barrier(env)->threads, tick_seconds() - d.start_wall);
  }
}

void add_crossover_counters(Driver &d, const Solution *s) {
  d.cross[0] += s->crossppush;
  d.cross[1] += s->crosspexch;
  d.cross[2] += s->crossdpush;
  d.cross[3] += s->crossdexch;
}

// One simplex run of the chosen kind on lp.
int simplex_run(Driver &d, Problem *lp, int itcnt, int phase1cnt, int primal_pricing) {
  if (d.kind == Crossover::kPrimal) {
    return primal_simplex_run(d.env, lp, itcnt, phase1cnt, d.start_time, primal_pricing,
                              &d.markowitz, d.aborted, &d.shared_word);
  }
  return dual_simplex_run(d.env, lp, itcnt, phase1cnt, d.start_time, d.dual_pricing,
                          &d.markowitz, d.aborted, &d.shared_word);
}

// A barrier run's failure that ends the call, printed or not.
int barrier_failure(Driver &d, int status) {
  d.error_printed = d.barrier.error_printed;
  return status;
}

// The barrier run on the full problem; 0, or the run's failure when the
// barrier did not find its point feasible.
int barrier_on_full(Driver &d) {
  const int status = barrier_presolved_run(d.env, d.lp, 1, -1, d.start_time, &d.barrier);
  if (d.lp->solution) d.baritcnt = d.lp->solution->baritcnt;
  d.aborted = lp_stat_is_aborted(d.lp);
  barrier_time_line(d);
  if (status != 0 && !d.barrier.feasible) return barrier_failure(d, status);
  d.complete = lp_stat_is_complete(d.lp, d.barrier.feasible);
  return 0;
}

// A barrier result too poor for the crossover: the point is only mapped back
// to the full problem.  Returns 0 or a status; *crossover tells whether the
// call still goes on to the crossover on the full problem (the mapping back
// failed).
int not_complete(Driver &d, Problem *reduced, bool *crossover) {
  Environment *env = d.env;
  Problem *lp = d.lp;
  *crossover = false;
  int status = lp_solution_init(lp, kMethodBarrier);
  if (status != 0) return status;
  if (lp_has_solution(reduced) && pre_uncrush_solution(env, lp, 1) == 0) {
    // The status names what the point mapped back shows, not the reduced one.
    lp->solstat = mapped_point_meets_problem(lp) ? reduced->solstat
                                                 : status_without_primal_feasibility(reduced->solstat);
    lp->solution->valid = 1;
    lp->solution->has_basis = 1;  // the barrier's values are there to be read
    lp->solution->baritcnt = d.baritcnt;
    lp_final_check(env, lp);
    status = splx_save_start(lp, nullptr);
    if (status != 0) lp->solstat = 0;
    return status;
  }
  pre_free(env, lp);
  lp_free_solution(lp);
  d.complete = true;
  *crossover = true;
  return 0;
}

// The barrier on the reduced problem.  0 or a status that ends the call.
int barrier_on_reduced(Driver &d, Problem *reduced) {
  Environment *env = d.env;
  if (d.compress) {
    // The full problem is held packed while the reduced one is solved; an
    // object cached on it is given up (a later call starts from this run).
    barrier_free_cached(d.lp);
    compress_matrix(env, d.lp, &d.compression);
  }
  int status = barrier_presolved_run(env, reduced, 1, d.lp->presolve->dual_form, d.start_time,
                                     &d.barrier);
  if (d.compress) {
    const int restored = restore_compressed_matrix(env, d.lp, &d.compression);
    if (restored != 0) return restored;
  }
  if (soln_is_barrier(reduced)) d.baritcnt = reduced->solution->baritcnt;
  d.aborted = lp_stat_is_aborted(reduced);
  d.complete = lp_stat_is_complete(reduced, d.barrier.feasible);
  if (d.complete || status != 0) barrier_time_line(d);
  if (status != 0 && !d.barrier.feasible) return barrier_failure(d, status);
  return 0;
}

// The crossover on the reduced problem from its stored start.
void crossover_on_reduced(Driver &d, Problem *reduced) {
  Environment *env = d.env;
  if (start_has_values(reduced)) d.crossover_timed = true;
  const double t0 = elapsed_seconds(env);
  const int pricing = d.kind == Crossover::kPrimal ? d.primal_pricing : d.dual_pricing;
  (void)simplex_run(d, reduced, 0, 0, pricing);
  d.aborted = lp_stat_is_aborted(reduced);
  d.complete = lp_has_simplex_solution_stat(reduced);
  d.crossover_time += elapsed_seconds(env) - t0;
  if (const Solution *s = reduced->solution) {
    d.itcnt = s->itcnt;
    d.phase1cnt = s->phase1cnt;
    add_crossover_counters(d, s);
  }
  if (!lp_stat_not_final(reduced)) lp_invalidate(env, reduced, CHG_REDUCED_DONE);
}

// Postsolve: the reduced basis mapped back to the full problem.
void postsolve(Driver &d) {
  Environment *env = d.env;
  Problem *lp = d.lp;
  if (pre_uncrush_solution(env, lp, 0) == 0) {
    d.basis_rebuilt = true;
  } else {
    pre_free(env, lp);
  }
  if (lp->presolve && pre_record_keep_mark(lp->presolve) == 0 &&
      !lp_presolve_worth_keeping(pre_record_reduced(lp->presolve))) {
    pre_free(env, lp);
  }
  if (d.basis_rebuilt) {
    d.dual_pricing = kRebuiltDualPricing;
    d.primal_pricing = kRebuiltPrimalPricing;
    d.options->perturb_at_start = 0;
  }
}

// The presolve road; *crossover tells whether the crossover on the full
// problem follows.  0 or a status that ends the call.
int presolve_road(Driver &d, bool *crossover) {
  Environment *env = d.env;
  Problem *lp = d.lp;
  *crossover = true;
  lp_invalidate(env, lp, CHG_BAROPT);
  unscale_problem(env, lp);
  if (!lp->presolve) {
    const int status = pre_lp_driver(env, lp, kPresolveForBarrier);
    if (run_general(env)->lp_display) {
      ZLVmsg(env->results_channel, "Presolve time = %7.2f sec.\n",
             elapsed_seconds(env) - d.start_time);
    }
    if (status != 0) return status;
  }
  d.options->advanced_start = 1;
  if (!lp->presolve) return barrier_on_full(d);
  Problem *reduced = pre_record_reduced_problem(lp->presolve);
  if (reduced) {
    if (reduced->barrier || !start_has_values(reduced)) {
      int status = barrier_on_reduced(d, reduced);
      if (status != 0) return status;
      if (!d.complete) return not_complete(d, reduced, crossover);
    }
    crossover_on_reduced(d, reduced);
    if (!d.complete) return not_complete(d, reduced, crossover);
  }
  postsolve(d);
  return 0;
}

// Whether the call resumes on the full problem (and the record, if any, is
// given up for that).
bool resume_on_full(Driver &d) {
  Problem *lp = d.lp;
  if (!run_general(d.env)->advanced_start) return false;
  if (!lp->presolve) return start_has_values(lp);
  const Problem *reduced = pre_record_reduced(lp->presolve);
  const bool reduced_bare = !reduced || (!reduced->barrier && !start_has_values(reduced));
  if (reduced_bare && (start_has_values(lp) || lp->barrier)) {
    pre_free(d.env, lp);
    return true;
  }
  return false;
}

// A crossover that ends infeasible or unbounded (from either simplex's side)
// from a barrier point found primal and dual feasible contradicts that
// point: the verdict rests on the crossover's tolerances on the scaled data.
// The other simplex goes on from the crossover's basis and has the last
// word.  0 or its status.
int other_simplex(Driver &d) {
  Problem *lp = d.lp;
  if (!d.barrier.feasible) return 0;
  if (lp->solstat != ZLV_STAT_INFEASIBLE && lp->solstat != ZLV_STAT_UNBOUNDED) return 0;
  if (lp->solution) {
    d.itcnt = lp->solution->itcnt;
    d.phase1cnt = lp->solution->phase1cnt;
  }
  const Crossover kind = d.kind;
  d.kind = kind == Crossover::kPrimal ? Crossover::kDual : Crossover::kPrimal;
  d.options->advanced_start = 1;
  const int status = simplex_run(d, lp, d.itcnt, d.phase1cnt, d.primal_pricing);
  d.kind = kind;
  if (lp->solution) add_crossover_counters(d, lp->solution);
  return status;
}

// Whether lp's optimum met its rows and bounds but the final check refused
// its objective, lost in the rounding of its terms: the crossover found a
// vertex far out on an unbounded optimal face (see final_check.h).
bool far_vertex(const Driver &d) {
  const Problem *lp = d.lp;
  if (lp->solstat != ZLV_STAT_OPTIMAL_WITH_UNSCALED_INFEASIBILITIES) return false;
  PointMeasure m;
  return lp_point_measure(lp, &m) == 0 && point_measure_holds(m, final_check_tolerance(d.env)) &&
         !point_objective_accurate(m, run_general(d.env)->optimality_tol);
}

// A crossover that ends unsettled (splx_end_unsettled: optimal only with
// unscaled infeasibilities after its simplex's own unscaled re-solve, or a
// verdict without its certificate) leaves a basis on which the ratio tests
// passed over blocking entries: on models whose entries span 1e-6 to 1e6
// the verdicts it claimed failed their certificates and the rows they
// rested on were set aside.  The simplex runs once more from its own start,
// without the barrier's point, as it would alone: the dual simplex where
// the crossover found a vertex far out on an optimal face (from a slack
// basis it finds an optimal vertex from the rows' side, near the bounds
// that define it), else the simplex of the crossover's kind.  0 or its
// status.
int simplex_from_own_start(Driver &d) {
  Problem *lp = d.lp;
  if (!splx_end_unsettled(lp->solstat)) return 0;
  const bool far = far_vertex(d);
  if (lp->solution) {
    d.itcnt = lp->solution->itcnt;
    d.phase1cnt = lp->solution->phase1cnt;
  }
  const GeneralParamBlock *g = run_general(d.env);
  const Crossover kind = d.kind;
  if (far) d.kind = Crossover::kDual;
  d.options->advanced_start = 0;
  d.dual_pricing = g->dual_pricing;
  const int status = simplex_run(d, lp, d.itcnt, d.phase1cnt, g->primal_pricing);
  d.kind = kind;
  if (lp->solution) add_crossover_counters(d, lp->solution);
  return status;
}

// The last simplex run on the full problem, with the counts carried.
int crossover_on_full(Driver &d) {
  Environment *env = d.env;
  Problem *lp = d.lp;
  const double t0 = elapsed_seconds(env);
  int status = simplex_run(d, lp, d.itcnt, d.phase1cnt, d.primal_pricing);
  if (lp->solution) add_crossover_counters(d, lp->solution);
  if (d.kind == Crossover::kPrimal) {
    if (lp->solution) {
      d.itcnt = lp->solution->itcnt;
      d.phase1cnt = lp->solution->phase1cnt;
    }
    if (status == ZLV_ERR_NO_MEMORY && d.primal_pricing == kRebuiltPrimalPricing &&
        d.basis_rebuilt) {
      status = simplex_run(d, lp, d.itcnt, d.phase1cnt, kMemoryRetryPricing);
      if (lp->solution) add_crossover_counters(d, lp->solution);
    }
  }
  if (status == 0) status = other_simplex(d);
  if (status == 0) status = simplex_from_own_start(d);
  d.crossover_time += elapsed_seconds(env) - t0;
  if (Solution *s = lp->solution) {
    s->baritcnt = d.baritcnt;
    s->crossppush = d.cross[0];
    s->crosspexch = d.cross[1];
    s->crossdpush = d.cross[2];
    s->crossdexch = d.cross[3];
  }
  return status;
}

// The crossover roads.  0 or the call's status.
int with_crossover(Driver &d) {
  Problem *lp = d.lp;
  bool crossover = true;
  int status = 0;
  if (resume_on_full(d)) {
    if (lp->barrier) {
      status = barrier_on_full(d);
    } else {
      d.crossover_timed = start_has_values(lp);
    }
  } else {
    status = presolve_road(d, &crossover);
  }
  if (status != 0 || !crossover || !d.complete) return status;
  status = crossover_on_full(d);
  if (d.crossover_timed && run_general(d.env)->lp_display) {
    ZLVmsg(d.env->results_channel, "Total crossover time = %7.2f sec.\n", d.crossover_time);
  }
  return status;
}

// Everything after the handle checks.  0 or the call's status.
int optimize(Driver &d, int method) {
  Environment *env = d.env;
  Problem *lp = d.lp;
  const GeneralParamBlock *g = run_general(env);
  int status = lp_flush_cache(env, lp);
  if (status == 0) status = lp_take_caller_arrays(env, lp);
  if (status != 0) return status;
  if (lp_is_mip(lp)) return ZLV_ERR_NOT_FOR_MIP;
  const int compress_setting = g->compress_matrix;
  d.compress = (compress_setting == 1 || (compress_setting == 0 && run_barrier(env)->out_of_core == 1)) &&
               !lp_is_caller_memory(lp);
  d.kind = crossover_kind(env, method);
  if (d.kind == Crossover::kInvalid) return ZLV_ERR_INVALID_CHOICE_OPTIMIZATION_METHOD;
  if (lp_is_qp(lp) && d.kind != Crossover::kNone) return ZLV_ERR_NOT_FOR_QP;
  d.primal_pricing = g->primal_pricing;
  d.dual_pricing = g->dual_pricing;
  d.markowitz = g->markowitz_threshold;
  sparse_clear(&d.compression);
  d.start_time = elapsed_seconds(env);
  d.start_wall = tick_seconds();
  // The orderings and factorizations of this run look at it between pieces
  // of their work.
  run_deadline_set(env, d.start_time + g->time_limit);
  if (!(g->advanced_start && presolve_record_matches(env, lp, kPresolveForBarrier))) {
    if (!g->advanced_start) barrier_free_cached(lp);
    pre_free(env, lp);
  }
  if (d.kind == Crossover::kNone) {
    status = barrier_presolved_run(env, lp, 0, -1, d.start_time, &d.barrier);
    if (status != 0) status = barrier_failure(d, status);
  } else {
    status = with_crossover(d);
  }
  if (status == 0) thread_line(d);
  return status;
}

}  // namespace

int barrier_optimize(Environment *env, Problem *lp, int method) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  int status = 0;
  bool printed = false;
  if (!lp_resolve_parent_in(env, &lp)) {
    status = ZLV_ERR_NO_PROBLEM;
  } else {
    RunScope run(env);
    Driver d;
    d.env = env;
    d.options = run.general();
    d.lp = lp;
    status = optimize(d, method);
    if (lp->presolve && d.complete && !lp_presolve_worth_keeping(lp)) pre_free(env, lp);
    printed = d.error_printed;
  }
  if (status != 0 && !printed) error_report(env, &status);
  return status;
}
