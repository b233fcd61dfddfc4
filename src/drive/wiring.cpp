// Registers each subsystem's entries in the tables of the layers below it.
// The environment and the problem object know neither the parameter records
// nor the derived records of the subsystems built on them: each subsystem
// offers a register function, and this file, above them all, calls them.
// The quadratic objective lies just above the problem object, below the
// scaling and presolve that call it through their tables: this file gives
// them its routines.
#include "drive/wiring.h"

#include "barrier/barrier_param.h"
#include "ipm/qp_factor.h"
#include "cuts/cut_pool.h"
#include "cuts/preprocess.h"
#include "drive/entry.h"
#include "env/callback.h"
#include "factor/lu.h"
#include "files/bas.h"
#include "ipm/records.h"
#include "mip/mip.h"
#include "mip/mip_param.h"
#include "network/net_param.h"
#include "network/net_problem.h"
#include "presolve/model_hooks.h"
#include "presolve/presolve.h"
#include "problem/problem.h"
#include "qp/qp.h"
#include "qp/qp_param.h"
#include "qp/records.h"
#include "search/core/search.h"
#include "simplex/common/scaling.h"
#include "simplex/simplex.h"

namespace {

// The quadratic objective's routines that the scaling and presolve, built
// above it, reach through their tables.
void qp_wire_above() {
  scale_qp_register(qp_apply_scaling, qp_remove_scaling, qp_scaling_is_exact);
  pre_model_hooks_register({qp_is_diagonal, qp_get_diagonal, nullptr, nullptr, nullptr, nullptr,
                            [](Environment *e, Problem *p, const double *diag) {
                              return ZLVcopyqpsep(e, p, diag);
                            },
                            qp_multiply});
}

void wire_all() {
  // Free routines of the objects an environment owns.
  problem_records_register();
  net_records_register();
  // Routines on the records each subsystem derives from a problem.
  lu_records_register();
  simplex_records_register();
  presolve_records_register();
  mip_records_register();
  qp_records_register();
  qp_wire_above();
  ipm_records_register();
  qp_factor_register();
  search_records_register();
  cuts_records_register();
  cuts_preprocess_register();
  // Parameter groups.
  barrier_param_register();
  mip_param_register();
  net_param_register();
  qp_param_register();
  // Answerers of ZLVgetcallbackinfo.
  simplex_cb_register();
  presolve_cb_register();
  search_cb_register();
  barrier_cb_register();
  network_cb_register();
  // Routines of higher layers that lower ones call: the basis writers of the
  // simplex's snapshots and the optimizer entries that strong branching and
  // the search's node recipes run.
  files_records_register();
  entry_optimizers_register();
}

}  // namespace

void zolva_wire_subsystems() {
  // A function-local static is initialized once, also under threads.
  static const bool wired = (wire_all(), true);
  (void)wired;
}
