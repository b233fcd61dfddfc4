// The numeric factorization of the barrier's normal matrix and the solves
// with its factor: the two calls the interior-point method makes per step.
#pragma once

struct Environment;
struct BarrierObject;

// Scales the diagonal D of the object's iteration state, assembles the
// (augmented) normal matrix A·D·Aᵀ in the factor's order and factors it
// into the object's CholFactor.  0 or an error code.
int normal_matrix_factor(Environment *env, BarrierObject *object);

// Solves (A·D·Aᵀ) x = b with the current factor, in the factor's row
// order (m plus the dense-column rows).  The last argument is accepted for
// the callers and does not change the result.  0 or an error code.
int factor_solve(BarrierObject *object, double *x, const double *b, int unused);
