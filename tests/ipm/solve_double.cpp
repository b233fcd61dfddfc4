// The test double of barrier_object_solve (see solve_double.h).  Like the real
// solve it creates the barrier object when the problem holds none, keeps it
// on the problem after a limit or a callback abort and frees it otherwise.
// Its point: every column at the value of its bounds nearest 0, duals 0,
// reduced costs the costs; a crossover then has to do the real work.
#include "solve_double.h"

#include <algorithm>

#include "ipm/barrier_bounds.h"
#include "ipm/barrier_object.h"
#include "ipm/barrier_solve.h"
#include "problem/problem.h"

SolveDouble solve_double;

namespace {

bool keeps_object(int status) {
  return (status >= 5 && status <= 8) || (status >= 14 && status <= 17);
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
  double value = 0.0;
  for (int j = 0; j < data->ncols_rng; ++j) {
    out->x[j] = std::clamp(0.0, data->lb[j], std::max(data->lb[j], data->ub[j]));
    out->dj[j] = data->obj[j];
    value += data->obj[j] * out->x[j];
  }
  for (int i = 0; i < data->nrows; ++i) {
    out->slack[i] = data->rhs[i];
    out->pi[i] = 0.0;
  }
  *out->objective = value;
  *out->iterations = d.iterations;
  *out->feasible = d.feasible;
  int outcome = d.outcome;
  if (!d.script.empty()) {
    outcome = d.script.front();
    d.script.erase(d.script.begin());
  }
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
