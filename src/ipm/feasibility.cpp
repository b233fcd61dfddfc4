// The verdict of a problem's rows and bounds alone, and the second run of
// a problem left undecided (see feasibility.h).
#include "ipm/feasibility.h"

#include <algorithm>

#include "barrier/barrier_param.h"
#include "env/env.h"
#include "env/mem.h"
#include "env/param.h"
#include "env/run_options.h"
#include "ipm/barrier_solve.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "qp/qp.h"
#include "zolva.h"

namespace {

constexpr int kHomogeneous = 1;  // ZLV_PARAM_BAR_ALGORITHM: the homogeneous variant
constexpr int kQuiet = 0;        // ZLV_PARAM_BAR_DISPLAY: no log

// The arrays of one solve's point, freed with their owner.
struct PointArrays {
  double *x = nullptr, *dj = nullptr, *slack = nullptr, *pi = nullptr;
  PointArrays(int n, int m)
      : x(mem_calloc_n<double>(static_cast<size_t>(n))),
        dj(mem_calloc_n<double>(static_cast<size_t>(n))),
        slack(mem_calloc_n<double>(static_cast<size_t>(m) + 1)),
        pi(mem_calloc_n<double>(static_cast<size_t>(m) + 1)) {}
  ~PointArrays() {
    mem_free(x);
    mem_free(dj);
    mem_free(slack);
    mem_free(pi);
  }
  PointArrays(const PointArrays &) = delete;
  PointArrays &operator=(const PointArrays &) = delete;
  bool ok() const { return x && dj && slack && pi; }
};

// lp without its objective: a working copy whose costs, offset and Q are
// gone.  Null when it cannot be made.
Problem *feasibility_copy(Environment *env, Problem *lp) {
  int status = 0;
  Problem *copy = lp_clone(env, lp, false, &status);
  if (!copy) return nullptr;
  ProblemData *d = copy->data;
  std::fill(d->obj, d->obj + d->ncols_rng, 0.0);
  d->objoffset = 0.0;
  qp_free(copy);
  copy->qp = nullptr;
  qp_set_probtype(copy);
  return copy;
}

// The kind of an inner run.
enum class InnerRun { kHomogeneous, kScaledQp };

// An inner run on copy, a problem of its own, without a log and without the
// caller's callback (the problem it would see is a copy): the homogeneous
// variant, or (a QP) the standard one with the QP's rows and columns scaled
// whatever spread the factors leave, within iteration_limit iterations.
// barrier_object_solve's result.
int quiet_solve(Environment *env, Problem *copy, InnerRun kind, double remaining_time,
                int iteration_limit, BarrierResult *out) {
  RunScope inner(env);
  inner.set_int(ZLV_PARAM_BAR_ITERATION_LIMIT, iteration_limit);
  if (kind == InnerRun::kHomogeneous) {
    inner.set_int(ZLV_PARAM_BAR_ALGORITHM, kHomogeneous);
  } else {
    static_cast<BarrierParamBlock *>(inner.block(PARAM_GROUP_BARRIER))->scale_any_qp = 1;
  }
  inner.set_int(ZLV_PARAM_BAR_DISPLAY, kQuiet);
  inner.general()->lp_callback = nullptr;
  return barrier_object_solve({env, copy, nullptr, remaining_time}, out);
}

}  // namespace

bool feasibility_undecided(int status) {
  return status == ZLV_STAT_NONOPTIMAL_PRIMAL_INFEASIBLE ||
         status == ZLV_STAT_NONOPTIMAL_PRIMAL_DUAL_INFEASIBLE ||
         status == ZLV_STAT_NUMERICAL_ERRORS_ENCOUNTERED;
}

int rows_and_bounds_verdict(Environment *env, Problem *lp, double remaining_time,
                            int iteration_limit, int *iterations) {
  *iterations = 0;
  Problem *copy = feasibility_copy(env, lp);
  if (!copy) return 0;
  int verdict = 0;
  {
    PointArrays point(copy->data->ncols_rng, copy->data->nrows);
    double objective = 0.0;
    int feasible = 0;
    BarrierResult out{point.x, point.slack, point.dj, point.pi, &objective, iterations, &feasible};
    if (point.ok() &&
        quiet_solve(env, copy, InnerRun::kHomogeneous, remaining_time, iteration_limit, &out) ==
            0 &&
        out.solstat == ZLV_STAT_PRIMAL_INFEASIBLE) {
      verdict = ZLV_STAT_PRIMAL_INFEASIBLE;
    }
  }
  ZLVfreeprob(env, &copy);
  return verdict;
}

bool second_run_due(Environment *env, const Problem *lp, int status) {
  const int algorithm = run_barrier(env)->algorithm;
  const bool undecided = feasibility_undecided(status) || status == ZLV_STAT_NONOPTIMAL_FEASIBLE ||
                         status == ZLV_STAT_NONOPTIMAL_DUAL_INFEASIBLE;
  return undecided && (lp_is_qp(lp) || algorithm == 0 || algorithm == 3);
}

void second_run(Environment *env, Problem *lp, double remaining_time, int iteration_limit,
                BarrierResult *out) {
  int status = 0;
  Problem *copy = lp_clone(env, lp, false, &status);
  if (!copy) return;
  // The copy stands for what lp stands for: its rows are judged as lp's.
  if (!lp_rows_as_given(lp)) copy->self2 = lp->self2;
  const InnerRun kind = lp_is_qp(lp) ? InnerRun::kScaledQp : InnerRun::kHomogeneous;
  bool decided = false;
  {
    const ProblemData *d = copy->data;
    PointArrays point(d->ncols_rng, d->nrows);
    double objective = 0.0;
    int iterations = 0, feasible = 0;
    BarrierResult rerun{point.x, point.slack, point.dj, point.pi, &objective, &iterations, &feasible};
    // On a copy, so that no object of the second run stays cached on lp.
    if (point.ok() && quiet_solve(env, copy, kind, remaining_time, iteration_limit, &rerun) == 0) {
      *out->iterations += iterations;
      // Optimal, or a certified verdict (32 to 34).
      decided = rerun.solstat == ZLV_STAT_OPTIMAL ||
                (rerun.solstat >= ZLV_STAT_PRIMAL_INFEASIBLE &&
                 rerun.solstat <= ZLV_STAT_PRIMAL_DUAL_INFEASIBLE);
    }
    if (decided) {
      std::copy(point.x, point.x + d->ncols_rng, out->x);
      std::copy(point.dj, point.dj + d->ncols_rng, out->dj);
      std::copy(point.slack, point.slack + d->nrows, out->slack);
      std::copy(point.pi, point.pi + d->nrows, out->pi);
      *out->objective = objective;
      *out->feasible = feasible;
      out->indicators_ready = 0;
      out->solstat = rerun.solstat;
    }
  }
  ZLVfreeprob(env, &copy);
}
