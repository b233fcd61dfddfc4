// What a caller that changes column bounds behind the simplex's back (the
// search's node-LP bound setters) may touch of the simplex's records on the
// problem: the fixed marks of the bound classification with their counts
// (fixed columns, nonzeros of the columns in the run, free columns), the
// two cached results that a later run rebuilds when dropped (the bound
// classification and the fixed-column store), and the dual state's valid
// flag.  Every routine does nothing, or reads 0, when the record is absent.
#pragma once

struct Problem;

// Whether the simplex state holds a current bound classification.
int splx_bounds_classified(const Problem *lp);
// Whether column j is marked fixed.
int splx_column_fixed(const Problem *lp, int j);
// Marks column j fixed: the fixed count grows by one and the nonzeros of the
// run lose the column's entries (nothing when it is marked already).
void splx_mark_fixed(Problem *lp, int j);
// Lifts the fixed mark of column j, undoing splx_mark_fixed.
void splx_unmark_fixed(Problem *lp, int j);
// The count of free columns and a change of it.
int splx_free_count(const Problem *lp);
void splx_free_count_add(Problem *lp, int delta);
// Drop the bound classification (the next run classifies again), and the
// fixed-column store (the next run lists the fixed columns again).
void splx_drop_classification(Problem *lp);
void splx_drop_fixed_store(Problem *lp);
// The dual state's valid flag (0 without a dual state) and setting it.
int splx_dual_valid(const Problem *lp);
void splx_set_dual_valid(Problem *lp, int valid);
