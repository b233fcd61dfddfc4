// An incumbent callback that measures the objective value it is handed
// against c'x + the objective's constant of the point it is handed, in the
// problem whose columns the callbacks see (ZLVgetcallbacklp: the searched
// problem, or the caller's when ZLV_PARAM_MIP_CB_REDUCED_LP is 0).  The one
// point of a model that presolve settled comes in the caller's columns from
// a context without a node LP, which answers no query: there the check
// measures it on `caller` when that is set.  It accepts every point.
#pragma once

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

#include "zolva.h"

struct IncumbentObjectiveCheck {
  std::mutex lock;
  int calls = 0;
  ZLVlp caller = nullptr;  // the problem searched, for a point without a readable view
  int failures = 0;        // points of no problem to measure them on
  // The largest |objval - c'x| over 1 + sum |c_j x_j|, and its pair.
  double worst = 0.0;
  double objval = 0.0, cx = 0.0;
};

// The incumbent callback; its handle is an IncumbentObjectiveCheck.
inline int check_incumbent_objective(ZLVenv env, void *cbdata, int wherefrom, void *handle,
                                     double objval, double *x, int *, int *) {
  auto *c = static_cast<IncumbentObjectiveCheck *>(handle);
  ZLVlp view = nullptr;
  int st = ZLVgetcallbacklp(env, cbdata, wherefrom, &view);
  if ((st != 0 || !view) && c->caller) {
    view = c->caller;
    st = 0;
  }
  const int n = st == 0 && view ? ZLVgetnumcols(env, view) : 0;
  std::vector<double> obj(static_cast<size_t>(std::max(n, 1)), 0.0);
  double offset = 0.0;
  if (st == 0 && n > 0) st = ZLVgetobj(env, view, obj.data(), 0, n - 1);
  if (st == 0 && view) st = ZLVgetobjoffset(env, view, &offset);
  long double z = offset;
  double size = std::fabs(offset);
  for (int j = 0; j < n; ++j) {
    z += static_cast<long double>(obj[j]) * x[j];
    size += std::fabs(obj[j] * x[j]);
  }
  const double miss = std::fabs(objval - static_cast<double>(z)) / (1.0 + size);
  std::lock_guard<std::mutex> guard(c->lock);
  ++c->calls;
  if (st != 0 || !view) ++c->failures;
  if (miss > c->worst) {
    c->worst = miss;
    c->objval = objval;
    c->cx = static_cast<double>(z);
  }
  return 0;
}
