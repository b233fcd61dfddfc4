// The simplex's routines on the records it derives from a problem (the
// primal and dual states, the row-wise copies, the pivot-row cache and the
// dual norms), registered with the problem's invalidation.
#include "problem/invalidate.h"
#include "problem/problem.h"
#include "simplex/dual/dual_loop.h"
#include "simplex/primal/primal_loop.h"
#include "simplex/simplex.h"

// clang-format off
void simplex_records_register() {
  inval_routine_register(INV_MARK_ROWWISE, [](Environment *, Problem *p) { mark_rowwise_copy_stale(p); });
  inval_routine_register(INV_MARK_PARTITIONED, [](Environment *, Problem *p) { mark_partitioned_copy_stale(p); });
  inval_routine_register(INV_MARK_PIVROW, [](Environment *, Problem *p) { mark_pivot_row_cache_stale(p); });
  inval_routine_register(INV_FREE_ROWWISE, [](Environment *, Problem *p) { free_rowwise_copy(p); });
  inval_routine_register(INV_FREE_PARTITIONED, [](Environment *, Problem *p) { free_partitioned_rowwise_copy(p); });
  inval_routine_register(INV_FREE_PIVROW, [](Environment *, Problem *p) { free_pivot_row_cache(p); });
  inval_routine_register(INV_DUAL_RESET_FLAG, [](Environment *, Problem *p) { dual_state_reset_flag(p); });
  inval_routine_register(INV_DUAL_FREE, [](Environment *, Problem *p) { dual_state_free(p); });
  inval_routine_register(INV_PRIMAL_FREE, [](Environment *, Problem *p) { primal_state_free(p); });
  inval_routine_register(INV_KILL_DNORMS, [](Environment *, Problem *p) { kill_dnorms_state(p); });
}
// clang-format on
