// Checks of a solution of a small LP given densely: primal and dual
// feasibility and complementarity, and a printable form of the model for
// failure messages.
#pragma once
#include <string>
#include <vector>

#include "dense_lp.h"

// Feasibility and optimality slack of the checks.
constexpr double kTol = 1e-6;

struct Values {
  int status = -1;
  int stat = -1;
  double obj = 0.0;
  std::vector<double> x, pi, slack, dj;
};

// The problem's Solution as ZLVsolution gives it.
void read_values(ZLVenv env, ZLVlp lp, const DenseLp &p, Values &v);
// What makes v a primal and dual feasible, complementary pair of p (caller's
// form: duals and reduced costs in p's objective sense); "" when it is one.
std::string optimality_faults(const DenseLp &p, const Values &v);
// The model as text.
std::string describe(const DenseLp &p);

// The same checks for a problem of any size, read through the API, with
// relative tolerances: x, pi, slack and dj of v (the caller's form, one per
// column and row of lp) against lp's data; "" when they pass.  *objective
// receives c'x plus the objective offset.
std::string sparse_optimality_faults(ZLVenv env, ZLVlp lp, const Values &v, double tol,
                                     double *objective);
