// The triangular solves with the factor, by ranges of columns so that they
// run as the tasks of the workspace.
#pragma once

struct FactorThread;

// Forward (L·y = w) and backward (Lᵀ·x = y) substitution over the panels of
// columns first..end-1 of vector, in place; 0 or an out-of-core read error.
int solve_forward_range(FactorThread *record, int first, int end, double *vector);
int solve_backward_range(FactorThread *record, int first, int end, double *vector);
