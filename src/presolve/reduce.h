// The reductions of presolve and the LP driver that runs them.
//
// Every reduction works on the working copy of the problem's PresolveRecord
// and returns 0, 1101 (the problem is proven infeasible or unbounded) or 1001
// (a postsolve record could not be taken).  The driver runs them in passes of
// inner rounds until nothing changes, then builds the reduced problem.
#pragma once

#include "presolve/record.h"

// ---- Elementary removals and checks (remove.cpp) ----------------------------------

// Removes row i; with check set, a column that the removal empties is checked.
int presolve_remove_row(Environment *env, PresolveRecord *rec, int i, int check);
// Removes column j at its lower bound, upper bound or 0 (PRE_AT_...), folding
// its value into right-hand sides, activity bounds and the objective offset.
int presolve_remove_column(Environment *env, PresolveRecord *rec, int j, int selector);
// Checks column j with the given bounds, cost and live entry count: crossed
// bounds, fixed column, empty column.
int presolve_column_check(Environment *env, PresolveRecord *rec, double lower, double upper,
                          double cost, int live, int j);
// The column check of every column.
int presolve_column_bounds(Environment *env, PresolveRecord *rec);
// Removes every row without live entries; 1101 for an infeasible one.
int presolve_empty_rows(Environment *env, PresolveRecord *rec);
// Removes the equality rows that depend on others.
int presolve_dependent_rows(Environment *env, Problem *lp);

// ---- Singleton rows and column singletons (singleton.cpp) -------------------------

int presolve_singleton_rows(Environment *env, PresolveRecord *rec);
int presolve_slack_singletons(Environment *env, PresolveRecord *rec);
// use_explicit: judge the implied-free test on the given bounds only.
int presolve_column_singletons(Environment *env, PresolveRecord *rec, int use_explicit,
                               const double *lb, const double *ub);
// Moves a change of column j's bounds into the activity bounds of its live
// rows and stores the new bounds.
void presolve_apply_bound_change(PresolveRecord *rec, int j, double new_lower, double new_upper);
// Whether row r lets an integer column j be substituted: rhs / a integral and
// every other live column integer with an integral ratio.
bool presolve_integral_row_check(const PresolveRecord *rec, int r, int j, double a);

// ---- Reductions of later work (stand-ins in standins.cpp) ---------------------------

int presolve_duplicate_columns(Environment *env, PresolveRecord *rec);
int presolve_duplicate_rows(Environment *env, PresolveRecord *rec);
int presolve_dual_fixing(Environment *env, PresolveRecord *rec);
int presolve_forcing_rows(Environment *env, PresolveRecord *rec);
int presolve_implied_bounds(Environment *env, PresolveRecord *rec);
int presolve_dual_bounds(Environment *env, PresolveRecord *rec);
int presolve_dual_singletons(Environment *env, PresolveRecord *rec);
int presolve_bound_tightening(Environment *env, PresolveRecord *rec);
int presolve_aggregator(Environment *env, Problem *lp);
// Decides whether the dual is formed: sets the record's dual-formation setting.
void presolve_dual_decision(Environment *env, PresolveRecord *rec);
// Forms the dual of the working copy.
int presolve_form_dual(Environment *env, Problem *lp);
// Marks implied-free columns of the reduced problem.
int presolve_mark_implied_free(Environment *env, Problem *lp);

// ---- Driver (driver.cpp, reduced.cpp) ---------------------------------------------

// Progress line every few seconds and the callback; 0 or 1106.
int presolve_progress(Environment *env, Problem *lp, double *last_report);
// The summary; builds the reduced problem or discards the record.
int presolve_report(Environment *env, Problem *lp, PresolveRecord *rec, int keep);
int presolve_build_reduced_problem(Environment *env, Problem *lp);
// Reallocates every working array to the given sizes; 0 or 1001.
int presolve_trim_work_arrays(PresolveRecord *rec, int cols, int rows, int nonzeros);

// ---- Hooks of the MIP and QP presolve (stand-ins in standins.cpp) ---------------------

// Carries the MIP and quadratic data of lp over to its reduced problem.
void pre_carry_model_data(Environment *env, Problem *lp, Problem *reduced);
// The MIP postsolve of an incumbent (recovery mode 2).
int mip_postsolve(Environment *env, Problem *lp, int ncols, const int *colmap);
// The recovery of a QP presolve.
int postsolve_solution(Environment *env, Problem *lp, int nrows, int ncols, const int *rowmap,
                       const int *colmap);
