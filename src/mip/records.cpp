// The mixed-integer model's routines on what it keeps with a problem (its
// data, the search state in it, the user-cut and lazy-constraint sets),
// registered with the problem's invalidation; what column changes and
// clones do to the MIP data, registered with the problem; the working
// bounds of its special columns, registered with presolve.
#include "mip/mip.h"
#include "env/env.h"
#include "mip/mip_data.h"
#include "mip/mip_param.h"
#include "mip/mip_services.h"
#include "presolve/model_hooks.h"
#include "problem/column_hooks.h"
#include "problem/cutset.h"
#include "problem/invalidate.h"
#include "problem/problem.h"

namespace {

const LpMipColumnHooks kMipColumnHooks = {
    mip_delete_col_range, mip_delete_cols_marked, mip_permute_cols, mip_clone_data,
    mip_has_search_state, ZLVloadctype,           ZLVgetmipslack,
};

// The SOS sets as presolve reads and marks them.
void mip_presolve_sos_sets(Problem *lp, PresolveSosSets *sets) {
  const SosSets *sos = lp->mip ? lp->mip->sos : nullptr;
  if (!sos) {
    *sets = {0, nullptr, nullptr, nullptr};
    return;
  }
  *sets = {sos->count, sos->type, sos->begin, sos->index};
}

// A cut callback's rows bind integer solutions as lazy constraints do.
int mip_cut_callback_set(const Environment *env) {
  return env && run_mip(env) && run_mip(env)->cut_callback ? 1 : 0;
}

}  // namespace

void mip_records_register() {
  lp_mip_column_hooks_register(&kMipColumnHooks);
  inval_routine_register(INV_MIP_FREE_DATA,
                         [](Environment *e, Problem *p) { mip_free_data(e, p); });
  // The sets go with the change that drops them; the change's own list
  // says what else goes.
  inval_routine_register(INV_FREE_USERCUTS,
                         [](Environment *, Problem *p) {
                           if (p->data) cutset_free(&p->data->usercuts);
                         });
  inval_routine_register(INV_FREE_LAZY,
                         [](Environment *, Problem *p) {
                           if (p->data) cutset_free(&p->data->lazycons);
                         });
  pre_model_hooks_register({nullptr, nullptr, mip_presolve_adjust_columns, semicont_transform,
                            semicont_untransform, mip_presolve_sos_sets, nullptr, nullptr});
  pre_rows_beyond_model_register(mip_cut_callback_set);
}
