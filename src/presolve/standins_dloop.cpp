// Stand-ins for the LP presolve entries that the simplex drivers call, until
// presolve is built.  Weak, so the real routines take over.
#include "presolve/presolve.h"

#include "zolva.h"

// Real: runs LP presolve and leaves a PresolveRecord with the reduced
// problem.  Here presolve finds nothing to reduce: no record, status 0, and
// the driver solves the problem as it is.
__attribute__((weak)) int pre_lp_driver(Environment *, Problem *, int) { return 0; }

// Real: maps the reduced problem's basis and solution back to the full
// problem.  Without a record there is nothing to map: the driver then
// discards the record and solves the full problem from its own start.
__attribute__((weak)) int pre_uncrush_solution(Environment *, Problem *, int) {
  return ZLV_ERR_CANNOT_UNCRUSH_SOLUTION;
}
