// Stand-ins for simplex services that the factorization calls and that the
// simplex has not built yet.  Each is null-safe; the comment says what the
// real one will do.
#include "factor/lu.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/simplex.h"

// Real: sets the steepest-edge reference weight of the column and appends a
// superbasic column to the devex, candidate or steepest-edge list.
__attribute__((weak)) void primal_pricing_column_removed(Problem *, int, int) {}
