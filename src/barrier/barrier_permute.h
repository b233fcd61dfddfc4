// Renumbering the barrier problem's rows by a fill-reducing order, and
// permuting a row vector in place.
#pragma once

struct BarrierProblem;

// Renumbers the problem's rows: row r becomes row inverse[r] (inverse from
// perm, position -> row), in the matrix (each column sorted again), the
// right-hand side and the senses.  *work is a double array of one entry per
// row, allocated when null (ZLV_ERR_NO_MEMORY on failure).  inverse is left holding the
// identity.
int barrier_permute_rows(BarrierProblem *problem, const int *perm, int *inverse, double **work);
// vector[k] := vector[perm[k]] for k < count, in place; nothing for a null
// vector.  inverse (count ints) is left holding the identity.
void permute_doubles(int count, const int *perm, double *vector, int *inverse);
