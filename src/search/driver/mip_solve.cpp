// One search on a problem: the parameters forced for the node solves, the
// root and the tree search, the check of the incumbent, the cut summary,
// the release of the per-call records and the MIP status of the result.
#include <cstdlib>

#include "env/env.h"
#include "env/error.h"
#include "env/param.h"
#include "env/run_options.h"
#include "mip/mip_data.h"
#include "mip/mip_param.h"
#include "problem/problem.h"
#include "search/core/incumbent.h"
#include "search/core/incumbent_finish.h"
#include "search/core/point_check.h"
#include "search/core/search.h"
#include "search/root/mip_driver.h"
#include "search/root/mip_root.h"
#include "zolva.h"

namespace {

constexpr int kErrorThreshold = 1000;  // codes of this magnitude are errors

bool is_error_code(int r) { return std::abs(r) >= kErrorThreshold; }

// The incumbent must meet the caller's problem (search/core/point_check.h):
// one that misses it (a solution read from a tree file, say) is dropped, and
// a search that would have ended with it ends without a solution it can
// vouch for.  r is the search's result, the new one is returned.
int refuse_missing_incumbent(Environment *env, Problem *lp, int r) {
  IncumbentStore *store = lp->mip->search->incumbent;
  PointMiss miss;
  const int st = point_check_searched(env, lp, store->own.values, &miss);
  if (st) return is_error_code(r) ? r : st;
  if (!point_missed(miss)) return r;
  ZLVmsgstr(env->warning_channel,
            "Warning: integer solution misses the problem's constraints; dropped.\n");
  incumbent_refuse(store);
  if (is_error_code(r)) return r;
  switch (r) {
    case ZLV_STAT_NODE_LIMIT_EXCEEDED_INTEGER_FEASIBLE:
      return ZLV_STAT_NODE_LIMIT_EXCEEDED_NO_INTEGER_SOLUTION;
    case ZLV_STAT_TIME_LIMIT_EXCEEDED_INTEGER_FEASIBLE:
      return ZLV_STAT_TIME_LIMIT_EXCEEDED_NO_INTEGER_SOLUTION;
    case ZLV_STAT_MEMORY_LIMIT_EXCEEDED_INTEGER_FEASIBLE:
      return ZLV_STAT_MEMORY_LIMIT_EXCEEDED_NO_INTEGER_SOLUTION;
    case ZLV_STAT_ABORTED_INTEGER_FEASIBLE:
      return ZLV_STAT_ABORTED_NO_INTEGER_SOLUTION;
    case ZLV_STAT_NODE_LIMIT_EXCEEDED_NO_INTEGER_SOLUTION:
    case ZLV_STAT_TIME_LIMIT_EXCEEDED_NO_INTEGER_SOLUTION:
    case ZLV_STAT_MEMORY_LIMIT_EXCEEDED_NO_INTEGER_SOLUTION:
    case ZLV_STAT_ABORTED_NO_INTEGER_SOLUTION:
      return r;
    default:
      return ZLV_STAT_ERROR_TERMINATION_NO_INTEGER_SOLUTION;
  }
}

// The incumbent's unscaled values must still be integral and its binaries
// within [0, 1]; r is the search's result, the new one is returned.
int check_incumbent(Environment *env, Problem *lp, int r) {
  MipData *m = lp->mip;
  if (!m->search || !m->settings || !incumbent_has_solution(m->search->incumbent)) return r;
  const IncumbentStore *store = m->search->incumbent;
  if (store->own.nvalues == lp->data->ncols) {
    r = refuse_missing_incumbent(env, lp, r);
    if (!incumbent_has_solution(store)) return r;
  }
  const double violation = incumbent_unscaled_violation(env, lp);
  m->search->incumbent_unscaled_infeas = violation;
  if (violation > m->settings->par->inttol) {
    ZLVmsgstr(env->warning_channel,
              "Warning: integer solution contains unscaled infeasibilities.\n");
    return r == 0 ? ZLV_STAT_INTEGER_OPTIMAL_WITH_UNSCALED_INFEASIBILITIES : r;
  }
  const int j = incumbent_binary_outside(env, lp);
  if (j < 0) return r;
  ZLVmsg(env->error_channel, error_format(env, ZLV_ERR_BINARY_VARIABLE_VALUE_OUTSIDE),
         column_name(env, lp->data->colname, lp->data->ncols, j));
  return is_error_code(r) ? r : -ZLV_ERR_BINARY_VARIABLE_VALUE_OUTSIDE;
}

// Drops the cut rows from the incumbent and the node LP when it has none.
void release_node_lp(Environment *env, Problem *lp) {
  MipData *m = lp->mip;
  if (lp->nodelp && m->search && m->search->incumbent)
    incumbent_delete_rows(m->search->incumbent, lp->data->nrows);
  if (lp->nodelp && lp->nodelp->data->nrows == lp->data->nrows) lp_free_child(env, lp);
}

// The MIP status of the result into the problem; 0 or the error.
int store_status(Problem *lp, int r) {
  const bool solution = search_has_solution(lp->mip->search);
  if (r == 0) {
    lp->solstat = solution ? ZLV_STAT_INTEGER_OPTIMAL_SOLUTION : ZLV_STAT_INTEGER_INFEASIBLE;
    return 0;
  }
  if (!is_error_code(r)) {
    int status = r;
    if (solution && status == ZLV_STAT_ABORTED_NO_INTEGER_SOLUTION)
      status = ZLV_STAT_ABORTED_INTEGER_FEASIBLE;
    if (solution && status == ZLV_STAT_TIME_LIMIT_EXCEEDED_NO_INTEGER_SOLUTION)
      status = ZLV_STAT_TIME_LIMIT_EXCEEDED_INTEGER_FEASIBLE;
    lp->solstat = status;
    return 0;
  }
  lp->solstat = solution ? ZLV_STAT_ERROR_TERMINATION_INTEGER_FEASIBLE
                         : ZLV_STAT_ERROR_TERMINATION_NO_INTEGER_SOLUTION;
  return r;
}

}  // namespace

int mip_solve(Environment *env, Problem *orig, Problem *lp, int start_used) {
  int st = 0;
  MipData *m = mip_need_data(env, lp, &st);
  if (!m) return st;
  lp->solstat = 0;
  int r = 0;
  {
    // The search's own options, ended with the search.
    RunScope search(env);
    const int asked_dual_pricing = search.general()->dual_pricing;
    mip_params_enter(env);
    const int resume = m->search && m->search->root_fractional >= 0;
    r = mip_root(env, orig, lp, resume, start_used, asked_dual_pricing);
    if (r == 0) {
      mip_params_after_root(env);
      r = mip_search_tree(env, orig, lp, resume);
    }
    r = check_incumbent(env, lp, r);
    // The finishing LPs are copies of this search's problem.
    if (m->search) incumbent_finish_release(m->search->incumbent);
    if (m->settings && m->settings->par->display != 0) mip_print_cut_summary(env, lp);
    release_node_lp(env, lp);
    pack_layout_free(&m->pack);
    node_work_free(&m->settings);
    search_params_free(&m->params);
  }
  // The open nodes kept for a resume: the tree's and the node held beside it.
  if (m->search)
    m->search->nodes_left = tree_open_nodes(m->search->tree) + (m->search->root_node ? 1 : 0);
  return store_status(lp, r);
}

void mip_print_cut_summary(Environment *env, const Problem *lp) {
  const SearchState *state = lp->mip ? lp->mip->search : nullptr;
  if (!state) return;
  const MipParamBlock *p = run_mip(env);
  struct Line {
    const char *text;
    int type;
    int param;  // the family's parameter, or -1 (printed only when applied)
  };
  const Line lines[] = {
      {"GUB cover cuts applied:  %d\n", CUT_GUB_COVER, p->gub_cuts},
      {"Clique cuts applied:  %d\n", CUT_CLIQUE, p->clique_cuts},
      {"Cover cuts applied:  %d\n", CUT_COVER, p->cover_cuts},
      {"Implied bound cuts applied:  %d\n", CUT_IMPLIED_BOUND, p->implied_bound_cuts},
      {"Flow cuts applied:  %d\n", CUT_FLOW_COVER, p->flow_cover_cuts},
      {"Mixed integer rounding cuts applied:  %d\n", CUT_MIR, p->mir_cuts},
      {"Flow path cuts applied:  %d\n", CUT_FLOW_PATH, p->flow_path_cuts},
      {"Gomory fractional cuts applied: %d\n", CUT_GOMORY, p->gomory_cuts},
      {"Disjunctive cuts applied: %d\n", CUT_DISJUNCTIVE, p->disjunctive_cuts},
      {"User cuts applied: %d\n", CUT_USER, -1},
      {"Lazy constraints applied: %d\n", CUT_LAZY, -1},
  };
  bool first = true;
  for (const Line &line : lines) {
    const int count = state->cuts_applied[line.type];
    if (count == 0 && line.param <= 0) continue;
    if (first) ZLVmsgstr(env->results_channel, "\n");
    first = false;
    ZLVmsg(env->results_channel, line.text, count);
  }
}
