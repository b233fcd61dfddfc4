// The barrier's routines on what it keeps with a problem (its cached object
// and the quadratic data), registered with the problem's invalidation.
#include "barrier/barrier.h"
#include "barrier/qp.h"
#include "problem/invalidate.h"
#include "problem/problem.h"

void barrier_records_register() {
  inval_routine_register(INV_BARRIER_FREE,
                         [](Environment *, Problem *p) { barrier_free_cached(p); });
  inval_routine_register(INV_QP_FREE, [](Environment *, Problem *p) { qp_free(p); });
}
