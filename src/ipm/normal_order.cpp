// The fill-reducing order of the barrier problem's rows: the pattern of A
// and of its row copy as the source of the normal matrix's graph, and the
// run's barrier parameters as the ordering's controls.
#include "ipm/normal_order.h"

#include "barrier/barrier_param.h"
#include "barrier/barrier_records.h"
#include "order/order.h"
#include "order/order_graph.h"

OrderControls ordering_controls_of_run(const Environment *env) {
  const BarrierParamBlock *param = run_barrier(env);
  return OrderControls{param->ordering, param->display, param->order_hook, param->threads};
}

int ordering_normal(Environment *env, const BarrierProblem *problem, RowPermutation *permutation,
                    const int *dense) {
  const RowCopy *rc = problem->rowcopy;
  NormalOrderingContext context{problem->rows, problem->matbeg, problem->matcnt,
                                problem->matind, rc->row_start,  rc->column,
                                dense};
  const int status = ordering_driver(env, problem->rows, permutation->perm,
                                     ordering_controls_of_run(env), kOrderSourceNormal, &context);
  if (status) return status;
  for (int k = 0; k < problem->rows; ++k) permutation->inverse[permutation->perm[k]] = k;
  return 0;
}
