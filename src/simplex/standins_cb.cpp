// Stand-ins for simplex routines that the callback information calls.  Weak,
// so the real routines take over once the primal and dual simplex are built.
#include "simplex/simplex.h"

struct Problem;

// Real: the primal phase objective: in phase 1 the infeasibility sum of the
// basic values, in phase 2 the objective value (run-terms flag as given).
__attribute__((weak)) double sum_infeasibilities(Problem *, int, int) { return 0.0; }
