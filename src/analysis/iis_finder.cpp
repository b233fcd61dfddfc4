// ZLVfindiis and ZLVgetiis: the run of the infeasibility finder from the
// problem's infeasible primal simplex end to the IisRecord it leaves.
//
// The run works on options of its own (no presolve, an advanced start, no
// log), copied from the caller's at entry; the caller's parameters are never
// written.  The time budget T is the time limit at entry;
// before each deletion test the time limit receives what remains of it
// (never below 0), and when the budget runs out between tests the
// candidates left form a partial IIS.
#include <vector>

#include "analysis/iis.h"
#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "env/param.h"
#include "env/run_options.h"
#include "problem/cache.h"
#include "problem/caller_rows.h"
#include "problem/optimizers.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "problem/valid.h"
#include "simplex/common/crash.h"
#include "zolva.h"

namespace {

// Objective limit that ends every solve after the first one as soon as the
// sub-problem is feasible: only feasibility matters then.
constexpr double kStopWhenFeasible = 1.01e75;
constexpr int kNoBasisSaves = 2100000000;

// The finder's own options: no presolve, an advanced start, partial primal
// pricing, no log and no basis saves.  The time limit and the objective limit
// change as the run goes.
void finder_options(GeneralParamBlock *g) {
  g->presolve = 0;
  g->aggregator_limit = 0;
  g->advanced_start = 1;
  g->primal_pricing = -1;
  g->lp_display = 0;
  g->basis_save_interval = kNoBasisSaves;
}

// The working state of one run beside the filters' shared record.
struct Finder {
  IisRun run{};
  int method = 0;
  int objsen = 1;
  int iisstat = 1;
  int r0 = 0, c0 = 0;
  std::vector<int> rowflag, colflag;
  std::vector<double> pi, dj, x;
  std::vector<int> cstat, rstat;
  std::vector<int> rows, rowstat, cols, colstat;
};

// The gate of steps before any work: which ends of the problem the finder
// takes.  0 to run, else the status to report.
int outcome_gate(const Problem *lp) {
  // A change that dropped the solution's status leaves no solution to
  // analyse, though the record of the last one stays for a warm start.
  if (!lp_has_solution(lp) || lp->solstat == 0) return ZLV_ERR_NO_SOLUTION_EXISTS_INFEASIBILITY_ANALYSIS;
  if (!lp_has_simplex_solution(lp)) return ZLV_ERR_INFEASIBILITY_FINDER_REQUIRES_BASIC_SOLUTION;
  const bool dual = soln_is_dual(lp);
  switch (lp->solstat) {
    case ZLV_STAT_INFEASIBLE:
      return dual ? ZLV_ERR_INFEASIBILITY_FINDER_REQUIRES_PRIMAL_INFEASIBLE : 0;
    case ZLV_STAT_OPTIMAL:
      return ZLV_ERR_PROBLEM_FEASIBLE_NO_IIS;
    case ZLV_STAT_UNBOUNDED:
    case ZLV_STAT_OBJECTIVE_LIMIT_EXCEEDED:
    case ZLV_STAT_ITERATION_LIMIT_EXCEEDED_FEASIBLE:
    case ZLV_STAT_TIME_LIMIT_EXCEEDED_FEASIBLE:
    case ZLV_STAT_NON_OPTIMAL_FEASIBLE:
      return dual ? ZLV_ERR_INFEASIBILITY_FINDER_REQUIRES_PRIMAL_INFEASIBLE
                  : ZLV_ERR_PROBLEM_FEASIBLE_NO_IIS;
    case ZLV_STAT_ITERATION_LIMIT_EXCEEDED_INFEASIBLE:
    case ZLV_STAT_TIME_LIMIT_EXCEEDED_INFEASIBLE:
    case ZLV_STAT_NON_OPTIMAL_INFEASIBLE:
      return ZLV_ERR_PROBLEM_MAY_BE_FEASIBLE;
    case ZLV_STAT_OPTIMAL_WITH_UNSCALED_INFEASIBILITIES:
      return ZLV_ERR_PROBLEM_OPTIMAL_UNSCALED_INFEASIBILITIES_NO;
    default:
      return ZLV_ERR_UNABLE_COMPUTE_IIS;
  }
}

void progress(const Finder &f, const char *text) {
  if (f.run.display) ZLVmsgstr(f.run.env->results_channel, text);
}

// The problem's final basis installed as the sub-problem's start, extra
// columns at their lower bound.
int install_start(Environment *env, Problem *lp, Finder *f) {
  f->cstat.assign(ZLVgetnumcols(env, f->run.sub), 0);
  f->rstat.assign(f->run.m, 0);
  int st = iis_handed_on(ZLVgetbase(env, lp, f->cstat.data(), f->rstat.data()));
  if (!st) st = iis_handed_on(ZLVcopybase(env, f->run.sub, f->cstat.data(), f->rstat.data()));
  return st;
}

// After the elastic filter: the extra columns take the nonbasic status that
// their new bounds give them.
int reinstall_start(Environment *env, Finder *f) {
  const ProblemData *d = f->run.sub->data;
  for (int j = f->run.n; j < f->run.n + f->run.m; ++j) crash_default_status(d, j, f->cstat.data());
  return iis_handed_on(ZLVcopybase(env, f->run.sub, f->cstat.data(), f->rstat.data()));
}

int refresh_duals(Finder *f) {
  return iis_handed_on(ZLVsolution(f->run.env, f->run.sub, nullptr, nullptr, f->x.data(),
                                   f->pi.data(), nullptr, f->dj.data()));
}

// The first solve of the sub-problem.  *partial becomes true when the budget
// is spent by its end under method 1.
int first_solve(Finder *f, bool *partial) {
  IisRun &run = f->run;
  const int st = iis_handed_on(lp_optimizers().primopt(run.env, run.sub));
  if (iis_elapsed(&run) > run.budget) {
    if (f->method == 0) return st ? st : ZLV_ERR_TIME_LIMIT_REACHED_IIS_SUBPROBLEM;
    *partial = st == 0;
    return st;
  }
  if (st) return st;
  int lpstat = 0;
  const int qs = iis_handed_on(
      ZLVsolution(run.env, run.sub, &lpstat, nullptr, nullptr, nullptr, nullptr, nullptr));
  if (qs) return qs;
  // The sub-problem with every row and bound in force is the problem
  // itself: anything but infeasible is a numerical disagreement.
  if (lpstat != ZLV_STAT_INFEASIBLE) return iis_solve_failure(lpstat);
  GeneralParamBlock *g = run_own_general(run.env);  // the finder's run (find_iis)
  if (f->objsen < 0)
    g->obj_upper_limit = -kStopWhenFeasible;
  else
    g->obj_lower_limit = kStopWhenFeasible;
  return 0;
}

// The dual filter of rows or columns with the duals of the last solve.
int dual_filter(Finder *f, bool rows) {
  return rows ? iis_row_dual_filter(&f->run, &f->r0, f->pi.data())
              : iis_col_dual_filter(&f->run, &f->c0, f->dj.data(), f->x.data());
}

// Deletion tests of the candidate rows, or columns, in increasing order.
// *partial when the budget ran out between two tests.
int deletion_tests(Finder *f, bool rows, bool *partial) {
  IisRun &run = f->run;
  progress(*f,
           rows ? "Performing row sensitivity filter\n" : "Performing column sensitivity filter\n");
  const int count = rows ? run.m : run.n;
  const int *flag = rows ? run.rowflag : run.colflag;
  for (int k = rows ? f->r0 : f->c0; k < count; ++k) {
    if (!flag[k]) continue;
    int outcome = 0;
    int st = iis_set_time_left(&run, run.budget);
    if (!st) st = rows ? iis_test_row(&run, k, &outcome) : iis_test_col(&run, k, &outcome);
    if (st) return st;
    if (iis_elapsed(&run) > run.budget) {
      *partial = true;
      return 0;
    }
    // A dropped candidate changed the certificate: filter on its duals.
    if (outcome == kIisDropped) {
      st = refresh_duals(f);
      if (!st) st = dual_filter(f, rows);
      if (st) return st;
    }
    iis_count_iteration(&run);
  }
  return 0;
}

// The bound status of IIS row i from its basis status d in the sub-problem.
int row_status(const Finder &f, int i, char sense, double rng, int d) {
  if (d != COL_AT_LOWER && d != COL_BASIC) return rng != 0.0 ? 2 : 1;
  switch (sense) {
    case 'L':
      return 2;
    case 'G':
      return 0;
    case 'R': {
      if (rng == 0.0) return 1;
      if (d == COL_AT_LOWER) return 0;
      double slack = 0.0;
      ZLVgetslack(f.run.env, f.run.sub, &slack, i, i);
      return slack > 0.0 ? 2 : 0;
    }
    default:
      return 1;
  }
}

// The bound status of IIS column j: fixed, the bound it rests on, or for a
// basic column the side of its lower bound it lies on.
int col_status(const Finder &f, int j) {
  double lb = 0.0, ub = 0.0, x = 0.0;
  ZLVgetlb(f.run.env, f.run.sub, &lb, j, j);
  ZLVgetub(f.run.env, f.run.sub, &ub, j, j);
  if (lb == ub) return 1;
  const int c = f.cstat[j];
  if (c == COL_AT_LOWER || c == COL_AT_UPPER) return c;
  ZLVgetx(f.run.env, f.run.sub, &x, j, j);
  return x >= lb ? 2 : 0;
}

// The rows and columns left in the candidate set with their statuses.
int collect(Environment *env, Problem *lp, Finder *f) {
  IisRun &run = f->run;
  run_own_general(env)->time_limit = run.budget;
  int st = iis_handed_on(lp_optimizers().primopt(env, run.sub));
  f->cstat.resize(ZLVgetnumcols(env, run.sub));
  if (!st) st = iis_handed_on(ZLVgetbase(env, run.sub, f->cstat.data(), f->rstat.data()));
  std::vector<char> sense(run.m);
  std::vector<double> rng(run.m, 0.0);
  if (!st && run.m > 0) st = iis_handed_on(ZLVgetsense(env, lp, sense.data(), 0, run.m - 1));
  bool ranged = false;
  for (char s : sense) ranged = ranged || s == 'R';
  if (!st && ranged) st = iis_handed_on(ZLVgetrngval(env, lp, rng.data(), 0, run.m - 1));
  if (st) return st;
  for (int i = 0; i < run.m; ++i) {
    if (!run.rowflag[i]) continue;
    f->rows.push_back(i);
    f->rowstat.push_back(row_status(*f, i, sense[i], rng[i], f->rstat[i]));
  }
  for (int j = 0; j < run.n; ++j) {
    if (!run.colflag[j]) continue;
    f->cols.push_back(j);
    f->colstat.push_back(col_status(*f, j));
  }
  return 0;
}

// Steps from the sub-problem's start to the collection.
int run_filters(Environment *env, Problem *lp, Finder *f) {
  IisRun &run = f->run;
  progress(*f, "Starting infeasibility finder algorithm...\n");
  run.t0 = elapsed_seconds(env);
  int st = install_start(env, lp, f);
  if (!st && f->method == 1) {
    progress(*f, "Performing elastic filter\n");
    st = iis_elastic_filter(&run);
    if (!st) st = reinstall_start(env, f);
  }
  bool partial = false;
  if (!st) st = first_solve(f, &partial);
  if (!st && !partial) {
    st = refresh_duals(f);
    if (!st) st = dual_filter(f, true);
    if (!st) st = dual_filter(f, false);
    if (!st) st = deletion_tests(f, true, &partial);
    if (!st && !partial) st = deletion_tests(f, false, &partial);
  }
  if (st) return st;
  f->iisstat = partial ? 2 : 1;
  return collect(env, lp, f);
}

// Fills the problem's record (made empty with the sub-problem); 0 or ZLV_ERR_NO_MEMORY.
int store_record(Problem *lp, const Finder &f) {
  IisRecord *r = lp->iis;
  const int nr = static_cast<int>(f.rows.size()), nc = static_cast<int>(f.cols.size());
  r->rowind = mem_alloc_n<int>(nr);
  r->rowstat = mem_alloc_n<int>(nr);
  r->colind = mem_alloc_n<int>(nc + 2);
  r->colstat = mem_alloc_n<int>(nc + 2);
  if (!r->rowind || !r->rowstat || !r->colind || !r->colstat) return ZLV_ERR_NO_MEMORY;
  for (int k = 0; k < nr; ++k) {
    r->rowind[k] = f.rows[k];
    r->rowstat[k] = f.rowstat[k];
  }
  for (int k = 0; k < nc; ++k) {
    r->colind[k] = f.cols[k];
    r->colstat[k] = f.colstat[k];
  }
  // Two end markers for walks over the gaps between IIS columns.
  r->colind[nc] = r->colind[nc + 1] = f.run.n;
  r->colstat[nc] = r->colstat[nc + 1] = 0;
  r->nrows = nr;
  r->ncols = nc;
  r->iisstat = f.iisstat;
  r->algorithm = f.method;
  return 0;
}

// The run after the checks: 0 with the record stored, else a status.
int find_iis(Environment *env, Problem *lp, Finder *f, int *nrows, int *ncols) {
  IisRun &run = f->run;
  run.env = env;
  f->objsen = ZLVgetobjsen(env, lp);
  RunScope finder(env);
  GeneralParamBlock *g = finder.general();
  run.display = g->lp_display != 0;
  run.budget = g->time_limit;
  run.tol = g->feasibility_tol;
  finder_options(g);
  int st = 0;
  run.m = ZLVgetnumrows(env, lp);
  run.n = ZLVgetnumcols(env, lp);
  f->rowflag.assign(run.m, 1);
  f->colflag.assign(run.n + 2, 0);
  for (int j = 0; j < run.n; ++j) f->colflag[j] = 1;
  run.rowflag = f->rowflag.data();
  run.colflag = f->colflag.data();
  if (!st) st = iis_build_sublp(env, lp, f->method, &run.sub);
  if (!st) {
    f->pi.assign(run.m, 0.0);
    f->dj.assign(ZLVgetnumcols(env, run.sub), 0.0);
    f->x.assign(f->dj.size(), 0.0);
    *nrows = run.m;
    *ncols = run.n;
    st = run_filters(env, lp, f);
  }
  if (run.sub) ZLVfreeprob(env, &run.sub);
  if (!st) st = store_record(lp, *f);
  return st;
}

int find_enter(Environment *env, Problem **lp_p, const int *nrows, const int *ncols) {
  if (!nrows || !ncols) return ZLV_ERR_NULL_POINTER;
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  if (!lp_resolve_parent_in(env, lp_p)) return ZLV_ERR_NO_PROBLEM;
  int st = lp_flush_cache(env, *lp_p);
  if (!st) st = lp_take_caller_arrays(env, *lp_p);
  if (st) return st;
  return lp_is_mip(*lp_p) ? ZLV_ERR_NOT_FOR_MIP : 0;
}

int current_method(Environment *env) { return run_general(env)->iis_method; }

}  // namespace

extern "C" {

ZLV_EXPORT int ZLVfindiis(ZLVenv env, ZLVlp lp, int *iisnumrows, int *iisnumcols) {
  int st = find_enter(env, &lp, iisnumrows, iisnumcols);
  Finder f;
  if (!st) {
    f.method = current_method(env);
    if (lp->iis && lp->iis->algorithm == f.method) {
      *iisnumrows = lp->iis->nrows;
      *iisnumcols = lp->iis->ncols;
      return 0;
    }
    lp_free_iis(lp);
    st = outcome_gate(lp);
  }
  if (st) return error_return(env, st);
  st = find_iis(env, lp, &f, iisnumrows, iisnumcols);
  if (!st) {
    *iisnumrows = lp->iis->nrows;
    *iisnumcols = lp->iis->ncols;
    if (lp->iis->iisstat == 2) {
      ZLVmsgstr(env->results_channel, "Infeasibility Finder Algorithm exceeded ");
      ZLVmsgstr(env->results_channel, "time limit.\n");
      ZLVmsgstr(env->results_channel, "Partial infeasibility output available.\n");
    }
    return 0;
  }
  // Every failure of the run ends with "Unable to compute an IIS" after
  // its cause.
  lp_free_iis(lp);
  *iisnumrows = 0;
  *iisnumcols = 0;
  const bool generic = st == ZLV_ERR_UNABLE_COMPUTE_IIS || st == -ZLV_ERR_UNABLE_COMPUTE_IIS;
  st = error_return(env, st);
  if (!generic) error_return(env, ZLV_ERR_UNABLE_COMPUTE_IIS);
  return st;
}

ZLV_EXPORT int ZLVgetiis(ZLVenv env, ZLVlp lp, int *iisstat, int *rowind, int *rowbdstat,
                         int *iisnumrows, int *colind, int *colbdstat, int *iisnumcols) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  int st = lp_resolve_parent_in(env, &lp) ? lp_flush_cache(env, lp) : ZLV_ERR_NO_PROBLEM;
  if (!st && lp_is_mip(lp)) st = ZLV_ERR_NOT_FOR_MIP;
  if (!st && !lp->iis) st = ZLV_ERR_NO_IIS_INFORMATION_EXISTS;
  if (st) return error_return(env, st);
  const IisRecord *r = lp->iis;
  if (iisstat) *iisstat = r->iisstat;
  if (iisnumrows) *iisnumrows = r->nrows;
  if (iisnumcols) *iisnumcols = r->ncols;
  for (int k = 0; k < r->nrows; ++k) {
    if (rowind) rowind[k] = r->rowind[k];
    if (rowbdstat) rowbdstat[k] = r->rowstat[k];
  }
  for (int k = 0; k < r->ncols; ++k) {
    if (colind) colind[k] = r->colind[k];
    if (colbdstat) colbdstat[k] = r->colstat[k];
  }
  return 0;
}

}  // extern "C"
