// The routines on the quadratic data kept with a problem,
// registered with the problem's invalidation (the cached barrier object is
// freed by the interior-point code, which registers that itself); what
// column changes and clones do to Q, registered with the problem; and
// the quadratic data's scaling and diagonal, registered with the simplex's
// scaling and with presolve by drive/wiring.cpp, as both lie above Q.
#include "problem/column_hooks.h"
#include "problem/invalidate.h"
#include "problem/problem.h"
#include "qp/qp.h"
#include "qp/records.h"

namespace {

const LpQpColumnHooks kQpColumnHooks = {
    qp_grow_columns,          qp_append_columns, qp_delete_column_range,
    qp_delete_columns_marked, qp_clone,          qp_set_probtype,
    qp_multiply,              qp_multiply_sizes,
};

}  // namespace

void qp_records_register() {
  lp_qp_column_hooks_register(&kQpColumnHooks);
  inval_routine_register(INV_QP_FREE, [](Environment *, Problem *p) { qp_free(p); });
}
