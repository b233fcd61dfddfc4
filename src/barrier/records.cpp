// The barrier's routines on the quadratic data it keeps with a problem,
// registered with the problem's invalidation (the cached barrier object is
// freed by the interior-point code, which registers that itself); what
// column changes and clones do to Q, registered with the problem; and
// the quadratic data's scaling and diagonal, registered with the simplex's
// scaling and with presolve.
#include "barrier/barrier.h"
#include "barrier/qp.h"
#include "presolve/model_hooks.h"
#include "problem/column_hooks.h"
#include "problem/invalidate.h"
#include "problem/problem.h"
#include "simplex/common/scaling.h"

namespace {

const LpQpColumnHooks kQpColumnHooks = {
    qp_grow_columns,          qp_append_columns, qp_delete_column_range,
    qp_delete_columns_marked, qp_clone,          qp_set_probtype,
    qp_sense_refusal,
};

}  // namespace

void barrier_records_register() {
  lp_qp_column_hooks_register(&kQpColumnHooks);
  inval_routine_register(INV_QP_FREE, [](Environment *, Problem *p) { qp_free(p); });
  scale_qp_register(qp_apply_scaling, qp_remove_scaling);
  pre_model_hooks_register({qp_is_diagonal, qp_get_diagonal, nullptr, nullptr, nullptr, nullptr,
                            [](Environment *e, Problem *p, const double *diag) {
                              return ZLVcopyqpsep(e, p, diag);
                            },
                            qp_multiply});
}
