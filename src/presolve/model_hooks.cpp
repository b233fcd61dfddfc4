// The routines of the quadratic objective and the MIP model that presolve
// calls, with the defaults that hold while neither has registered its own.
#include "presolve/model_hooks.h"

namespace {

PresolveModelHooks g_hooks = {
    [](const Problem *) { return 1; },
    [](const Problem *, double *) {},
    [](const Problem *, double *, double *, char *) {},
};

}  // namespace

void pre_model_hooks_register(const PresolveModelHooks &hooks) {
  if (hooks.qp_is_diagonal) g_hooks.qp_is_diagonal = hooks.qp_is_diagonal;
  if (hooks.qp_get_diagonal) g_hooks.qp_get_diagonal = hooks.qp_get_diagonal;
  if (hooks.mip_adjust_columns) g_hooks.mip_adjust_columns = hooks.mip_adjust_columns;
}

const PresolveModelHooks &pre_model_hooks() { return g_hooks; }
