// The interior-point method's registration: the freeing of the cached
// barrier object in the problem's invalidation.
#include "ipm/barrier_object.h"
#include "ipm/records.h"
#include "problem/invalidate.h"

void ipm_records_register() {
  inval_routine_register(INV_BARRIER_FREE,
                         [](Environment *, Problem *p) { barrier_free_cached(p); });
}
