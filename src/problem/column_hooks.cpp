// The MIP model's and the quadratic data's routines that column changes and
// clones call, with the defaults that do nothing until their owners register.
#include "problem/column_hooks.h"

#include "env/error.h"

namespace {

// The entries fill the record by position and must keep the order of the fields in
// LpMipColumnHooks. A field added at the end without an entry here would be a null pointer.
const LpMipColumnHooks kNoMip = {
    [](Environment *, Problem *, int, int) { return 0; },
    [](Environment *, Problem *, const int *) { return 0; },
    [](Environment *, Problem *, const int *) { return 0; },
    [](Environment *, Problem *, Problem *) { return 0; },
    [](const Problem *) { return 0; },
    [](Environment *env, Problem *, char *) {
      // The environment is tested first, so an invalid one is reported as such and not as a
      // missing MIP.
      return error_return(env, env_is_valid(env) ? ZLV_ERR_NOT_MIP : ZLV_ERR_NO_ENVIRONMENT);
    },
    [](Environment *env, Problem *, double *, int, int) {
      return error_return(env,
                          env_is_valid(env) ? ZLV_ERR_NO_INT_SOLUTION : ZLV_ERR_NO_ENVIRONMENT);
    },
};

const LpQpColumnHooks kNoQp = {
    [](Problem *, int, int) { return 0; },
    [](Problem *, int) {},
    [](Problem *, int, int) {},
    [](Problem *, const int *, const int *) {},
    [](Environment *, Problem *, Problem *) { return 0; },
    [](Problem *) {},
    [](const Problem *, const double *, double *, char *) {},
    [](const Problem *, const double *, double *) {},
};

// Both pointers start at the defaults and return to them when null is registered, so the accessors
// can dereference them without a test. The address of the record is kept, not a copy.
const LpMipColumnHooks *g_mip = &kNoMip;
const LpQpColumnHooks *g_qp = &kNoQp;

}  // namespace

void lp_mip_column_hooks_register(const LpMipColumnHooks *hooks) {
  g_mip = hooks ? hooks : &kNoMip;
}

void lp_qp_column_hooks_register(const LpQpColumnHooks *hooks) { g_qp = hooks ? hooks : &kNoQp; }

const LpMipColumnHooks &lp_mip_column_hooks() { return *g_mip; }
const LpQpColumnHooks &lp_qp_column_hooks() { return *g_qp; }
