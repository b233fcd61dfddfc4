// The triangular solves with the factor, by ranges of columns so that they
// run as the tasks of the workspace.
#pragma once

struct CholFactor;
struct FactorThread;

// Forward (L·y = w) and backward (Lᵀ·x = y) substitution over the panels of
// columns first..end-1 of vector, in place; 0 or an out-of-core read error.
int solve_forward_range(FactorThread *record, int first, int end, double *vector);
int solve_backward_range(FactorThread *record, int first, int end, double *vector);

// Forward, one panel f: its triangle, then its contributions pushed into
// the rows below it that lie before end.
void solve_forward_panel(const FactorThread *record, int f, int end, double *y);
// Forward, one panel f: first pulls the contributions of every source on
// its update list (waiting for their done flags), then its triangle.
void solve_forward_panel_wait(const FactorThread *record, int f, double *y);
// Backward, one panel f: pulls the rows below it, then its triangle; the
// waiting form waits for the panel of each run of rows below.  acc: the
// panel's width in doubles.
void solve_backward_panel(const FactorThread *record, int f, double *x, double *acc);
void solve_backward_panel_wait(const FactorThread *record, int f, double *x, double *acc);

// L·y = w, y / d (0 where the pivot is 0), Lᵀ·x = y; w is the scaled
// right-hand side.  0 or an out-of-core read error.
int solve_with_factor(CholFactor *factor, double *x, const double *w);
