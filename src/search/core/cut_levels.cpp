// The cut families' parameters in the order of the search state's cut levels.
#include "mip/mip_param.h"
#include "search/core/search.h"

void cut_levels_of(const MipParamBlock *p, int *level) {
  level[LV_COVER] = p->cover_cuts;
  level[LV_CLIQUE] = p->clique_cuts;
  level[LV_FLOW] = p->flow_cover_cuts;
  level[LV_PATH] = p->flow_path_cuts;
  level[LV_IMPLIED] = p->implied_bound_cuts;
  level[LV_GUB] = p->gub_cuts;
  level[LV_GOMORY] = p->gomory_cuts;
  level[LV_DISJ] = p->disjunctive_cuts;
  level[LV_MIR] = p->mir_cuts;
}
