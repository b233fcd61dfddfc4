// The test double of barrier_object_solve (see solve_double.h).  Like the real
// solve it creates the barrier object when the problem holds none, keeps it
// on the problem after a limit or a callback abort and frees it otherwise.
// Its point: an optimum of the problem (the dual simplex on a copy), with
// the row slacks from its columns, or, where it has none, every column at
// the value of its bounds nearest 0, duals 0 and reduced costs the costs.
// The point meets the rows wherever the problem can, as the barrier's
// does: a point mapped back through presolve is judged on the original
// rows.
#include "solve_double.h"

#include <algorithm>
#include <vector>

#include "ipm/barrier_bounds.h"
#include "ipm/barrier_object.h"
#include "ipm/barrier_solve.h"
#include "ipm/termination.h"
#include "problem/problem.h"
#include "zolva.h"

SolveDouble solve_double;

namespace {

bool keeps_object(int status) {
  return (status >= 5 && status <= 8) || (status >= 14 && status <= 17);
}

// An optimum of lp by the dual simplex on a copy: its columns into x, its
// duals and reduced costs into pi and dj (the first ncols entries) in the
// barrier's form (the caller's times the objective sense); false when the
// dual simplex finds none.
bool optimum_point(Environment *env, Problem *lp, double *x, double *pi, double *dj) {
  const ProblemData *data = lp->data;
  int status = 0;
  ZLVlp copy = ZLVcloneprob(env, lp, &status);
  if (!copy) return false;
  const bool found = ZLVdualopt(env, copy) == 0 && ZLVgetstat(env, copy) == ZLV_STAT_OPTIMAL &&
                     ZLVsolution(env, copy, nullptr, nullptr, x, pi, nullptr, dj) == 0;
  ZLVfreeprob(env, &copy);
  if (!found) return false;
  for (int i = 0; i < data->nrows; ++i) pi[i] *= data->objsen;
  for (int j = 0; j < data->ncols; ++j) dj[j] *= data->objsen;
  for (int k = data->ncols; k < data->ncols_rng; ++k) {
    const int p = data->matbeg[k];
    dj[k] = -data->matval[p] * pi[data->matind[p]];
  }
  return true;
}

// The barrier's row slacks of x, and the values of the range columns that
// meet their rows: b - a x for an 'L' row, a x - b for a 'G' row, 0 for the
// others.
void row_slacks(const ProblemData *data, double *x, double *slack) {
  std::vector<double> activity(data->nrows, 0.0);
  for (int j = 0; j < data->ncols; ++j) {
    for (int p = data->matbeg[j]; p < data->matbeg[j] + data->matcnt[j]; ++p) {
      activity[data->matind[p]] += data->matval[p] * x[j];
    }
  }
  for (int i = 0; i < data->nrows; ++i) {
    const double gap = data->rhs[i] - activity[i];
    slack[i] = data->sense[i] == 'L' ? gap : data->sense[i] == 'G' ? -gap : 0.0;
  }
  for (int k = data->ncols; k < data->ncols_rng; ++k) {
    const int p = data->matbeg[k];
    x[k] = (data->rhs[data->matind[p]] - activity[data->matind[p]]) / data->matval[p];
  }
}

}  // namespace

int barrier_object_solve(const BarrierSolveInput &in, BarrierResult *out) {
  SolveDouble &d = solve_double;
  Environment *env = in.env;
  Problem *lp = in.lp;
  BarrierObject *object = in.object;
  d.problems.push_back(lp);
  d.resumed.push_back(object != nullptr);
  *out->objective = 0.0;
  *out->iterations = 0;
  out->indicators_ready = 0;
  out->solstat = 0;
  int status = 0;
  if (!object) {
    object = barrier_object_create(env, lp, &status);
    if (!object) return status;
  } else {
    status = barrier_bounds_prepare(env, object->problem, 0);
    if (status != 0) {
      barrier_object_free(&object);
      return status;
    }
  }
  const ProblemData *data = lp->data;
  for (int j = 0; j < data->ncols_rng; ++j) {
    out->x[j] = std::clamp(0.0, data->lb[j], std::max(data->lb[j], data->ub[j]));
    out->dj[j] = data->obj[j];
  }
  for (int i = 0; i < data->nrows; ++i) {
    out->slack[i] = data->rhs[i];
    out->pi[i] = 0.0;
  }
  if (optimum_point(env, lp, out->x, out->pi, out->dj)) row_slacks(data, out->x, out->slack);
  if (d.off_rows > 0) {
    --d.off_rows;
    for (int j = 0; j < data->ncols; ++j) out->x[j] += SolveDouble::kOffRows;
  }
  if (d.off_duals > 0) {
    --d.off_duals;
    for (int i = 0; i < data->nrows; ++i) out->pi[i] += SolveDouble::kOffRows;
  }
  double value = 0.0;
  for (int j = 0; j < data->ncols_rng; ++j) value += data->obj[j] * out->x[j];
  *out->objective = value;
  *out->feasible = d.feasible;
  int outcome = d.outcome;
  if (!d.script.empty()) {
    outcome = d.script.front();
    d.script.erase(d.script.begin());
  }
  const int limit = ipm_iteration_limit(env, data->ncols_rng);
  out->limit_reached = d.iterations >= limit;
  out->iterations_run = out->limit_reached ? limit : d.iterations;
  *out->iterations = out->iterations_run;
  if (out->limit_reached) outcome = d.at_limit;
  if (keeps_object(outcome)) {
    barrier_bounds_restore(object->problem);
  } else {
    barrier_object_free(&object);
  }
  // Error codes start at 1000; smaller values are solution statuses.
  if (outcome >= 1000) return outcome;
  out->solstat = outcome;
  return 0;
}
