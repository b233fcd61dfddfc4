// The search parameters of one ZLVmipopt call (the parameters as read at the
// root, resolved where a value leaves the choice to the search) and the
// layout record of packed node bounds.
#include <algorithm>

#include "env/env.h"
#include "env/mem.h"
#include "env/param.h"
#include "env/run_options.h"
#include "mip/mip_data.h"
#include "mip/mip_param.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "search/callbacks/user_branch.h"
#include "search/core/bound_list.h"
#include "search/core/search.h"
#include "search/hooks/preprocess_hooks.h"
#include "search/tree/pack.h"

namespace {

constexpr int kEmphasisFeasibility = 1;
// Tested with == in resolve_rules, so a backtrack of exactly 0.01 is replaced under the
// feasibility emphasis even if the caller chose that value.
constexpr double kDefaultBacktrack = 0.01;
// Node LPs with more than ten columns per row get dual steepest-edge pricing.
constexpr int kRowsPerColumnFactor = 10;
constexpr int kPricingSteepest = 2;
constexpr int kPricingAdaptive = 5;

void copy_parameters(const MipParamBlock *p, SearchParams *s) {
  s->branch_direction = p->branch_direction;
  s->rounding_heuristic = p->rounding_heuristic;
  s->heuristic_freq = p->heuristic_freq;
  s->display = p->mip_display;
  // Display level 5 forces an interval of 1, whatever mip_interval says.
  s->log_interval = p->mip_display == 5 ? 1 : p->mip_interval;
  s->node_file_mode = p->node_file_ind;
  s->node_limit = p->node_limit;
  s->order_switch = p->mip_order_ind;
  s->solution_limit = p->int_sol_limit;
  s->node_algorithm = p->mip_sub_algorithm;
  s->node_select = p->node_select;
  s->variable_select = p->variable_select;
  s->abs_gap = p->abs_mip_gap;
  s->rel_gap = p->rel_mip_gap;
  s->inttol = p->integrality_tol;
  s->backtrack = p->backtrack;
  s->branch_callback = p->branch_callback;
  s->cut_callback = p->cut_callback;
  s->node_callback = p->node_callback;
  s->heuristic_callback = p->heuristic_callback;
  s->solve_callback = p->solve_callback;
  s->incumbent_callback = p->incumbent_callback;
}

// Runs after copy_parameters, since it rewrites the copied values in place. A variable_select of 0
// becomes 1 for a zero objective and 2 otherwise; the feasibility emphasis then turns that 2 into
// 4. A 2 set by the caller stays 2, which is why automatic is recorded before the value is
// overwritten.
void resolve_rules(const Problem *lp, int emphasis, SearchParams *s) {
  const bool automatic = s->variable_select == 0;
  if (automatic) s->variable_select = mip_objective_is_zero(lp) ? 1 : 2;
  if (emphasis != kEmphasisFeasibility) return;
  if (automatic && s->variable_select == 2) s->variable_select = 4;
  // Unlike the variable rule, this also replaces a 1 the caller asked for, as nothing records
  // where the value came from.
  if (s->node_select == 1) s->node_select = 2;
  if (s->backtrack == kDefaultBacktrack) s->backtrack = 1.0;
}

// The caller's dual pricing, or for 0 the choice by the shape of the problem,
// written into the search's options (its run, opened by mip_solve).
void resolve_pricing(Environment *env, const Problem *lp, SearchParams *s) {
  s->dual_pricing = run_general(env)->dual_pricing;
  if (s->dual_pricing != 0) return;
  // The comparison is strict: with 100 rows, 1001 columns select steepest-edge and 1000 do not.
  // The cast makes the product a double, so a large row count cannot overflow int.
  if (kRowsPerColumnFactor * static_cast<double>(lp->data->nrows) < lp->data->ncols_rng) {
    run_own_general(env)->dual_pricing = s->dual_pricing = kPricingSteepest;
    if (s->display != 0 && s->node_algorithm != NODE_ALG_BARRIER_FIRST &&
        s->node_algorithm != NODE_ALG_BARRIER)
      ZLVmsgstr(env->results_channel, "Dual steepest-edge pricing selected.\n");
  } else {
    run_own_general(env)->dual_pricing = kPricingAdaptive;
  }
}

// Needs s->par set, because the candidate arrays are sized by its cand_capacity and not by the
// column count. On failure it releases nothing; the caller passes the partly filled work to
// node_work_free.
int alloc_work(NodeWork *s, int cols) {
  const size_t n = static_cast<size_t>(cols);
  const size_t cap = static_cast<size_t>(s->par->cand_capacity);
  s->x = mem_calloc_n<double>(n);
  s->priority = mem_calloc_n<int>(n);
  s->direction = mem_alloc_n<char>(n);
  s->est_down = mem_calloc_n<double>(cap);
  s->est_up = mem_calloc_n<double>(cap);
  s->cand = mem_calloc_n<int>(cap);
  s->cand_frac = mem_calloc_n<double>(cap);
  s->pen_down = mem_calloc_n<double>(cap);
  s->pen_up = mem_calloc_n<double>(cap);
  s->bounds = boundlist_create();
  s->branch_bounds = boundlist_create();
  if (!s->bounds || !s->branch_bounds) return ZLV_ERR_NO_MEMORY;
  if (node_propagation_create(s)) return ZLV_ERR_NO_MEMORY;
  if (!s->x || !s->priority || !s->direction || !s->est_down || !s->est_up || !s->cand ||
      !s->cand_frac || !s->pen_down || !s->pen_up)
    return ZLV_ERR_NO_MEMORY;
  // The other arrays come zeroed from mem_calloc_n, but direction does not, so each entry is set
  // here.
  std::fill(s->direction, s->direction + n, 'N');
  return 0;
}

}  // namespace

namespace {

// The run's parameters; null when the allocation failed.
SearchParams *snapshot_params(Environment *env, const Problem *lp) {
  SearchParams *s = mem_calloc_n<SearchParams>(1);
  if (!s) return nullptr;
  copy_parameters(run_mip(env), s);
  s->time_limit = run_general(env)->time_limit;
  // Must follow copy_parameters, and resolve_pricing below must too: it reads the copied display
  // and node_algorithm.
  resolve_rules(lp, run_mip(env)->mip_emphasis, s);
  const SearchState *state = lp->mip->search;
  s->nodes_at_start = state ? state->nodes_processed : 0;
  s->start_time = elapsed_seconds(env);
  // At least 1, so that a problem without integer columns does not ask for empty arrays;
  // alloc_work takes a null pointer as a failed allocation.
  s->cand_capacity = std::max(lp->data->nint, 1);
  resolve_pricing(env, lp, s);
  return s;
}

}  // namespace

// The old work and parameters are released first and the new pair is attached only once complete,
// so a failed call does not bring the old settings back.
int mip_snapshot_settings(Environment *env, Problem *lp) {
  if (!lp_is_valid(lp) || !lp->mip) return ZLV_ERR_NULL_POINTER;
  node_work_free(&lp->mip->settings);
  search_params_free(&lp->mip->params);
  SearchParams *par = snapshot_params(env, lp);
  // A null par leaves s null as well, so the one test below covers both allocations.
  NodeWork *s = par ? mem_calloc_n<NodeWork>(1) : nullptr;
  if (!s) {
    search_params_free(&par);
    return ZLV_ERR_NO_MEMORY;
  }
  // Has to precede alloc_work, which reads the candidate capacity through par.
  s->par = par;
  s->log_header_pending = 1;
  const SearchState *state = lp->mip->search;
  // Numbering continues from an existing search state and starts at 1 without one.
  s->sequence = state ? state->next_sequence : 1;
  s->sequence_step = 1;
  s->heur_seed = state ? state->heur_seed : 0;
  s->dive_factor = state ? state->dive_factor : 0.5;
  if (alloc_work(s, lp->data->ncols)) {
    node_work_free(&s);
    search_params_free(&par);
    return ZLV_ERR_NO_MEMORY;
  }
  lp->mip->params = par;
  lp->mip->settings = s;
  return 0;
}

void search_params_free(SearchParams **params_p) { mem_free_null(params_p); }

// The copy shares par with its source, so the parameters must outlive both. Up to ncols entries
// are read from the source's arrays, so ncols must not exceed the count they were allocated for.
NodeWork *node_work_copy(const NodeWork *from, int ncols) {
  NodeWork *s = mem_calloc_n<NodeWork>(1);
  if (!s) return nullptr;
  *s = *from;
  // The copy's arrays are its own: fresh work arrays, no lazily made ones.
  s->x = s->mult_down = s->mult_up = s->est_down = s->est_up = nullptr;
  // These pointers still refer to the source's arrays after the struct copy. They are cleared
  // before alloc_work because its failure path calls node_work_free, which would otherwise release
  // memory the source is using.
  s->cand_frac = s->pen_down = s->pen_up = nullptr;
  s->priority = s->cand = nullptr;
  s->propagation = nullptr;
  s->direction = nullptr;
  s->bounds = s->branch_bounds = s->encode_bounds = nullptr;
  s->buffers = nullptr;
  s->published_node = s->published_branch_node = nullptr;
  s->user_branches = nullptr;
  s->threading = nullptr;  // a worker sets its own
  s->lock_released = 0;
  // Kept in step with mult_down and mult_up, which were set to null above.
  s->mult_capacity = 0;
  if (alloc_work(s, ncols)) {
    node_work_free(&s);
    return nullptr;
  }
  // The root may have dropped the priorities (no order in use).
  const size_t n = static_cast<size_t>(ncols);
  // A null priority carries meaning, so the zeroed array from alloc_work is dropped instead of
  // standing in for it.
  if (from->priority)
    std::copy(from->priority, from->priority + n, s->priority);
  else
    mem_free_null(&s->priority);
  // Without a source array the copy keeps the 'N' entries from alloc_work.
  if (from->direction) std::copy(from->direction, from->direction + n, s->direction);
  return s;
}

// Leaves par alone, since copies made by node_work_copy share it; search_params_free releases it
// separately.
void node_work_free(NodeWork **settings_p) {
  NodeWork *s = *settings_p;
  if (!s) return;
  for (double **a : {&s->x, &s->mult_down, &s->mult_up, &s->est_down, &s->est_up,
                     &s->cand_frac, &s->pen_down, &s->pen_up})
    mem_free(*a);
  for (int **a : {&s->priority, &s->cand}) mem_free(*a);
  node_propagation_free(s);
  mem_free(s->direction);
  boundlist_free(&s->bounds);
  boundlist_free(&s->branch_bounds);
  cb_free_branches(&s->user_branches);
  mem_free(*settings_p);
}

// Returns the current number, then advances by the step: a start of 3 with a step of 4 gives 3, 7,
// 11. Works with equal steps and starts less than a step apart therefore never draw the same
// number.
int node_sequence_next(NodeWork *settings) {
  const int number = settings->sequence;
  settings->sequence += settings->sequence_step;
  return number;
}

int mip_create_work(Problem *lp) {
  if (!lp_is_valid(lp) || !lp->mip) return ZLV_ERR_NULL_POINTER;
  pack_layout_free(&lp->mip->pack);
  PackLayout *pack = mem_calloc_n<PackLayout>(1);
  if (!pack) return ZLV_ERR_NO_MEMORY;
  // Attached before its arrays exist, so the failure path below can release the partial layout
  // through the same pointer.
  lp->mip->pack = pack;
  pack->groups = kPackGroups;
  pack->ncols = lp->data->ncols;
  pack->group_end = mem_calloc_n<int>(kPackGroups);
  pack->group_size = mem_calloc_n<int>(kPackGroups);
  pack->group_words = mem_calloc_n<int>(kPackGroups);
  pack->order = mem_calloc_n<int>(lp->data->ncols);
  pack->position = mem_calloc_n<int>(lp->data->ncols);
  if (pack->group_end && pack->group_size && pack->group_words && pack->order &&
      pack->position)
    return 0;
  pack_layout_free(&lp->mip->pack);
  return ZLV_ERR_NO_MEMORY;
}

// Also used on a layout whose arrays were only partly allocated, where the missing ones are still
// null from the zeroed struct.
void pack_layout_free(PackLayout **pack_p) {
  PackLayout *pack = *pack_p;
  if (!pack) return;
  for (int **a : {&pack->group_end, &pack->group_size, &pack->group_words, &pack->order,
                  &pack->position, &pack->column_group, &pack->base, &pack->range, &pack->lower_off,
                  &pack->upper_off, &pack->list_cols, &pack->list_values})
    mem_free(*a);
  mem_free(pack->list_kinds);
  mem_free(*pack_p);
}
