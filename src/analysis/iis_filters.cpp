// The filters of the infeasibility finder on its sub-problem: the elastic
// filter, the dual filters and the deletion tests of one row or column.
//
// Every solve is a primal simplex run on the sub-problem that starts from
// the basis the previous one left.  An infeasible end carries the phase-1
// certificate: a row with a zero dual or a column with a zero reduced cost
// takes no part in it, so the rest stays infeasible without it.
#include <cmath>
#include <vector>

#include "analysis/iis.h"
#include "env/env.h"
#include "env/param.h"
#include "env/run_options.h"
#include "problem/optimizers.h"
#include "problem/problem.h"
#include "zolva.h"

namespace {

// Progress message interval, in solves.
constexpr int kIisReportEvery = 100;

// One primal simplex run on the sub-problem and its solution status.
int solve_sub(IisRun *run, int *lpstat) {
  *lpstat = 0;
  int st = iis_handed_on(lp_optimizers().primopt(run->env, run->sub));
  if (!st)
    st = iis_handed_on(
        ZLVsolution(run->env, run->sub, lpstat, nullptr, nullptr, nullptr, nullptr, nullptr));
  return st;
}

// The elastic filter's view of the sub-problem.
struct Elastic {
  IisRun *run;
  std::vector<char> sense;
  std::vector<int> second;  // column of each row's second elastic column, or -1
  std::vector<char> enforced;
  std::vector<double> saved_obj;
  int ncols = 0;       // all columns of the sub-problem
  double limit = 0.0;  // the time limit at entry, restored at the end
};

int elastic_setup(Elastic *e) {
  IisRun *run = e->run;
  const int m = run->m, n = run->n;
  e->sense.resize(m);
  e->second.assign(m, -1);
  e->enforced.assign(m, 0);
  e->saved_obj.resize(n);
  e->ncols = ZLVgetnumcols(run->env, run->sub);
  int st = m > 0 ? iis_handed_on(ZLVgetsense(run->env, run->sub, e->sense.data(), 0, m - 1)) : 0;
  int next = n + m;
  for (int k = 0; k < m; ++k)
    if (e->sense[k] == 'E' || e->sense[k] == 'R') e->second[k] = next++;
  if (!st && n > 0)
    st = iis_handed_on(ZLVgetobj(run->env, run->sub, e->saved_obj.data(), 0, n - 1));
  if (!st && n > 0) {
    std::vector<int> idx(n);
    std::vector<double> zero(n, 0.0);
    for (int j = 0; j < n; ++j) idx[j] = j;
    st = iis_handed_on(ZLVchgobj(run->env, run->sub, n, idx.data(), zero.data()));
  }
  return st;
}

// Enforces every row whose elastic columns the last solve used.
int elastic_enforce(Elastic *e) {
  IisRun *run = e->run;
  const int n = run->n;
  std::vector<double> x(e->ncols - n);
  int st = iis_handed_on(ZLVgetx(run->env, run->sub, x.data(), n, e->ncols - 1));
  for (int k = 0; !st && k < run->m; ++k) {
    const int s = e->second[k];
    const double tol = run->tol;
    const bool used = std::fabs(x[k]) > tol || (s >= 0 && std::fabs(x[s - n]) > tol);
    if (!used) continue;
    st = iis_fix_row(run->env, run->sub, n, k);
    if (!st && s >= 0) st = iis_set_col_bounds(run->env, run->sub, s, 0.0, 0.0);
    e->enforced[k] = 1;
  }
  return st;
}

// Enforced rows stay candidates with their extra column at 0; the others
// leave the set with a free extra column.  The extra columns lose their
// costs, the second elastic columns go, the objective comes back.
int elastic_finish(Elastic *e) {
  IisRun *run = e->run;
  const int m = run->m, n = run->n;
  int st = 0;
  for (int k = 0; !st && k < m; ++k) {
    if (e->enforced[k]) {
      st = iis_fix_row(run->env, run->sub, n, k);
    } else {
      run->rowflag[k] = 0;
      st = iis_free_row(run->env, run->sub, n, k);
    }
  }
  if (!st && m > 0) {
    std::vector<int> idx(m);
    std::vector<double> zero(m, 0.0);
    for (int k = 0; k < m; ++k) idx[k] = n + k;
    st = iis_handed_on(ZLVchgobj(run->env, run->sub, m, idx.data(), zero.data()));
  }
  if (!st && e->ncols > n + m)
    st = iis_handed_on(ZLVdelcols(run->env, run->sub, n + m, e->ncols - 1));
  if (!st && n > 0) {
    std::vector<int> idx(n);
    for (int j = 0; j < n; ++j) idx[j] = j;
    st = iis_handed_on(ZLVchgobj(run->env, run->sub, n, idx.data(), e->saved_obj.data()));
  }
  return st;
}

// Solves until the enforced rows alone are infeasible.
int elastic_loop(Elastic *e) {
  IisRun *run = e->run;
  for (;;) {
    int lpstat = 0;
    int st = iis_set_time_left(run, e->limit);
    if (!st) st = iis_handed_on(lp_optimizers().primopt(run->env, run->sub));
    iis_count_iteration(run);
    if (!st)
      st = iis_handed_on(
          ZLVsolution(run->env, run->sub, &lpstat, nullptr, nullptr, nullptr, nullptr, nullptr));
    if (st) return st;
    if (lpstat == ZLV_STAT_INFEASIBLE) return 0;
    if (lpstat == ZLV_STAT_OPTIMAL || lpstat == ZLV_STAT_OPTIMAL_WITH_UNSCALED_INFEASIBILITIES)
      st = elastic_enforce(e);
    else
      st = iis_solve_failure(lpstat);
    if (st) return st;
    if (iis_elapsed(run) > run->budget) return ZLV_ERR_TIME_LIMIT_REACHED_IIS_SUBPROBLEM;
    if (run->iterations > run->m) {
      Environment *env = run->env;
      ZLVmsgstr(env->warning_channel, "No enforced constraints.\n");
      ZLVmsgstr(env->warning_channel, "Proceeding with default Infeasibility");
      ZLVmsgstr(env->warning_channel, " Finder algorithm.\n");
      for (char &mark : e->enforced) mark = 1;
      return 0;
    }
  }
}

// The verdict of a deletion test from the solve without the candidate:
// still infeasible, the candidate leaves the set (flag 0); feasible, it is
// needed and the caller puts it back; any other end is a failure.
int deletion_verdict(int lpstat, int *flag, int *outcome) {
  *outcome = 0;
  if (lpstat == ZLV_STAT_INFEASIBLE) {
    *flag = 0;
    *outcome = kIisDropped;
    return 0;
  }
  if (!iis_status_feasible(lpstat)) return iis_solve_failure(lpstat);
  *outcome = kIisNeeded;
  return 0;
}

// A basic column beyond one of its bounds has a zero reduced cost, yet that
// bound is part of the infeasibility: the phase-1 objective counts it.
bool outside_bounds(const IisRun *run, int j, double x) {
  double lb = 0.0, ub = 0.0;
  ZLVgetlb(run->env, run->sub, &lb, j, j);
  ZLVgetub(run->env, run->sub, &ub, j, j);
  return x < lb - run->tol || x > ub + run->tol;
}

}  // namespace

double iis_elapsed(const IisRun *run) { return elapsed_seconds(run->env) - run->t0; }

int iis_set_time_left(const IisRun *run, double t) {
  const double left = t - iis_elapsed(run);
  run_own_general(run->env)->time_limit = left > 0.0 ? left : 0.0;  // the finder's run
  return 0;
}

void iis_count_iteration(IisRun *run) {
  ++run->iterations;
  if (run->display && run->iterations % kIisReportEvery == 0)
    ZLVmsg(run->env->results_channel, "Infeasibility Finder Iteration %d\n", run->iterations);
}

int iis_solve_failure(int lpstat) {
  switch (lpstat) {
    case ZLV_STAT_OBJECTIVE_LIMIT_EXCEEDED:
      return ZLV_ERR_OBJECTIVE_LIMIT_REACHED_IIS_SUBPROBLEM;
    case ZLV_STAT_ITERATION_LIMIT_EXCEEDED_FEASIBLE:
    case ZLV_STAT_ITERATION_LIMIT_EXCEEDED_INFEASIBLE:
      return ZLV_ERR_ITERATION_LIMIT_REACHED_IIS_SUBPROBLEM;
    case ZLV_STAT_TIME_LIMIT_EXCEEDED_FEASIBLE:
    case ZLV_STAT_TIME_LIMIT_EXCEEDED_INFEASIBLE:
      return ZLV_ERR_TIME_LIMIT_REACHED_IIS_SUBPROBLEM;
    case ZLV_STAT_NON_OPTIMAL_FEASIBLE:
    case ZLV_STAT_NON_OPTIMAL_INFEASIBLE:
      return ZLV_ERR_UNABLE_OPTIMIZE_IIS_SUBPROBLEM;
    default:
      return ZLV_ERR_UNABLE_COMPUTE_IIS;
  }
}

bool iis_status_feasible(int lpstat) {
  switch (lpstat) {
    case ZLV_STAT_OPTIMAL:
    case ZLV_STAT_UNBOUNDED:
    case ZLV_STAT_OBJECTIVE_LIMIT_EXCEEDED:
    case ZLV_STAT_ITERATION_LIMIT_EXCEEDED_FEASIBLE:
    case ZLV_STAT_TIME_LIMIT_EXCEEDED_FEASIBLE:
    case ZLV_STAT_NON_OPTIMAL_FEASIBLE:
    case ZLV_STAT_OPTIMAL_WITH_UNSCALED_INFEASIBILITIES:
      return true;
    default:
      return false;
  }
}

int iis_elastic_filter(IisRun *run) {
  Environment *env = run->env;
  // The time limits the filter sets hold for an inner run of its own.
  RunScope elastic(env);
  Elastic e{run, {}, {}, {}, {}, 0, elastic.general()->time_limit};
  const int sense = ZLVgetobjsen(env, run->sub);
  int st = iis_handed_on(ZLVchgobjsen(env, run->sub, 1));
  if (!st) st = elastic_setup(&e);
  if (!st) st = elastic_loop(&e);
  if (!st) st = elastic_finish(&e);
  const int st_sense = iis_handed_on(ZLVchgobjsen(env, run->sub, sense));
  if (!st) st = st_sense;
  return st;
}

int iis_row_dual_filter(IisRun *run, int *first, const double *pi) {
  for (int i = *first; i < run->m; ++i) {
    if (std::fabs(pi[i]) >= kIisDualZero) continue;
    run->rowflag[i] = 0;
    const int st = iis_free_row(run->env, run->sub, run->n, i);
    if (st) return st;
  }
  while (*first < run->m && !run->rowflag[*first]) ++*first;
  return 0;
}

int iis_col_dual_filter(IisRun *run, int *first, const double *dj, const double *x) {
  for (int j = *first; j < run->n; ++j) {
    if (std::fabs(dj[j]) >= kIisDualZero || outside_bounds(run, j, x[j])) continue;
    run->colflag[j] = 0;
    const int st = iis_relax_col(run->env, run->sub, j, 'B');
    if (st) return st;
  }
  while (*first < run->n && !run->colflag[*first]) ++*first;
  return 0;
}

int iis_test_row(IisRun *run, int i, int *outcome) {
  int lpstat = 0;
  int st = iis_free_row(run->env, run->sub, run->n, i);
  if (!st) st = solve_sub(run, &lpstat);
  if (!st) st = deletion_verdict(lpstat, &run->rowflag[i], outcome);
  if (!st && *outcome == kIisNeeded) st = iis_fix_row(run->env, run->sub, run->n, i);
  return st;
}

int iis_test_col(IisRun *run, int j, int *outcome) {
  double lb = 0.0, ub = 0.0;
  int lpstat = 0;
  int st = iis_handed_on(ZLVgetlb(run->env, run->sub, &lb, j, j));
  if (!st) st = iis_handed_on(ZLVgetub(run->env, run->sub, &ub, j, j));
  if (!st) st = iis_relax_col(run->env, run->sub, j, 'B');
  if (!st) st = solve_sub(run, &lpstat);
  if (!st) st = deletion_verdict(lpstat, &run->colflag[j], outcome);
  if (!st && *outcome == kIisNeeded) st = iis_set_col_bounds(run->env, run->sub, j, lb, ub);
  return st;
}
