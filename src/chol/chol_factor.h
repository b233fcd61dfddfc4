// The supernodal Cholesky factor L·D·Lᵀ of the barrier's normal matrix (or
// of Q for the positive-semidefinite test): its record, creation and
// freeing.
#pragma once

struct CholFactor;

// Frees the factor and everything hanging off it and clears the pointer;
// rows is the factored matrix's dimension.  A null factor only clears it.
void cholfactor_free(CholFactor **factor, int rows);
