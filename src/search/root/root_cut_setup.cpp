// The set-up of the root cut loop: which families run, how many Gomory and
// disjunctive passes, the flow/MIR mode and the round limit.
#include "search/root/root_cut_loop.h"

#include "env/env.h"
#include "mip/mip_data.h"
#include "mip/mip_param.h"
#include "problem/problem.h"
#include "search/hooks/cut_hooks.h"

namespace {

// Positions of the family levels in the search state.

constexpr int kNoRoundLimit = 2100000000;
constexpr int kGomoryColumnsPerRow = 10;

// The flow level is tested first: (0, 0) gives 0, (1, 0) gives 1, (0, 1) gives 2 and (1, 1) gives
// 3. Two negative levels also give 2, but root_loop_setup then turns the family off.
int flowmir_mode(int flow, int mir) {
  if (flow < 0) return 2;
  if (flow > 0) return mir >= 1 ? 3 : 1;
  return mir < 0 ? 1 : mir == 0 ? 0 : 2;
}

int gomory_passes(const RootLoop &R) {
  switch (R.state->cut_level[LV_GOMORY]) {
    case -1: return 0;
    case 0: {
      // A nonzero parameter decides at level 0 only; the other levels ignore it.
      const int passes = run_mip(R.env)->gomory_passes;
      if (passes != 0) return passes;
      // With 200 base rows, 1999 columns give 2 passes and 2000 give none.
      return R.lp->data->ncols < kGomoryColumnsPerRow * R.state->base_rows ? 2 : 0;
    }
    case 1: return 1;
    default: return 5;
  }
}

// Level 1 gives no pass here, while in gomory_passes it gives one.
int disjunctive_passes(int level) { return level <= 1 ? 0 : level == 2 ? 2 : 5; }

}  // namespace

void root_loop_setup(RootLoop &R) {
  const int *lv = R.state->cut_level;
  const MipParamBlock *p = run_mip(R.env);
  R.ctx = cbctx_for_search(R.env, R.orig, R.lp, 0);
  R.family[FAM_CALLBACK] = R.s->par->cut_callback != nullptr;
  R.family[FAM_GUB] = lv[LV_GUB] >= 0;
  R.family[FAM_COVER] = lv[LV_COVER] >= 0;
  R.family[FAM_CLIQUE] = lv[LV_CLIQUE] >= 0;
  R.family[FAM_IMPLIED] = lv[LV_IMPLIED] >= 0;
  R.family[FAM_FLOWMIR] = lv[LV_FLOW] >= 0 || lv[LV_MIR] >= 0;
  R.family[FAM_PATH] = lv[LV_PATH] >= 0;
  R.family[FAM_PURGED] = cut_hooks().store_count(R.state->purged_cuts) > 0;
  R.family[FAM_STORED] = cut_hooks().store_count(R.state->user_cuts) > 0;
  R.mode = flowmir_mode(lv[LV_FLOW], lv[LV_MIR]);
  R.gomory_level = lv[LV_GOMORY];
  R.disj_level = lv[LV_DISJ];
  R.gomory_left = gomory_passes(R);
  R.disj_left = disjunctive_passes(lv[LV_DISJ]);
  // A nonzero cut_passes is taken as it stands, ahead of the emphasis.
  R.limit = p->cut_passes != 0 ? p->cut_passes : p->mip_emphasis == 1 ? 3 : kNoRoundLimit;
}

void root_loop_all_off(RootLoop &R) {
  for (bool &f : R.family) f = false;
  // These two separators run on their pass counts, not on a family flag, so clearing the flags
  // alone would leave them on.
  R.gomory_left = R.disj_left = 0;
}
