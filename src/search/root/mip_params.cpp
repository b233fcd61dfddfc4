// The parameters a search forces for its node solves: saved on entry,
// overridden on entry, after the root and before the tree search, and put
// back in a fixed order on every way out.  They go through the ordinary set
// functions (so the parameter display shows them), except the dual pricing,
// whose slot the search settings write and this restores directly.
#include <algorithm>

#include "env/env.h"
#include "env/param.h"
#include "mip/mip_param.h"
#include "search/root/mip_driver.h"
#include "zolva.h"

namespace {

constexpr int kBasisSaveNever = 2099999999;
constexpr int kFastFinishSearch = 2;
constexpr int kFullDisplay = 5;
constexpr int kRootDisplay = 4;

int get_int(Environment *env, int number) {
  int v = 0;
  ZLVgetintparam(env, number, &v);
  return v;
}

double get_dbl(Environment *env, int number) {
  double v = 0.0;
  ZLVgetdblparam(env, number, &v);
  return v;
}

// The node LPs are presolved only by the barrier-based algorithms.
bool node_presolve_off(Environment *env) {
  const int alg = env->mip->mip_sub_algorithm;
  return alg != 4 && alg != 5 && alg != 6;
}

void quiet_lp_displays(Environment *env) {
  ZLVsetintparam(env, ZLV_PARAM_LP_DISPLAY, 0);
  ZLVsetintparam(env, ZLV_PARAM_BAR_DISPLAY, 0);
  ZLVsetintparam(env, ZLV_PARAM_NET_DISPLAY, 0);
}

void presolve_off(Environment *env) {
  ZLVsetintparam(env, ZLV_PARAM_PRESOLVE, 0);
  ZLVsetintparam(env, ZLV_PARAM_AGGREGATOR_LIMIT, 0);
}

void save(Environment *env, MipSavedParams *s) {
  s->feasibility_tol = get_dbl(env, ZLV_PARAM_FEASIBILITY_TOL);
  s->obj_upper = get_dbl(env, ZLV_PARAM_OBJ_UPPER_LIMIT);
  s->obj_lower = get_dbl(env, ZLV_PARAM_OBJ_LOWER_LIMIT);
  s->lp_display = get_int(env, ZLV_PARAM_LP_DISPLAY);
  s->net_display = get_int(env, ZLV_PARAM_NET_DISPLAY);
  s->advanced_start = get_int(env, ZLV_PARAM_ADVANCED_START);
  s->dual_pricing = env->general->dual_pricing;
  s->data_check = get_int(env, ZLV_PARAM_DATA_CHECK);
  s->presolve = get_int(env, ZLV_PARAM_PRESOLVE);
  s->aggregator_limit = get_int(env, ZLV_PARAM_AGGREGATOR_LIMIT);
  s->basis_save = get_int(env, ZLV_PARAM_BASIS_SAVE_INTERVAL);
  s->presolve_diag = get_int(env, ZLV_PARAM_PRESOLVE_DIAGNOSTICS);
  s->fast_finish = get_int(env, ZLV_PARAM_FAST_FINISH);
  s->recovery_file = get_int(env, ZLV_PARAM_LOAD_RECOVERY_FILE);
  s->bar_display = get_int(env, ZLV_PARAM_BAR_DISPLAY);
  s->bar_algorithm = get_int(env, ZLV_PARAM_BAR_ALGORITHM);
}

// The feasibility tolerance must lie below the integrality tolerance.
void shrink_feasibility_tol(Environment *env, double feastol) {
  const double inttol = env->mip->integrality_tol;
  if (!(feastol > inttol)) return;
  ZLVmsg(env->warning_channel, "Warning, resetting feasibility/rhs tolerance (%g)\n", feastol);
  ZLVmsg(env->warning_channel, "to be smaller than integer tolerance (%g).\n", inttol);
  double lowest = 0.0;
  ZLVinfodblparam(env, ZLV_PARAM_FEASIBILITY_TOL, nullptr, &lowest, nullptr);
  ZLVsetdblparam(env, ZLV_PARAM_FEASIBILITY_TOL, std::max(0.5 * inttol, lowest));
}

}  // namespace

void mip_params_enter(Environment *env, MipSavedParams *saved) {
  save(env, saved);
  if (env->mip->mip_display < kRootDisplay) quiet_lp_displays(env);
  shrink_feasibility_tol(env, saved->feasibility_tol);
  ZLVsetintparam(env, ZLV_PARAM_DATA_CHECK, 0);
  if (node_presolve_off(env) && env->mip->root_lp_presolve == 0) presolve_off(env);
  ZLVsetintparam(env, ZLV_PARAM_BASIS_SAVE_INTERVAL, kBasisSaveNever);
  ZLVsetintparam(env, ZLV_PARAM_FAST_FINISH, kFastFinishSearch);
  ZLVsetintparam(env, ZLV_PARAM_LOAD_RECOVERY_FILE, 0);
}

void mip_params_after_root(Environment *env) {
  if (env->mip->mip_display != kFullDisplay) quiet_lp_displays(env);
  ZLVsetintparam(env, ZLV_PARAM_ADVANCED_START, 1);
  if (node_presolve_off(env) && env->mip->root_lp_presolve != 0) presolve_off(env);
  ZLVsetintparam(env, ZLV_PARAM_PRESOLVE_DIAGNOSTICS, 0);
}

void mip_params_before_tree(Environment *env) {
  if (get_int(env, ZLV_PARAM_BAR_ALGORITHM) == 0) ZLVsetintparam(env, ZLV_PARAM_BAR_ALGORITHM, 1);
}

void mip_params_restore(Environment *env, const MipSavedParams *s) {
  ZLVsetdblparam(env, ZLV_PARAM_FEASIBILITY_TOL, s->feasibility_tol);
  ZLVsetdblparam(env, ZLV_PARAM_OBJ_UPPER_LIMIT, s->obj_upper);
  ZLVsetdblparam(env, ZLV_PARAM_OBJ_LOWER_LIMIT, s->obj_lower);
  ZLVsetintparam(env, ZLV_PARAM_LP_DISPLAY, s->lp_display);
  ZLVsetintparam(env, ZLV_PARAM_NET_DISPLAY, s->net_display);
  ZLVsetintparam(env, ZLV_PARAM_ADVANCED_START, s->advanced_start);
  env->general->dual_pricing = s->dual_pricing;
  ZLVsetintparam(env, ZLV_PARAM_DATA_CHECK, s->data_check);
  ZLVsetintparam(env, ZLV_PARAM_PRESOLVE, s->presolve);
  ZLVsetintparam(env, ZLV_PARAM_AGGREGATOR_LIMIT, s->aggregator_limit);
  ZLVsetintparam(env, ZLV_PARAM_BASIS_SAVE_INTERVAL, s->basis_save);
  ZLVsetintparam(env, ZLV_PARAM_PRESOLVE_DIAGNOSTICS, s->presolve_diag);
  ZLVsetintparam(env, ZLV_PARAM_FAST_FINISH, s->fast_finish);
  ZLVsetintparam(env, ZLV_PARAM_LOAD_RECOVERY_FILE, s->recovery_file);
  ZLVsetintparam(env, ZLV_PARAM_BAR_DISPLAY, s->bar_display);
  ZLVsetintparam(env, ZLV_PARAM_BAR_ALGORITHM, s->bar_algorithm);
}
