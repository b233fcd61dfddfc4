// The routines of the quadratic objective and the MIP model that presolve
// calls, with the defaults that hold while neither has registered its own.
#include "presolve/model_hooks.h"

#include "env/error.h"
#include "zolva.h"

namespace {

PresolveModelHooks g_hooks = {
    [](const Problem *) { return 1; },
    [](const Problem *, double *) {},
    [](const Problem *, double *, double *, char *) {},
    [](Environment *, Problem *) { return 0; },
    [](Environment *, Problem *) {},
    [](Problem *, PresolveSosSets *sets) { *sets = {0, nullptr, nullptr, nullptr}; },
    // Without the quadratic objective's routines a reduced QP cannot carry
    // Q: refusing is safer than solving it as an LP.
    [](Environment *, Problem *, const double *) {
      return ZLV_ERR_INVALID_CHOICE_OPTIMIZATION_METHOD;
    },
    [](const Problem *, const double *, double *, char *) {},
};

PreRowsBeyondModel g_rows_beyond_model = nullptr;
PresolveQFactorHooks g_qfactor = {
    [](Environment *, Problem *, int) { return ZLV_ERR_INVALID_CHOICE_OPTIMIZATION_METHOD; },
    [](const Problem *, PresolveQFactor *f) { *f = PresolveQFactor{}; },
    [](const Problem *, int, int *, double *) { return 0; },
    [](Problem *) {},
};

}  // namespace

void pre_rows_beyond_model_register(PreRowsBeyondModel test) { g_rows_beyond_model = test; }
int pre_rows_beyond_model(const Environment *env) {
  return g_rows_beyond_model ? g_rows_beyond_model(env) : 0;
}

void pre_model_hooks_register(const PresolveModelHooks &hooks) {
  if (hooks.qp_is_diagonal) g_hooks.qp_is_diagonal = hooks.qp_is_diagonal;
  if (hooks.qp_get_diagonal) g_hooks.qp_get_diagonal = hooks.qp_get_diagonal;
  if (hooks.mip_adjust_columns) g_hooks.mip_adjust_columns = hooks.mip_adjust_columns;
  if (hooks.semicont_transform) g_hooks.semicont_transform = hooks.semicont_transform;
  if (hooks.semicont_untransform) g_hooks.semicont_untransform = hooks.semicont_untransform;
  if (hooks.mip_sos_sets) g_hooks.mip_sos_sets = hooks.mip_sos_sets;
  if (hooks.qp_copy_diagonal) g_hooks.qp_copy_diagonal = hooks.qp_copy_diagonal;
  if (hooks.qp_multiply) g_hooks.qp_multiply = hooks.qp_multiply;
}

const PresolveModelHooks &pre_model_hooks() { return g_hooks; }

void pre_qfactor_hooks_register(const PresolveQFactorHooks &hooks) { g_qfactor = hooks; }

const PresolveQFactorHooks &pre_qfactor_hooks() { return g_qfactor; }
