// The test double of barrier_object_solve (see solve_double.h).  Like the real
// solve it creates the barrier object when the problem holds none, keeps it
// on the problem after a limit or a callback abort and frees it otherwise.
// Its point: every column at the value of its bounds nearest 0, duals 0,
// reduced costs the costs; a crossover then has to do the real work.
#include "solve_double.h"

#include <algorithm>

#include "ipm/barrier_object.h"
#include "ipm/barrier_solve.h"
#include "problem/problem.h"

SolveDouble solve_double;

namespace {

bool keeps_object(int status) {
  return (status >= 5 && status <= 8) || (status >= 14 && status <= 17);
}

}  // namespace

int barrier_object_solve(Environment *env, Problem *lp, BarrierObject *object, double *x, double *slack,
                  double *dj, double *pi, double *objective, int *iterations, int *feasible,
                  double, int *indicators_ready, double *, double *, double *) {
  SolveDouble &d = solve_double;
  d.problems.push_back(lp);
  d.resumed.push_back(object != nullptr);
  *objective = 0.0;
  *iterations = 0;
  *indicators_ready = 0;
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
    x[j] = std::clamp(0.0, data->lb[j], std::max(data->lb[j], data->ub[j]));
    dj[j] = data->obj[j];
    value += data->obj[j] * x[j];
  }
  for (int i = 0; i < data->nrows; ++i) {
    slack[i] = data->rhs[i];
    pi[i] = 0.0;
  }
  *objective = value;
  *iterations = d.iterations;
  *feasible = d.feasible;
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
  return outcome;
}
