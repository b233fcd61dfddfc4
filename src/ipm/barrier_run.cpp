// One barrier run on one problem (see barrier_run.h): its own presolve when
// asked, the rerun under full reductions, the run on the reduced or the full
// problem, the mapping back and the barrier point saved as the start.
//
// The barrier works on an LP presolved with primal and dual reductions and
// the linear reductions on (ZLV_PARAM_REDUCE 3, ZLV_PARAM_PRELINEAR 1).  When
// the caller's settings are narrower, the run solves the problem once more
// through the driver in an inner run with those two parameters and presolve
// on, and maps the result back.
//
// A point mapped back is judged on the rows and bounds of the problem it
// is mapped to (see mapped_point.h) before its status stands.
#include "ipm/barrier_run.h"

#include <algorithm>

#include "barrier/barrier_param.h"
#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "env/param.h"
#include "env/run_options.h"
#include "ipm/barrier_object.h"
#include "ipm/barrier_report.h"
#include "ipm/driver.h"
#include "ipm/iterate.h"
#include "ipm/mapped_point.h"
#include "ipm/termination.h"
#include "presolve/presolve.h"
#include "presolve/record.h"
#include "problem/cache.h"
#include "problem/final_check.h"
#include "problem/invalidate.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "problem/start.h"
#include "problem/valid.h"
#include "qp/qp.h"
#include "simplex/common/compress.h"
#include "simplex/common/scaling.h"
#include "simplex/simplex.h"

namespace {

constexpr int kPresolveForBarrier = 4;  // presolve caller mode of the barrier
constexpr int kFullReduce = 3;          // ZLV_PARAM_REDUCE: primal and dual reductions
constexpr int kLinearReductions = 1;    // ZLV_PARAM_PRELINEAR: linear reductions on
// ZLV_PARAM_BAR_ALGORITHM: the standard variant (two settings) and the
// homogeneous one.
constexpr int kAlgorithmStandard = 0;
constexpr int kAlgorithmStandardAlt = 3;
constexpr int kAlgorithmHomogeneous = 1;

// A barrier solution is there to be read (by the queries and by the mapping
// back of presolve) once it is valid and its values are marked present; the
// Solution's basis word carries that mark for the barrier kind.
void mark_barrier_solution(Solution *s) {
  s->valid = 1;
  s->has_basis = 1;
}

bool compression_chosen(const Environment *env, const Problem *lp) {
  const int mode = run_general(env)->compress_matrix;
  const bool chosen = mode == 1 || (mode == 0 && run_barrier(env)->out_of_core == 1);
  return chosen && !lp_is_caller_memory(lp);
}

// Presolve of a run that presolves for itself; 0 or presolve's status.
int own_presolve(Environment *env, Problem *lp, double start_time) {
  if (lp->presolve) return 0;
  const int status = lp_is_qp(lp) ? pre_qp_driver(env, lp) : pre_lp_driver(env, lp, kPresolveForBarrier);
  if (run_general(env)->lp_display) {
    ZLVmsg(env->results_channel, "Presolve time = %7.2f sec.\n", elapsed_seconds(env) - start_time);
  }
  return status;
}

// What one run carries from step to step.
struct Run {
  Environment *env;
  Problem *lp;
  BarrierRunOutcome *outcome;
  double start_time;
  bool self_presolved = false;
  bool uncrush_due = false;
  int result = 0;  // the solution status of the run (none while 0)
  int error = 0;   // an error code of the solve or of an inner run, printed already
  int iterations = 0;
  bool second = false;  // the run again without reductions (judge_mapped_point)
  // The road of the result: full_reduction_rerun, run_on_reduced (with or
  // without compression), or neither.
  enum class Road { kOther, kFullReduction, kReduced } road = Road::kOther;
  bool compress = false;
};

int run(Run &r, int mode, int dual_formed);

// The time the call leaves after r's runs so far.
double time_left(const Run &r) {
  return run_general(r.env)->time_limit - (elapsed_seconds(r.env) - r.start_time);
}

// The iterations the call leaves a second run on target after r's runs so
// far: the limits bound the whole call (0 when its time is up).
int iterations_left(const Run &r, const Problem *target) {
  if (!(time_left(r) > 0.0)) return 0;
  return ipm_iterations_left(r.env, target->data->ncols_rng, r.iterations);
}

// The reported solve of target into its own solution arrays: its solution
// status into r.result, or its error (printed) into r.error.
void run_reported_solve(Run &r, Problem *target, int dual_formed) {
  Solution *s = target->solution;
  BarrierResult out{s->x, s->slack, s->dj, s->pi, &s->objval, &s->baritcnt, &r.outcome->feasible};
  r.error = barrier_reported_solve(r.env, target, dual_formed, &out, r.start_time);
  if (r.error == 0) r.result = out.solstat;
}

// The rerun of the driver with full reductions on the reduced problem (or
// on lp itself when presolve left no record).
void full_reduction_rerun(Run &r) {
  Environment *env = r.env;
  Problem *lp = r.lp;
  Problem *target = lp;
  if (lp->presolve) {
    target = pre_record_reduced_problem(lp->presolve);
    if (!target) {
      r.result = ZLV_STAT_OPTIMAL;
      r.uncrush_due = true;
      return;
    }
  }
  int status = 0;
  {
    // Full reductions for this rerun only: an inner run of its own.
    RunScope inner(env);
    GeneralParamBlock *g = inner.general();
    g->reduce = kFullReduce;
    g->prelinear = kLinearReductions;
    g->presolve = 1;
    // The driver times its call from its own start: it gets what is left.
    g->time_limit = std::max(time_left(r), 0.0);
    status = barrier_optimize(env, target, -1);
  }
  // The driver has reported its failure already.
  if (status != 0) {
    r.error = status;
    return;
  }
  r.result = target->solstat;
  if (lp->presolve) r.road = Run::Road::kFullReduction;
  r.uncrush_due = r.self_presolved && lp->presolve;
  if (target->solution) r.iterations = target->solution->baritcnt;
}

// The run on the reduced problem of a record that presolve made here.
int run_on_reduced(Run &r, bool compress) {
  Environment *env = r.env;
  Problem *lp = r.lp;
  Problem *reduced = pre_record_reduced_problem(lp->presolve);
  if (!reduced) {
    r.result = ZLV_STAT_OPTIMAL;
    r.uncrush_due = true;
    return 0;
  }
  lp_invalidate(env, reduced, CHG_BARRIER_RUN);
  unscale_problem(env, reduced);
  int status = lp_solution_init(reduced, kMethodBarrier);
  if (status != 0) return status;
  CompressionRecord compression{};
  sparse_clear(&compression);
  if (compress) {
    // The full problem is held packed while the reduced one is solved; an
    // object cached on it is given up (a later call starts from this run).
    barrier_free_cached(lp);
    compress_matrix(env, lp, &compression);
  }
  run_reported_solve(r, reduced, lp->presolve->dual_form);
  r.iterations = reduced->solution->baritcnt;
  r.road = Run::Road::kReduced;
  r.compress = compress;
  if (compress) {
    status = restore_compressed_matrix(env, lp, &compression);
    if (status != 0) return status;
  }
  if (r.result > 0) {
    reduced->solstat = r.result;
    r.uncrush_due = true;
  }
  return 0;
}

// The barrier point mapped back to lp.  0 or the status of the mapping.
int map_back(Run &r) {
  Environment *env = r.env;
  Problem *lp = r.lp;
  Problem *reduced = lp->presolve ? pre_record_reduced_problem(lp->presolve) : nullptr;
  if (reduced && reduced->solution) mark_barrier_solution(reduced->solution);
  const int status = pre_uncrush_solution(env, lp, 1);
  if (status != 0) return status;
  if (lp->presolve && !pre_record_reduced_problem(lp->presolve)) pre_free(env, lp);
  if (lp->solution) {
    lp->solution->baritcnt = r.iterations;
    mark_barrier_solution(lp->solution);
  }
  return 0;
}

// Whether an optimum mapped back passes the final check of every optimal
// verdict (final_check.h) on lp, and meets each row within that check's
// tolerance of the row's own size too, as the barrier holds the rows it
// solves (caller_units.h): the 1 of 1 + a row's terms let a row of entries
// near 1e-5 end missed by a share of 1e-4 of its size.  Each row and bound
// holds besides within the feasibility tolerance itself of 1 + its terms
// (of 1 + |its bound|), as a simplex optimum does: the final check's ten
// times that let a point whose presolve had removed one column miss an
// equality row of terms 48 by 2.8e-4.
bool optimum_holds(const Environment *env, const Problem *lp) {
  PointMeasure m;
  const double feasibility_tol = run_general(env)->feasibility_tol;
  return lp_point_measure(lp, &m) != 0 ||
         (point_measure_backs_optimum(env, m) && m.own_row_miss <= final_check_tolerance(env) &&
          point_measure_holds(m, feasibility_tol) &&
          mapped_point_duals_hold(lp, run_general(env)->optimality_tol,
                                  final_check_tolerance(env)));
}

// The run again on a QP whose Q has off-diagonal entries: the barrier takes
// such a Q only in the separable form its presolve makes, so the run goes
// through that presolve once more with the reductions off, as a run with
// presolve off does.  0 or an error code.
int rerun_separable(Run &r, int dual_formed) {
  const int left = iterations_left(r, r.lp);
  RunScope inner(r.env);
  inner.general()->presolve = 0;
  inner.set_int(ZLV_PARAM_BAR_ITERATION_LIMIT, left);
  Run again{r.env, r.lp, r.outcome, r.start_time};
  again.second = true;
  const int status = run(again, 0, dual_formed);
  r.result = again.result;
  r.error = again.error;
  r.iterations += again.iterations;
  if (r.lp->solution) r.lp->solution->baritcnt = r.iterations;
  return status;
}

// How the reduced problem is solved once more (reduced_rerun).
enum class Rerun { kHomogeneous, kRegularized };

// Whether the reduced problem may be solved once more in that way: an LP
// whose standard variant ran, for the homogeneous variant; any problem, but
// not from within a regularized rerun, for the regularized run.
bool rerun_fits(const Run &r, Rerun kind) {
  const BarrierParamBlock *p = run_barrier(r.env);
  if (kind == Rerun::kRegularized) return !p->regularized_only;
  return !lp_is_qp(r.lp) &&
         (p->algorithm == kAlgorithmStandard || p->algorithm == kAlgorithmStandardAlt);
}

// The reduced problem solved once more, by the road that solved it (a
// full-reduction rerun or the run on the reduced problem), and its point
// mapped back: for an optimum of the standard variant that missed lp's rows
// or the final check once mapped back (see judge_mapped_point).  Along an
// unbounded optimal face the standard variant's iterates run out to 1e11
// and more, where a row of small terms is lost beside the size of the whole
// point, or the objective beside its terms: the homogeneous variant's stay
// nearer, and the regularized run's (ipm/regularized.h) near the optimum of
// least norm.  True when this second optimum holds on lp.
bool reduced_rerun(Run &r, Rerun kind) {
  Environment *env = r.env;
  Problem *lp = r.lp;
  if (r.road == Run::Road::kOther || !lp->presolve || !pre_record_reduced_problem(lp->presolve) ||
      !rerun_fits(r, kind)) {
    return false;
  }
  const int left = iterations_left(r, pre_record_reduced_problem(lp->presolve));
  if (left == 0) return false;
  const int before = r.iterations;
  int status = 0;
  {
    RunScope inner(env);
    inner.set_int(ZLV_PARAM_BAR_ITERATION_LIMIT, left);
    if (kind == Rerun::kHomogeneous) {
      inner.set_int(ZLV_PARAM_BAR_ALGORITHM, kAlgorithmHomogeneous);
    } else {
      static_cast<BarrierParamBlock *>(inner.block(PARAM_GROUP_BARRIER))->regularized_only = 1;
    }
    r.result = 0;
    if (r.road == Run::Road::kFullReduction) {
      full_reduction_rerun(r);
    } else {
      status = run_on_reduced(r, r.compress);
    }
  }
  r.iterations += before;
  if (status != 0 || r.error != 0) {
    // Printed already; the standard variant's way on decides the run.
    r.error = 0;
    return false;
  }
  if (r.result != ZLV_STAT_OPTIMAL || !r.uncrush_due) return false;
  if (map_back(r) != 0) return false;
  return mapped_point_meets_problem(lp) && optimum_holds(env, lp);
}

// The point mapped back is judged on lp's own rows and bounds.  One that
// misses them keeps no claim of a feasible point; an optimum that misses
// them, or misses a row beside its own terms (the final check), is sought
// again on lp itself without presolve (a reduction whose postsolve went
// wrong must not make the run end optimal at a point that is not), once;
// the second run's optimum that misses only the final check ends optimal
// with unscaled infeasibilities, and so does a first run's where the limits
// leave no second.  0 or an error code.
int judge_mapped_point(Run &r, int dual_formed) {
  Environment *env = r.env;
  Problem *lp = r.lp;
  if (r.result <= 0) return 0;
  if (mapped_point_meets_problem(lp)) {
    if (r.result != ZLV_STAT_OPTIMAL || optimum_holds(env, lp)) return 0;
    if (reduced_rerun(r, Rerun::kHomogeneous) || reduced_rerun(r, Rerun::kRegularized)) return 0;
    if (r.second || iterations_left(r, lp) == 0) {
      r.result = ZLV_STAT_OPTIMAL_WITH_UNSCALED_INFEASIBILITIES;
      return 0;
    }
  } else {
    r.outcome->feasible = 0;
    if (r.result != ZLV_STAT_OPTIMAL || r.second || iterations_left(r, lp) == 0) {
      r.result = status_without_primal_feasibility(r.result);
      return 0;
    }
  }
  pre_free(env, lp);
  if (lp_is_qp(lp) && !qp_is_diagonal(lp)) return rerun_separable(r, dual_formed);
  const int status = lp_solution_init(lp, kMethodBarrier);
  if (status != 0) return status;
  const int before = r.iterations;
  r.result = 0;
  {
    RunScope inner(env);
    inner.set_int(ZLV_PARAM_BAR_ITERATION_LIMIT, iterations_left(r, lp));
    run_reported_solve(r, lp, dual_formed);
  }
  r.iterations = before + lp->solution->baritcnt;
  lp->solution->baritcnt = r.iterations;
  return 0;
}

// Whether a run's status leaves the QP undecided: the run stopped short
// (stalled, or its solves lost their digits) without a verdict.
bool undecided_end(int status) {
  return status >= ZLV_STAT_NONOPTIMAL_FEASIBLE && status <= ZLV_STAT_NUMERICAL_ERRORS_ENCOUNTERED;
}

// A QP run that ended undecided at a point that meets lp's own optimality
// conditions ends optimal.  The iteration judges the problem it solves,
// presolved, made separable and scaled: there a row of the separable form
// can keep a residual beyond its tolerance while the caller's rows,
// bounds and dual equations all hold and the gap is closed.  (Of the runs
// on QPs whose entries spread over 1e-6..1e6 that ended undecided, mostly
// ZLV_STAT_NONOPTIMAL_PRIMAL_INFEASIBLE, two in five did so at a point
// within 1e-6 of the optimum.)  Judged as every barrier optimum is
// (optimum_holds) and on the QP's dual equations and gap
// (mapped_point_qp_optimal).
void settle_undecided_qp(Run &r) {
  Environment *env = r.env;
  Problem *lp = r.lp;
  if (r.error != 0 || !undecided_end(r.result) || !lp_is_qp(lp) || !lp->solution) return;
  Solution *s = lp->solution;
  const int valid = s->valid, has_basis = s->has_basis;
  mark_barrier_solution(s);
  if (mapped_point_meets_problem(lp) && optimum_holds(env, lp) &&
      mapped_point_qp_optimal(lp, run_general(env)->optimality_tol)) {
    r.result = ZLV_STAT_OPTIMAL;
    r.outcome->feasible = 1;
    return;
  }
  s->valid = valid;
  s->has_basis = has_basis;
}

// The stored slacks of lp's point as its rows give them at its x: b - Ax
// over the structural and range columns, a 'G' row's negated (the stored
// form).  The barrier's own slack of a row is a variable of its form that
// need not have met its row where the row itself is met: a 'G' row met by
// 2.8e7 reported a slack of -1.8e7 at a QP's optimum.
void slacks_from_point(Problem *lp) {
  Solution *s = lp->solution;
  if (!s->x || !s->slack) return;
  slack_from_x(lp, s->x, s->slack, 1);
  const ProblemData *d = lp->data;
  for (int i = 0; i < d->nrows; ++i) {
    if (d->sense[i] == 'G') s->slack[i] = -s->slack[i];
  }
}

// The result becomes lp's solution status and its point lp's start.
int store_result(Run &r) {
  Problem *lp = r.lp;
  if (r.error != 0) {
    r.outcome->error_printed = true;
    return r.error;
  }
  // Every run counts, those whose point was not kept too.
  if (lp->solution) lp->solution->baritcnt = r.iterations;
  if (r.result <= 0) return 0;
  lp->solstat = r.result;
  if (!lp->solution) return 0;
  mark_barrier_solution(lp->solution);
  slacks_from_point(lp);
  lp_final_check(r.env, lp);
  const int status = splx_save_start(lp, nullptr);
  if (status != 0) lp->solstat = 0;
  return status;
}

int run(Run &r, int mode, int dual_formed) {
  Environment *env = r.env;
  Problem *lp = r.lp;
  int status = lp_flush_cache(env, lp);
  if (status != 0) return status;
  if (lp_is_mip(lp)) return ZLV_ERR_NOT_FOR_MIP;
  const bool compress = compression_chosen(env, lp);
  unscale_problem(env, lp);
  lp_invalidate(env, lp, CHG_BARRIER_RUN);
  status = lp_solution_init(lp, kMethodBarrier);
  if (status != 0) return status;
  r.self_presolved = mode == 0 && !lp->barrier;
  if (r.self_presolved) {
    status = own_presolve(env, lp, r.start_time);
    if (status == kBarrierTimeUp) {
      // The factorization of Q ran out of time: no point was made.
      r.result = lp->solstat = ipm_time_up_status(env, nullptr);
      return 0;
    }
    if (status != 0) return status;
  }
  const GeneralParamBlock *g = run_general(env);
  if (!lp_is_qp(lp) && (g->reduce != kFullReduce || g->prelinear != kLinearReductions)) {
    full_reduction_rerun(r);
  } else if (r.self_presolved && lp->presolve) {
    status = run_on_reduced(r, compress);
    if (status != 0) return status;
  } else {
    // Presolve may have replaced the solution; give the run one again.
    status = lp_solution_init(lp, kMethodBarrier);
    if (status != 0) return status;
    run_reported_solve(r, lp, dual_formed);
    r.iterations = lp->solution->baritcnt;
  }
  if (r.uncrush_due) {
    status = map_back(r);
    if (status == 0) status = judge_mapped_point(r, dual_formed);
    if (status != 0) return status;
  }
  settle_undecided_qp(r);
  return store_result(r);
}

}  // namespace

int barrier_presolved_run(Environment *env, Problem *lp, int mode, int dual_formed,
                          double start_time, BarrierRunOutcome *outcome) {
  *outcome = BarrierRunOutcome{};
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  if (!lp_resolve_parent_in(env, &lp)) return ZLV_ERR_NO_PROBLEM;
  Run r{env, lp, outcome, start_time};
  const int status = run(r, mode, dual_formed);
  const bool failed = status != 0 || r.result <= 0;
  if (r.self_presolved && failed) {
    pre_free(env, lp);
  } else if (lp->presolve) {
    if (Problem *reduced = pre_record_reduced_problem(lp->presolve)) {
      const int saved = splx_save_start(reduced, nullptr);
      if (saved != 0) {
        reduced->solstat = 0;
        if (status == 0) return saved;
      }
    }
  }
  return status;
}
