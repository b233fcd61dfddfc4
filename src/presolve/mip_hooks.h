// What the MIP presolve needs of the MIP model and the search: carrying the
// MIP data to the presolved problem, reading its solution, and installing
// the recovered solution with the search results on the original problem.
#pragma once

struct Environment;
struct Problem;

struct PresolveMipHooks {
  // Copies the SOS sets, priority order and MIP start of lp to reduced
  // through the column map; 0 or a status.
  int (*copy_data)(Environment *env, Problem *lp, Problem *reduced, const int *colmap);
  // Values of all columns of the presolved problem: its integer solution, or
  // its LP solution when it is no longer a MIP; 0 or a status.
  int (*read_values)(Environment *env, Problem *reduced, double *x);
  // Gives lp a new search state with x (objective in minimization form) as
  // incumbent and the search results of reduced, or, when reduced is null,
  // of a search that presolve finished; 0 or a status.
  int (*install)(Environment *env, Problem *lp, Problem *reduced, const double *x,
                 double objective);
};

void pre_mip_hooks_register(const PresolveMipHooks &hooks);
const PresolveMipHooks &pre_mip_hooks();

// A partial point of the MIP lp's structural columns (x, NaN where a column
// is not given) on the columns of its reduced problem (prex): a surviving
// column keeps its value, the kept column of merged parallel columns takes
// the merged value (x_j + x_k / v, or x_j - l_j + (x_k - l_k) / v when a
// bound was opened), NaN when a part of it is not given, and a column only
// presolve made (a range column) is NaN.  0 or ZLV_ERR_NO_MEMORY.
int pre_crush_partial_x(const Problem *lp, const double *x, double *prex);
