// Presolve services used by the problem object and the simplex drivers:
// the presolve record's lifetime, the LP driver, solution recovery, index
// maps and the slack and reduced-cost routines.
#pragma once

struct Environment;
struct Problem;
struct PresolveRecord;  // presolve state hung on a problem, with the reduced problem

// Runs LP presolve (caller mode 1 primal driver, 2 dual driver) and leaves a
// PresolveRecord with the reduced problem; 0, 1001 (solve unpresolved) or an
// error that ends the optimization.
int pre_lp_driver(Environment *env, Problem *lp, int mode);
// Maps the reduced problem's basis and solution back and installs them as
// the problem's start and solution (mode 0 LP with basis, 1 without, 2 MIP).
int pre_uncrush_solution(Environment *env, Problem *lp, int mode);
// Frees the PresolveRecord and the reduced problem unless the record is kept
// (keep state 2); nothing without a record.
void pre_free(Environment *env, Problem *lp);
// Builds on demand the map original column -> presolved column (or a
// negative code) and presolved column -> original column; nonzero on failure.
int pre_build_index_maps(Problem *lp, int **col_status, int **reduced_origin);
// Rewrites a form over original columns through the reductions, keeping
// original indices; returns the status without reporting it.
int pre_crush_form_orig(Environment *env, Problem *lp, int len, const int *ind,
                        const double *val, int *plen, double *poffset, int *oind, double *oval);
// Reduced costs d_j = c_j - sum a_ij pi_i up to the range columns (unscaled in
// and out).
void dj_from_pi(Problem *lp, const double *pi, double *dj);
// Row slacks b_i - sum a_ij x_j over the structural columns (and the range
// columns when include_range is set); unscaled in and out.
void slack_from_x(Problem *lp, const double *x, double *slack, int include_range);
