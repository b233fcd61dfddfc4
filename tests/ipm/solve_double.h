// A stand-in for the barrier solve in this test program: a strong
// definition of barrier_object_solve that returns the outcome a test sets, so that
// every road of the barrier driver runs before the interior-point method
// exists.
#pragma once
#include <vector>

struct Problem;

struct SolveDouble {
  int outcome = 1;        // the status or error barrier_object_solve gives
  int feasible = 0;       // what it reports as the feasible flag
  int iterations = 7;
  // A run of more iterations than the run's ZLV_PARAM_BAR_ITERATION_LIMIT
  // stops at the limit, with this status in place of its outcome.
  int at_limit = 6;
  // Calls to come whose point is moved off its rows (every column by
  // kOffRows), as a postsolve gone wrong would leave it.
  int off_rows = 0;
  static constexpr double kOffRows = 1e3;
  // Calls to come whose row duals are moved off by kOffRows: the point meets
  // its rows, its duals miss the dual equations.
  int off_duals = 0;
  // Outcomes for the calls to come, used before `outcome` while not empty.
  std::vector<int> script;
  // Every call: the problem solved and whether it resumed a cached object.
  std::vector<Problem *> problems;
  std::vector<bool> resumed;
  void reset() { *this = SolveDouble{}; }
};

extern SolveDouble solve_double;
