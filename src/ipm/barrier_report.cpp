// One barrier solve and the report of its outcome (barrier_reported_solve):
// the barrier solve proper, or the direct solve of a problem without rows or
// without columns, then the outcome turned into a solution status or a
// printed error.
//
// Outcomes.  Solution statuses pass through, after two adjustments: a point
// judged feasible turns an unbounded optimal face (37) into 38 (the
// infeasibility statuses 32 to 34 stand: the run ends with them only when
// their certificate holds, and a point within the tolerances of an
// infeasible problem does not make it feasible; an objective beyond the
// objective range, 35 or 36, is a limit the run reached and stands as
// well), and when presolve formed the dual
// problem the barrier's primal and dual roles swap (32 <-> 33, 35 <-> 36).
// The solution status goes to the result record and the call returns 0; an
// error code is returned after its message is printed here, so that every
// failure is printed once and no error of the ordering, the factor or the
// temporary files ever ends up stored as a solution status with success
// returned.
#include <algorithm>

#include "barrier/barrier_param.h"
#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "env/param.h"
#include "env/run_options.h"
#include "ipm/barrier_report.h"
#include "ipm/barrier_run.h"
#include "ipm/barrier_solve.h"
#include "ipm/feasibility.h"
#include "ipm/regularized.h"
#include "ipm/termination.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "qp/qp.h"

namespace {

constexpr double kInfinity = 1e20;
// ZLV_PARAM_BAR_ALGORITHM values that a QP may use (the standard variant).
constexpr int kAlgorithmStandard = 0;
constexpr int kAlgorithmStandardAlt = 3;

// A problem without rows: every column goes to the bound its cost points
// at, with the cost as reduced cost.  A column without cost stays at the
// value nearest 0 within its bounds.  Unbounded (3) when a cost points at an
// infinite bound, infeasible (2) when a column's bounds cross, else 1.
// A column of a QP with the diagonal term q goes to the minimiser of
// cost x + 1/2 q x² within its bounds (q times the objective sense must
// not be negative: a concave term is refused).
int solve_without_rows(const Problem *lp, const BarrierResult &out, const double *qdiag) {
  const ProblemData *d = lp->data;
  int result = ZLV_STAT_OPTIMAL;
  double objective = 0.0;
  for (int j = 0; j < d->ncols_rng; ++j) {
    const double cost = d->objsen * d->obj[j];
    const double lb = d->lb[j], ub = d->ub[j];
    const double q = qdiag ? d->objsen * qdiag[j] : 0.0;
    double x = 0.0;
    if (q < 0.0) return ZLV_ERR_Q_NOT_PSD;
    if (q > 0.0) {
      x = std::min(std::max(-cost / q, lb), ub);
      out.x[j] = x;
      out.dj[j] = cost + q * x;
      objective += d->obj[j] * x + 0.5 * qdiag[j] * x * x;
      continue;
    } else if (cost > 0.0) {
      x = lb;
      if (lb <= -kInfinity) result = ZLV_STAT_UNBOUNDED;
    } else if (cost < 0.0) {
      x = ub;
      if (ub >= kInfinity) result = ZLV_STAT_UNBOUNDED;
    } else {
      x = lb > 0.0 ? lb : (ub < 0.0 ? ub : 0.0);
    }
    if (lb > ub && result == ZLV_STAT_OPTIMAL) result = ZLV_STAT_INFEASIBLE;
    out.x[j] = x;
    out.dj[j] = cost;
    objective += d->obj[j] * x;
  }
  *out.objective = objective;
  return result;
}

// A problem with rows but no columns: each row's activity is 0, so the
// slack carries the right-hand side and a row is violated when 0 is beyond
// its side by more than the feasibility tolerance.
int solve_without_columns(const Environment *env, const Problem *lp, const BarrierResult &out) {
  const ProblemData *d = lp->data;
  const double tol = run_general(env)->feasibility_tol;
  int result = ZLV_STAT_OPTIMAL;
  for (int i = 0; i < d->nrows; ++i) {
    const double rhs = d->rhs[i];
    bool violated = false;
    switch (d->sense[i]) {
      case 'E':
        out.slack[i] = rhs;
        violated = rhs > tol || rhs < -tol;
        break;
      case 'G':
        out.slack[i] = -rhs;
        violated = rhs > tol;
        break;
      default:
        out.slack[i] = rhs;
        violated = rhs < -tol;
        break;
    }
    out.pi[i] = 0.0;
    if (violated) result = ZLV_STAT_INFEASIBLE;
  }
  *out.objective = 0.0;
  return result;
}

// Without rows a Q must be diagonal to be solved column by column; one
// with off-diagonal entries is refused, never dropped.
int solve_qp_or_lp_without_rows(const Problem *lp, const BarrierResult &out) {
  if (!lp_is_qp(lp)) return solve_without_rows(lp, out, nullptr);
  if (!qp_is_diagonal(lp)) return ZLV_ERR_NOT_FOR_QP;
  double *q = mem_calloc_n<double>(static_cast<size_t>(lp->data->ncols_rng));
  if (!q) return ZLV_ERR_NO_MEMORY;
  qp_get_diagonal(lp, q);
  const int result = solve_without_rows(lp, out, q);
  mem_free(q);
  return result;
}

// Solves lp and puts its solution status in out->solstat; 0 or an error
// code (not printed yet).
int solve(Environment *env, Problem *lp, BarrierResult *out, double start_time) {
  const ProblemData *d = lp->data;
  *out->objective = 0.0;
  *out->iterations = 0;
  out->solstat = 0;
  if (d->nrows == 0 || d->ncols_rng == 0) {
    const int value = d->nrows == 0 ? solve_qp_or_lp_without_rows(lp, *out)
                                    : solve_without_columns(env, lp, *out);
    if (value >= kFirstErrorCode) return value;
    out->solstat = value;
    return 0;
  }
  const auto remaining = [&]() {
    return run_general(env)->time_limit - (elapsed_seconds(env) - start_time);
  };
  if (run_barrier(env)->regularized_only) {
    // Left undecided unless the regularized run ends optimal.
    out->solstat = ZLV_STAT_NONOPTIMAL_PRIMAL_DUAL_INFEASIBLE;
    regularized_run(env, lp, remaining(), ipm_iterations_left(env, d->ncols_rng, 0), out);
    return 0;
  }
  const int error = barrier_object_solve({env, lp, lp->barrier, remaining()}, out);
  if (error != 0) return error;
  // The limits bound the whole call: a run they stopped is not run again,
  // and a run after the first gets what the runs before it left.
  if (out->limit_reached) return 0;
  const int counted_before = *out->iterations - out->iterations_run;
  const auto left = [&]() {
    const int spent = *out->iterations - counted_before;
    return remaining() > 0.0 ? ipm_iterations_left(env, d->ncols_rng, spent) : 0;
  };
  if (feasibility_undecided(out->solstat) && left() > 0) {
    // The run stopped without knowing whether its rows can be met: the rows
    // and bounds alone may say (see feasibility.h).
    int iterations = 0;
    const int verdict = rows_and_bounds_verdict(env, lp, remaining(), left(), &iterations);
    *out->iterations += iterations;
    if (verdict != 0) {
      out->solstat = verdict;
      return 0;
    }
  }
  if (second_run_due(env, lp, out->solstat) && left() > 0) {
    second_run(env, lp, remaining(), left(), out);
  }
  // A run that stopped short, or ended far out, on an unbounded optimal
  // face (see regularized.h).
  if (regularized_run_due(env, lp, *out) && left() > 0) {
    regularized_run(env, lp, remaining(), left(), out);
  }
  return 0;
}

int adjust(int status, int feasible, int dual_formed) {
  if (feasible && status == ZLV_STAT_OPTIMAL_FACE_UNBOUNDED) status = ZLV_STAT_NONOPTIMAL_FEASIBLE;
  if (dual_formed != 1) return status;
  switch (status) {
    case ZLV_STAT_PRIMAL_INFEASIBLE: return ZLV_STAT_DUAL_INFEASIBLE;
    case ZLV_STAT_DUAL_INFEASIBLE: return ZLV_STAT_PRIMAL_INFEASIBLE;
    case ZLV_STAT_PRIMAL_OBJECTIVE_LIMIT_EXCEEDED: return ZLV_STAT_DUAL_OBJECTIVE_LIMIT_EXCEEDED;
    case ZLV_STAT_DUAL_OBJECTIVE_LIMIT_EXCEEDED: return ZLV_STAT_PRIMAL_OBJECTIVE_LIMIT_EXCEEDED;
    default: return status;
  }
}

// The solution statuses the barrier hands on unchanged and silently; the
// direct solves add 2 and 3.
bool plain_status(int s) {
  return (s >= ZLV_STAT_OPTIMAL && s <= ZLV_STAT_UNBOUNDED) ||
         (s >= ZLV_STAT_ITERATION_LIMIT_EXCEEDED_FEASIBLE && s <= ZLV_STAT_TIME_LIMIT_EXCEEDED_INFEASIBLE) ||
         s == ZLV_STAT_OPTIMAL_WITH_UNSCALED_INFEASIBILITIES ||
         (s >= ZLV_STAT_ABORTED_DUAL_INFEASIBLE && s <= ZLV_STAT_ABORTED_PRIMAL_AND_DUAL_FEASIBLE) ||
         (s >= ZLV_STAT_PRIMAL_INFEASIBLE && s <= ZLV_STAT_PRIMAL_DUAL_INFEASIBLE) ||
         (s >= ZLV_STAT_NONOPTIMAL_FEASIBLE && s <= ZLV_STAT_NONOPTIMAL_PRIMAL_DUAL_INFEASIBLE);
}

void display_lines(Environment *env, const char *first, const char *second) {
  if (run_barrier(env)->display == 0) return;
  ZLVmsgstr(env->results_channel, first);
  if (second) ZLVmsgstr(env->results_channel, second);
}

// The messages of a solution status; the status the caller sees.
int report_status(Environment *env, int status) {
  if (plain_status(status)) return status;
  switch (status) {
    case ZLV_STAT_PRIMAL_OBJECTIVE_LIMIT_EXCEEDED:
      display_lines(env, " Barrier limit on primal objective reached.\n",
                    " Unbounded barrier solution (dependent on objective limit).\n");
      return status;
    case ZLV_STAT_DUAL_OBJECTIVE_LIMIT_EXCEEDED:
      display_lines(env, " Barrier limit on dual objective reached.\n",
                    " Infeasible barrier solution (dependent on objective limit).\n");
      return status;
    case ZLV_STAT_OPTIMAL_FACE_UNBOUNDED:
      display_lines(env, " Barrier detects unbounded optimal face.\n", nullptr);
      return status;
    case ZLV_STAT_NUMERICAL_ERRORS_ENCOUNTERED:
      ZLVmsgstr(env->warning_channel, "Numerical difficulties in barrier algorithm.\n");
      return status;
    case ZLV_STAT_INCONSISTENT_CONSTRAINTS:
      ZLVmsgstr(env->warning_channel, "Barrier detects inconsistent equations.\n");
      return ZLV_STAT_PRIMAL_INFEASIBLE;
    default:
      // A value that no barrier outcome has.
      ZLVmsg(env->error_channel, "Unknown barrier error code %d.\n", status > 0 ? -status : status);
      return status;
  }
}

// The message of an error code, printed once.
void report_error(Environment *env, int error) {
  switch (error) {
    case ZLV_ERR_UNRECOVERABLE_ERROR_BARRIER_ALGORITHM:
      ZLVmsgstr(env->warning_channel, "Numerical difficulties in barrier algorithm.\n");
      return;
    case ZLV_ERR_NO_MEMORY:
      ZLVmsg(env->error_channel, error_format(env, ZLV_ERR_NO_MEMORY_BARRIER));
      return;
    case ZLV_ERR_NOT_FOR_QP:
    case ZLV_ERR_Q_NOT_PSD:
      ZLVmsg(env->error_channel, error_format(env, error));
      ZLVmsgstr(env->error_channel, "\n");
      return;
    default:
      // Any other error code (the memory limit, the temporary files, the
      // ordering): its text.
      ZLVmsg(env->error_channel, "%s", error_format(env, error));
      return;
  }
}

}  // namespace

int barrier_reported_solve(Environment *env, Problem *lp, int dual_formed, BarrierResult *out,
                           double start_time) {
  const int algorithm = run_barrier(env)->algorithm;
  if (lp_is_qp(lp) && algorithm != kAlgorithmStandard && algorithm != kAlgorithmStandardAlt) {
    ZLVmsg(env->error_channel, error_format(env, ZLV_ERR_INVALID_BARRIER_ALGORITHM_QUADRATIC_PROGRAMS));
    return ZLV_ERR_INVALID_BARRIER_ALGORITHM_QUADRATIC_PROGRAMS;
  }
  const int error = solve(env, lp, out, start_time);
  if (error != 0) {
    report_error(env, error);
    return error;
  }
  const int status = adjust(out->solstat, *out->feasible, dual_formed);
  out->solstat = report_status(env, status);
  return 0;
}
