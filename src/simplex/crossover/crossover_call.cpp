// What both crossover drivers do around their phases: the opening of a
// call (its title line, the Markowitz threshold, the arrays), the closing
// (the arrays freed, the results channel flushed, the factor reset after a
// stopped crossover, the Solution's method put back), and the
// refactorization, phase-1 classification and row lookup they share.
#include <algorithm>

#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "env/param.h"
#include "env/run_options.h"
#include "factor/lu.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "problem/valid.h"
#include "simplex/crossover/crossover.h"
#include "simplex/simplex.h"
#include "zolva.h"

namespace {

// The crossover refactors with at least this Markowitz threshold.
constexpr double kCrossoverMarkowitz = 0.1;

}  // namespace

bool crossover_open(Crossover &x, Environment *env, Problem *lp, double start_time,
                    bool dual_driver) {
  const ProblemData *d = lp->data;
  if (run_general(env)->lp_display != 0) {
    ZLVmsg(env->results_channel, dual_driver ? "\nDual crossover.\n" : "\nPrimal crossover.\n");
  }
  SimplexState *st = lp->splx;
  st->markowitz = std::max(st->markowitz, kCrossoverMarkowitz);
  x.env = env;
  x.lp = lp;
  x.start_time = start_time;
  x.last_time_line = start_time;
  x.dual_driver = dual_driver;
  x.method = lp->solution->method;
  const size_t m = static_cast<size_t>(d->nrows);
  const size_t columns = static_cast<size_t>(d->ncols_slk);
  x.start_dj = mem_alloc_n<double>(columns + m);
  x.status = mem_alloc_n<int>(columns);
  double *&per_position = dual_driver ? x.basic_rhs : x.basic_cost;
  per_position = mem_alloc_n<double>(m);
  if (x.start_dj && x.status && per_position) return true;
  mem_free(x.start_dj);
  mem_free(x.status);
  mem_free(per_position);
  ZLVmsg(env->warning_channel, "Not enough memory for standard crossover.\n");
  return false;
}

void crossover_close(Crossover &x) {
  Environment *env = x.env;
  Problem *lp = x.lp;
  mem_free(x.start_dj);
  mem_free(x.status);
  mem_free(x.basic_cost);
  mem_free(x.basic_rhs);
  ZLVflushchannel(env, env->results_channel);
  if (lp->solstat == ZLV_STAT_ABORTED_CROSSOVER) lu_reset(lp->lu);
  lp->solution->method = x.method;
}

int crossover_refactor_if_needed(Crossover &x, int repair) {
  Problem *lp = x.lp;
  const LuFactor *lu = lp->lu;
  SimplexState *st = lp->splx;
  if (lu && lu->valid && !(lp->solution->itcnt != 0 && lu->updates > 0)) return 0;
  const int status = lu_refactor_repair(x.env, lp, &st->markowitz, st->pivot_tol, repair, nullptr);
  return status == kStatusSingularRepaired ? 0 : status;
}

int crossover_unit_row(const Problem *lp, int j) {
  const ProblemData *d = lp->data;
  return j < d->ncols_rng ? d->matind[d->matbeg[j]] : d->slackrow[j - d->ncols_rng];
}

void crossover_classify_all(Crossover &x) {
  for (int i = 0; i < x.lp->data->nrows; ++i) push_primal_phase1_box(x.lp, i, x.lb, x.ub);
}
