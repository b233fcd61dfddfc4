// The regularized run (see regularized.h).
#include "ipm/regularized.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "barrier/barrier_param.h"
#include "env/env.h"
#include "env/param.h"
#include "env/run_options.h"
#include "ipm/barrier_solve.h"
#include "ipm/feasibility.h"
#include "problem/final_check.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "qp/qp.h"
#include "zolva.h"

namespace {

constexpr int kQuiet = 0;  // ZLV_PARAM_BAR_DISPLAY: no log
// ZLV_PARAM_BAR_ALGORITHM values of the standard variant, the only one that
// solves a QP (and so a regularized LP).
constexpr int kAlgorithmStandard = 0;
constexpr int kAlgorithmStandardAlt = 3;
// The first delta, times 1 + the largest |c_j|: its misses stay within the
// tolerances for points of size up to about 1e2 beside costs of 1 (the
// huge_room LP and QP whose iterates ran out to 1e11 and 4.5e10 have optima
// of least norm with entries up to 5); where the optimum of least norm is
// larger, the next run's delta is cut to fit it.
constexpr double kFirstDelta = 1e-10;
// Runs at most, the first included (the objective-shift LP takes three:
// the first, the cut one that stalls, the one centred at the first's point;
// a huge_room QP of eight columns four, its third run's misses still 2.8
// times their share, its fourth's 0.67).
constexpr int kRuns = 6;
// Each proximal step's misses at most this share of the step's before, or
// the steps stop.
constexpr double kProximalGain = 0.5;
// The share of each tolerance that the regularization's misses may use,
// leaving the rest to the run's own residuals; the next delta aims at a
// tenth of it.
constexpr double kToleranceShare = 0.1;
constexpr double kAim = 0.1;

// The point of one run, in arrays of its own.
struct RunPoint {
  std::vector<double> x, slack, dj, pi;
  double objective = 0.0;
  int iterations = 0, feasible = 0;
  RunPoint(int n, int m) : x(n), slack(m + 1), dj(n), pi(m + 1) {}
  BarrierResult result() {
    return BarrierResult{x.data(), slack.data(), dj.data(), pi.data(), &objective, &iterations,
                         &feasible};
  }
};

// The sizes of the terms the objective sums at x, sum |c_j x_j|
// + 1/2 sum |q_j| x_j^2 (q the diagonal of a QP's Q, else null).
double objective_terms(const ProblemData *d, const double *q, const double *x) {
  double terms = 0.0;
  for (int j = 0; j < d->ncols_rng; ++j) {
    terms += std::fabs(d->obj[j] * x[j]);
    if (q) terms += 0.5 * std::fabs(q[j]) * x[j] * x[j];
  }
  return terms;
}

// How far the regularization moves a point from the problem's own
// optimality, the term centred at `center`: the factor (above 1 when
// beyond) by which the misses must shrink to use only kToleranceShare of
// the tolerances, the largest of delta |x_j - center_j| / (optimality
// tolerance (1 + |c_j|)) and delta |x - center|^2 / (final check tolerance
// (1 + |objective|)).
double excess(const Environment *env, const ProblemData *d, double delta, const double *x,
              const double *center, double objective) {
  const double column_tol = kToleranceShare * run_general(env)->optimality_tol;
  const double objective_tol = kToleranceShare * final_check_tolerance(env);
  double worst = 0.0, squares = 0.0;
  for (int j = 0; j < d->ncols_rng; ++j) {
    const double shift = x[j] - center[j];
    worst = std::max(worst, delta * std::fabs(shift) / (column_tol * (1.0 + std::fabs(d->obj[j]))));
    squares += shift * shift;
  }
  return std::max(worst, delta * squares / (objective_tol * (1.0 + std::fabs(objective))));
}

// copy's objective that of lp with the term delta/2 |x - center|^2 added
// (under the sense): the costs c_j - delta center_j, and the offset grown by
// delta/2 |center|^2, so that the run measures its gap beside the objective
// lp reports and not beside the term.
void center_objective(const ProblemData *d, double delta, const std::vector<double> &center,
                      ProblemData *copy) {
  double squares = 0.0;
  for (int j = 0; j < d->ncols_rng; ++j) {
    copy->obj[j] = d->obj[j] - d->objsen * delta * center[j];
    squares += center[j] * center[j];
  }
  copy->objoffset = d->objoffset + 0.5 * d->objsen * delta * squares;
}

// One quiet run of the standard variant on copy with the regularization
// delta, within iteration_limit iterations; barrier_object_solve's result.
int regularized_solve(Environment *env, Problem *copy, double delta, double remaining_time,
                      int iteration_limit, BarrierResult *out) {
  RunScope inner(env);
  inner.set_int(ZLV_PARAM_BAR_ALGORITHM, kAlgorithmStandard);
  inner.set_int(ZLV_PARAM_BAR_ITERATION_LIMIT, iteration_limit);
  inner.set_int(ZLV_PARAM_BAR_DISPLAY, kQuiet);
  inner.general()->lp_callback = nullptr;
  BarrierSolveInput in{env, copy, nullptr, remaining_time};
  in.regularization = delta;
  return barrier_object_solve(in, out);
}

// The objective of lp at the run's point: the run's without the term
// delta/2 |x - center|^2 (under the sense).
double objective_without_term(const ProblemData *d, double delta,
                              const std::vector<double> &center, const RunPoint &run) {
  double squares = 0.0;
  for (int j = 0; j < d->ncols_rng; ++j) {
    const double shift = run.x[j] - center[j];
    squares += shift * shift;
  }
  return run.objective - 0.5 * d->objsen * delta * squares;
}

// The run's point as lp's optimum: the term's share taken out of the
// reduced costs (delta (x_j - center_j), whatever the sense) and of the
// objective.
void take_point(const ProblemData *d, double delta, const std::vector<double> &center,
                const RunPoint &run, double objective, BarrierResult *out) {
  const int n = d->ncols_rng, m = d->nrows;
  for (int j = 0; j < n; ++j) {
    out->x[j] = run.x[j];
    out->dj[j] = run.dj[j] - delta * (run.x[j] - center[j]);
  }
  std::copy(run.slack.begin(), run.slack.begin() + m, out->slack);
  std::copy(run.pi.begin(), run.pi.begin() + m, out->pi);
  *out->objective = objective;
  *out->feasible = run.feasible;
  out->indicators_ready = 0;
  out->solstat = ZLV_STAT_OPTIMAL;
}

// A QP's diagonal, or an empty vector for an LP.
std::vector<double> q_diagonal(const Problem *lp) {
  std::vector<double> q;
  if (!lp_is_qp(lp)) return q;
  q.resize(static_cast<size_t>(lp->data->ncols_rng));
  qp_get_diagonal(lp, q.data());
  return q;
}

// Whether an optimum's objective is accurate beside its terms.
bool objective_accurate(const Environment *env, const Problem *lp, const BarrierResult &out) {
  const std::vector<double> q = q_diagonal(lp);
  PointMeasure m;
  m.objective = *out.objective;
  m.objective_terms = objective_terms(lp->data, q.empty() ? nullptr : q.data(), out.x);
  return point_objective_accurate(m, run_general(env)->optimality_tol);
}

}  // namespace

bool regularized_run_due(const Environment *env, const Problem *lp, const BarrierResult &out) {
  const int algorithm = run_barrier(env)->algorithm;
  if (!lp_is_qp(lp) && algorithm != kAlgorithmStandard && algorithm != kAlgorithmStandardAlt) {
    return false;
  }
  if (lp_is_qp(lp) && !qp_is_diagonal(lp)) return false;
  if (out.solstat == ZLV_STAT_OPTIMAL) return !objective_accurate(env, lp, out);
  return feasibility_undecided(out.solstat) || out.solstat == ZLV_STAT_NONOPTIMAL_FEASIBLE ||
         out.solstat == ZLV_STAT_OPTIMAL_FACE_UNBOUNDED;
}

void regularized_run(Environment *env, Problem *lp, double remaining_time, int iteration_limit,
                     BarrierResult *out) {
  int status = 0;
  Problem *copy = lp_clone(env, lp, false, &status);
  if (!copy) return;
  // The copy stands for what lp stands for: its rows are judged as lp's.
  if (!lp_rows_as_given(lp)) copy->self2 = lp->self2;
  const ProblemData *d = lp->data;
  const int n = d->ncols_rng;
  double largest_cost = 0.0;
  for (int j = 0; j < n; ++j) largest_cost = std::max(largest_cost, std::fabs(d->obj[j]));
  double delta = kFirstDelta * (1.0 + largest_cost);
  std::vector<double> center(static_cast<size_t>(n), 0.0);
  // The last run that ended optimal without passing: its delta and point.
  double optimal_delta = 0.0;
  std::vector<double> optimal_x;
  // Once a cut delta has failed, the runs stay at the last delta that held
  // and move the centre to each optimum (proximal steps) while their misses
  // keep shrinking (by kProximalGain at least).
  bool proximal = false;
  double last_over = 0.0;
  const double start = elapsed_seconds(env);
  int spent = 0;
  for (int k = 0; k < kRuns && spent < iteration_limit; ++k) {
    center_objective(d, delta, center, copy->data);
    RunPoint run(n, d->nrows);
    BarrierResult result = run.result();
    const double left = remaining_time - (elapsed_seconds(env) - start);
    if (!(left > 0.0)) break;
    const int error = regularized_solve(env, copy, delta, left, iteration_limit - spent, &result);
    if (error != 0) break;
    *out->iterations += run.iterations;
    spent += result.iterations_run;
    // A run its limits stopped ends the runs: they share the limits.
    if (result.limit_reached) break;
    // A cut delta too small to hold the iterates: back to the last delta
    // that ended optimal, the term centred at its point.
    if (result.solstat != ZLV_STAT_OPTIMAL) {
      if (optimal_x.empty() || proximal) break;
      delta = optimal_delta;
      center.swap(optimal_x);
      optimal_x.clear();
      proximal = true;
      last_over = 0.0;
      continue;
    }
    const double objective = objective_without_term(d, delta, center, run);
    const double over = excess(env, d, delta, run.x.data(), center.data(), objective);
    if (over <= 1.0) {
      take_point(d, delta, center, run, objective, out);
      break;
    }
    if (proximal) {
      if (last_over > 0.0 && over > kProximalGain * last_over) break;
      last_over = over;
      center = run.x;
      continue;
    }
    optimal_delta = delta;
    optimal_x = run.x;
    delta *= kAim / over;
  }
  ZLVfreeprob(env, &copy);
}
