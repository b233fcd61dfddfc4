// The reductions of presolve and the LP driver that runs them.
//
// Every reduction works on the working copy of the problem's PresolveRecord
// and returns 0, ZLV_ERR_PRESOLVE_INF_OR_UNBD (the problem is proven infeasible or unbounded) or
// ZLV_ERR_NO_MEMORY (a postsolve record could not be taken).  The driver runs them in passes of
// inner rounds until nothing changes, then builds the reduced problem.
#pragma once

#include "presolve/record.h"

// ---- Column properties shared by the reductions ------------------------------------

// A MIP column carrying the lower-case marking of the MIP presolve.
inline bool pre_column_marked(const PresolveRecord *rec, int j) {
  return rec->is_mip && rec->ctype[j] >= 'a' && rec->ctype[j] <= 'z';
}
// A MIP column of an integer type ('B', 'I', ... in either case).
inline bool pre_column_integer(const PresolveRecord *rec, int j) {
  return rec->is_mip && rec->ctype[j] != 'C' && rec->ctype[j] != 'c';
}
inline bool pre_column_protected(const PresolveRecord *rec, int j) {
  return rec->protect && rec->protect[j];
}
// The live entry (row and coefficient) of a column with one live entry;
// false when the column has none.
inline bool presolve_column_entry(const PresolveRecord *rec, int j, int *row, double *a) {
  for (int p = rec->colbeg[j]; p < rec->colend[j]; ++p) {
    if (rec->rowcnt[rec->colind[p]] > 0) {
      *row = rec->colind[p];
      *a = rec->colval[p];
      return true;
    }
  }
  return false;
}

// ---- Elementary removals and checks (remove.cpp) ----------------------------------

// Whether the lines naming an offending row or column are printed.
bool presolve_diagnostics_on(const Environment *env);

// Removes row i; with check set, a column that the removal empties is checked.
int presolve_remove_row(Environment *env, PresolveRecord *rec, int i, int check);
// Removes column j at its lower bound, upper bound or 0 (PRE_AT_...), folding
// its value into right-hand sides, activity bounds and the objective offset.
int presolve_remove_column(Environment *env, PresolveRecord *rec, int j, int selector);
// Fixes column j at its lower bound, upper bound or 0 (selector): pushes the
// record of the kind with the column's live entries (count of them) and its
// cost, or the MIP fixing, then removes the column.
int presolve_fix_column(Environment *env, PresolveRecord *rec, int j, int kind, int count,
                        double cost, int selector);
// Fixes column j at its lower or upper bound with all its live entries
// (kind 5 or 6); a marked MIP column only at a bound of 0.
int presolve_fix_at_bound(Environment *env, PresolveRecord *rec, int j, bool upper);
// Checks column j with the given bounds, cost and live entry count: crossed
// bounds, fixed column, empty column.
int presolve_column_check(Environment *env, PresolveRecord *rec, double lower, double upper,
                          double cost, int live, int j);
// The column check of every column.
int presolve_column_bounds(Environment *env, PresolveRecord *rec);
// Removes every row without live entries; ZLV_ERR_PRESOLVE_INF_OR_UNBD for an infeasible one.
int presolve_empty_rows(Environment *env, PresolveRecord *rec);
// Removes the equality rows that depend on others.
int presolve_dependent_rows(Environment *env, Problem *lp);

// ---- Singleton rows and column singletons (singleton.cpp) -------------------------

int presolve_singleton_rows(Environment *env, PresolveRecord *rec);
// Row i, of one live entry: its column's bounds from it, or its value.
int presolve_singleton_row(Environment *env, PresolveRecord *rec, int i);
// The singleton rows of sense E that fix their column within its bounds,
// where all such rows of the column agree (contradicting rows stay).
int presolve_singleton_equality_rows(Environment *env, PresolveRecord *rec);
int presolve_slack_singletons(Environment *env, PresolveRecord *rec);
// use_explicit: judge the implied-free test on the given bounds only.
int presolve_column_singletons(Environment *env, PresolveRecord *rec, int use_explicit,
                               const double *lb, const double *ub);
// Moves a change of column j's bounds into the activity bounds of its live
// rows and stores the new bounds, with the error and slack of the bounds
// that moved (none for a bound known exactly).
void presolve_apply_bound_change(PresolveRecord *rec, int j, double new_lower, double new_upper,
                                 Doubt lower = {}, Doubt upper = {});
// Whether row r lets an integer column j be substituted: rhs / a integral and
// every other live column integer with an integral ratio.
bool presolve_integral_row_check(const PresolveRecord *rec, int r, int j, double a);
// The same test on a row given as entries (ind, val) with right-hand side rhs.
bool presolve_integral_entries(const PresolveRecord *rec, double rhs, const int *ind,
                               const double *val, int count, int j, double a);

// ---- Parallel rows and columns (parallel.cpp, parallel_cols.cpp) ---------------------

// Removes or merges parallel rows; run when primal reductions are allowed.
int presolve_duplicate_rows(Environment *env, PresolveRecord *rec);
// Of two parallel equality rows of more than one entry whose right-hand
// sides agree, removes one; every other pair stays.
int presolve_duplicate_equality_rows(Environment *env, PresolveRecord *rec);
// Merges parallel columns or fixes one of a pair; run when dual reductions
// are allowed.
int presolve_duplicate_columns(Environment *env, PresolveRecord *rec);

// ---- Dual fixing and forcing rows (dual_fix.cpp, forcing.cpp) -----------------------

// Fixes columns at the bound their cost and row signs favour; removes
// zero-cost columns that make all their rows slack (kinds 2, 3, 5, 6).
int presolve_dual_fixing(Environment *env, PresolveRecord *rec);
// Removes redundant rows, proves infeasible ones, and fixes the columns of
// rows whose activity bound meets the right-hand side (kinds 10, 11).
int presolve_forcing_rows(Environment *env, PresolveRecord *rec);
// Only the forcing rows whose activity bound meets the right-hand side
// (within rounding): their columns are fixed and the row goes; every other
// row stays as it is.
int presolve_pinning_rows(Environment *env, PresolveRecord *rec);

// ---- Implied bounds (implied.cpp) -----------------------------------------------------

// Implied upper and lower bounds of every column (ncols entries each), the
// bounds on their errors and their slacks (presolve/rounding.h).
struct ImpliedBounds {
  double *iu = nullptr;
  double *il = nullptr;
  double *iu_err = nullptr;
  double *il_err = nullptr;
  double *iu_slack = nullptr;
  double *il_slack = nullptr;
};
// The bounds the rows imply for every column, starting from the working bounds.
void presolve_implied_column_bounds(const PresolveRecord *rec, const ImpliedBounds &ib);
// The bounds the rows imply for column j alone, starting from infinity;
// rounded inward for a column of type 'B' or 'I'.  lower_err and upper_err
// (may be null) receive their errors.
void presolve_column_implied_bounds(const PresolveRecord *rec, int j, char type, double *lower,
                                    double *upper, double *lower_err = nullptr,
                                    double *upper_err = nullptr);
// Row tests with the implied column bounds: redundant rows go, an infeasible
// row gives ZLV_ERR_PRESOLVE_INF_OR_UNBD.
int presolve_implied_bounds(Environment *env, PresolveRecord *rec);
// Moves the working bounds towards the implied ones (with the record's bound
// slack) and flags the moved bounds.
int presolve_tighten_bounds(Environment *env, PresolveRecord *rec);
// Gives the reduced problem alternative bound arrays without the bounds its
// rows imply; 0 or ZLV_ERR_NO_MEMORY.
int presolve_mark_implied_free(Environment *env, Problem *reduced);

// ---- Row dual bounds and the dual problem (dual_bounds.cpp, dual_form.cpp) ----------

// Bounds the row duals from the senses and the columns, and fixes the columns
// whose reduced cost has a sign over those bounds (kinds 5, 6); ZLV_ERR_PRESOLVE_INF_OR_UNBD when a
// column's reduced cost shows the problem has no optimal solution.
int presolve_dual_bounds(Environment *env, PresolveRecord *rec);
// Sets the record's row dual bounds before the dual is formed and moves
// sign-restricted column singletons into them (kinds 25, 5, 6); 0 or ZLV_ERR_NO_MEMORY.
int presolve_dual_singletons(Environment *env, PresolveRecord *rec);
// Decides whether the dual is formed: sets the dual-formation setting to 1
// or -1 from the fill of the two normal matrices; 0 or ZLV_ERR_NO_MEMORY.
int presolve_form_dual(Environment *env, PresolveRecord *rec);
// Rewrites the compacted working arrays (ncols columns, nrows rows, nonzeros
// entries) into the dual problem; the counts and the objective sense come
// back as the dual's.  0 or ZLV_ERR_NO_MEMORY.
int presolve_form_dual_problem(Environment *env, Problem *lp, int *ncols, int *nrows, int *nonzeros,
                               double *objsen);

// ---- Driver (driver.cpp, reduced.cpp) ---------------------------------------------

// Progress line every few seconds and the callback; 0 or ZLV_ERR_ABORTED_PRESOLVE.
int presolve_progress(Environment *env, Problem *lp, double *last_report);
// The summary; builds the reduced problem or discards the record.
int presolve_report(Environment *env, Problem *lp, PresolveRecord *rec, int keep);
int presolve_build_reduced_problem(Environment *env, Problem *lp);
// Column starts of the column-wise matrix from the entry counts that colend
// holds: colbeg gets the prefix sums (ncols + 1 entries), colend the starts,
// ready for the entries to be scattered in.
void pre_column_starts(PresolveRecord *rec);
// Reallocates every working array to the given sizes; 0 or ZLV_ERR_NO_MEMORY.
int presolve_trim_work_arrays(PresolveRecord *rec, int cols, int rows, int nonzeros);

// ---- Hooks of the MIP and QP presolve ----------------------------------------------------

// Carries the quadratic data of lp over to its reduced problem: 0 or a status.
int pre_carry_model_data(Environment *env, Problem *lp, Problem *reduced);
// The MIP postsolve of an incumbent (recovery mode 2).
int mip_postsolve(Environment *env, Problem *lp, int ncols, const int *colmap);
// The recovery of a QP presolve.
int postsolve_solution(Environment *env, Problem *lp, int nrows, int ncols, const int *rowmap,
                       const int *colmap);
