// The way back of a MIP presolve: the values of the original columns from the
// presolved problem's solution and the MIP fixing list, handed with their
// objective to the search, which installs them as the original's incumbent.
#include <cstdlib>

#include "env/error.h"
#include "env/mem.h"
#include "presolve/mip_hooks.h"
#include "presolve/mip_replay.h"
#include "presolve/record.h"
#include "presolve/reduce.h"
#include "problem/problem.h"
#include "zolva.h"

namespace {

PresolveMipHooks g_hooks = {
    [](Environment *, Problem *, Problem *, const int *) { return 0; },
    [](Environment *, Problem *, double *) { return ZLV_ERR_CANNOT_UNCRUSH_SOLUTION; },
    [](Environment *, Problem *, Problem *, const double *, double) {
      return ZLV_ERR_CANNOT_UNCRUSH_SOLUTION;
    },
};

int out_of_memory(Environment *env) {
  int code = ZLV_ERR_NO_MEMORY_SOLUTION_MIP;
  error_report(env, &code);
  return ZLV_ERR_NO_MEMORY;
}

}  // namespace

void pre_mip_hooks_register(const PresolveMipHooks &hooks) {
  if (hooks.copy_data) g_hooks.copy_data = hooks.copy_data;
  if (hooks.read_values) g_hooks.read_values = hooks.read_values;
  if (hooks.install) g_hooks.install = hooks.install;
}

const PresolveMipHooks &pre_mip_hooks() { return g_hooks; }

int mip_postsolve(Environment *env, Problem *lp, int ncols, const int *) {
  PresolveRecord *rec = lp->presolve;
  Problem *red = rec->reduced;
  double *prex = nullptr;
  if (red) {
    prex = mem_alloc_n<double>(red->data->ncols_rng);
    if (!prex) return out_of_memory(env);
    const int st = g_hooks.read_values(env, red, prex);
    if (st != 0) {
      mem_free(prex);
      return -std::abs(st);
    }
  }
  double *x = mem_alloc_n<double>(ncols);
  if (!x) {
    mem_free(prex);
    return out_of_memory(env);
  }
  start_values(lp, prex, x);
  mem_free(prex);
  uncrush_x_mip(rec, x);
  const ProblemData *d = lp->data;
  double objective = d->objoffset;
  for (int j = 0; j < d->ncols; ++j) objective += d->obj[j] * x[j];
  objective *= d->objsen >= 0 ? 1.0 : -1.0;
  const int st = g_hooks.install(env, lp, red, x, objective);
  mem_free(x);
  return st;
}
