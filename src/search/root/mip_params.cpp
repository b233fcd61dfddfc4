// The options a search forces for its node solves.  mip_solve opens the
// search's own run (a copy of its caller's options); these change that copy
// on entry, after the root and before the tree search, and the caller's
// options come back when the run ends, however the search ends.  Parameters
// of the groups built after the search (network, barrier) are set by number.
#include <algorithm>

#include "env/env.h"
#include "env/param.h"
#include "env/run_options.h"
#include "mip/mip_param.h"
#include "search/root/mip_driver.h"
#include "zolva.h"

namespace {

constexpr int kBasisSaveNever = 2099999999;
constexpr int kFastFinishSearch = 2;
constexpr int kFullDisplay = 5;
constexpr int kRootDisplay = 4;

// The node LPs are presolved only by the barrier-based algorithms.
bool node_presolve_off(const Environment *env) {
  const int alg = run_mip(env)->mip_sub_algorithm;
  return alg != 4 && alg != 5 && alg != 6;
}

void quiet_lp_displays(Environment *env) {
  run_own_general(env)->lp_display = 0;
  run_set_int(env, ZLV_PARAM_BAR_DISPLAY, 0);
  run_set_int(env, ZLV_PARAM_NET_DISPLAY, 0);
}

void presolve_off(GeneralParamBlock *g) {
  g->presolve = 0;
  g->aggregator_limit = 0;
}

// The feasibility tolerance must lie below the integrality tolerance.
void shrink_feasibility_tol(Environment *env) {
  GeneralParamBlock *g = run_own_general(env);
  const double feastol = g->feasibility_tol;
  const double inttol = run_mip(env)->integrality_tol;
  if (!(feastol > inttol)) return;
  ZLVmsg(env->warning_channel, "Warning, resetting feasibility/rhs tolerance (%g)\n", feastol);
  ZLVmsg(env->warning_channel, "to be smaller than integer tolerance (%g).\n", inttol);
  double lowest = 0.0;
  ZLVinfodblparam(env, ZLV_PARAM_FEASIBILITY_TOL, nullptr, &lowest, nullptr);
  g->feasibility_tol = std::max(0.5 * inttol, lowest);
}

}  // namespace

void mip_params_enter(Environment *env) {
  GeneralParamBlock *g = run_own_general(env);
  if (run_mip(env)->mip_display < kRootDisplay) quiet_lp_displays(env);
  shrink_feasibility_tol(env);
  g->data_check = 0;
  if (node_presolve_off(env) && run_mip(env)->root_lp_presolve == 0) presolve_off(g);
  g->basis_save_interval = kBasisSaveNever;
  g->fast_finish = kFastFinishSearch;
  g->load_recovery_file = 0;
}

void mip_params_after_root(Environment *env) {
  GeneralParamBlock *g = run_own_general(env);
  if (run_mip(env)->mip_display != kFullDisplay) quiet_lp_displays(env);
  g->advanced_start = 1;
  if (node_presolve_off(env) && run_mip(env)->root_lp_presolve != 0) presolve_off(g);
  g->presolve_diagnostics = 0;
}

void mip_params_before_tree(Environment *env) {
  if (param_current_int(env, ZLV_PARAM_BAR_ALGORITHM, 0) == 0)
    run_set_int(env, ZLV_PARAM_BAR_ALGORITHM, 1);
}
