// The search state of a problem: its creation with the initial values, its
// release in a fixed order, and whether it holds a solution.
#include "env/env.h"
#include "env/mem.h"
#include "env/param.h"
#include "mip/mip_data.h"
#include "mip/mip_param.h"
#include "problem/invalidate.h"
#include "problem/problem.h"
#include "problem/valid.h"
#include "search/core/incumbent.h"
#include "search/core/search.h"
#include "search/core/wide_rows.h"
#include "search/hooks/preprocess_hooks.h"
#include "search/hooks/separator_hooks.h"
#include "search/root/mip_root.h"

namespace {

constexpr double kInitialPseudoCost = 0.01;
constexpr double kInitialDegradation = 0.5;
constexpr double kInitialDiveFactor = 0.5;

// The per-row and per-column arrays, with their initial values; 0 or ZLV_ERR_NO_MEMORY.
int alloc_arrays(SearchState *s, int rows, int cols) {
  s->row_class = mem_calloc_n<int>(rows);
  s->row_flags = mem_calloc_n<int>(rows);
  s->pc_count = mem_calloc_n<int>(cols);
  s->pc_down = mem_alloc_n<double>(cols);
  s->pc_up = mem_alloc_n<double>(cols);
  s->rc_bound = mem_alloc_n<double>(cols);
  s->rc_side = mem_calloc_n<char>(cols);
  s->global_lb = mem_alloc_n<double>(cols);
  s->global_ub = mem_alloc_n<double>(cols);
  if (!s->row_class || !s->row_flags || !s->pc_count || !s->pc_down || !s->pc_up ||
      !s->rc_bound || !s->rc_side || !s->global_lb || !s->global_ub)
    return ZLV_ERR_NO_MEMORY;
  for (int j = 0; j < cols; ++j) {
    s->pc_down[j] = s->pc_up[j] = kInitialPseudoCost;
    s->rc_bound[j] = -kSearchNone;
    s->rc_side[j] = 'L';
  }
  return 0;
}

void init_values(Environment *env, SearchState *s, int rows) {
  cut_levels_of(run_mip(env), s->cut_level);
  s->next_sequence = 1;
  s->row_limit = rows;
  s->base_rows = rows;
  node_status_init(&s->node_status);
  s->root_fractional = -1;
  s->degrade_per_infeas = kInitialDegradation;
  s->degrade_per_frac = kInitialDegradation;
  s->root_objective = kSearchNone;
  s->best_bound = kSearchNone;
  s->reference_objective = kSearchNone;
  s->dive_factor = kInitialDiveFactor;
}

int create_state(Environment *env, Problem *lp, bool rowwise) {
  if (!lp_is_valid(lp) || !lp->mip) return ZLV_ERR_NULL_POINTER;
  mip_free_search_state(env, lp);
  SearchState *s = mem_calloc_n<SearchState>(1);
  if (!s) return ZLV_ERR_NO_MEMORY;
  lp->mip->search = s;
  const int rows = lp->data->nrows;
  init_values(env, s, rows);
  int st = alloc_arrays(s, rows, lp->data->ncols);
  if (!st && rowwise) st = mip_rowwise_matrix_build(env, lp, s);
  if (!st) st = incumbent_create(env, lp, s);
  s->wide_rows = problem_has_wide_row(lp) ? 1 : 0;
  // A state that never reaches the root (the original problem's, holding a
  // presolved search's summary) still answers for its global bounds.
  if (!st) st = root_setup_global_bounds(env, lp);
  if (st) mip_free_search_state(env, lp);
  return st;
}

}  // namespace

int mip_create_search_state(Environment *env, Problem *lp) { return create_state(env, lp, true); }

int mip_create_summary_state(Environment *env, Problem *lp) {
  return create_state(env, lp, false);
}

void mip_free_search_state(Environment *, Problem *lp) {
  if (!lp || !lp->mip || !lp->mip->search) return;
  SearchState *s = lp->mip->search;
  search_free_tree(s);
  mip_rowwise_matrix_free(s);
  preprocess_release(s);
  separator_hooks().free_tables(s);
  mem_free(s->row_class);
  mem_free(s->pc_count);
  mem_free(s->pc_down);
  mem_free(s->pc_up);
  mem_free(s->rc_bound);
  mem_free(s->rc_side);
  mem_free(s->global_lb);
  mem_free(s->global_ub);
  mem_free(s->row_flags);
  incumbent_free(&s->incumbent);
  search_free_cut_records(s);
  mem_free(lp->mip->search);
}

int search_has_solution(const SearchState *state) {
  return state && (state->solved_mark || incumbent_has_solution(state->incumbent));
}

// The search's routines on what it hangs on a problem's MIP data: the search
// state alone when the problem changes, with the settings and pack layout
// when the MIP data goes.
void search_records_register() {
  inval_routine_register(INV_MIP_FREE_SEARCH,
                         [](Environment *e, Problem *p) { mip_free_search_state(e, p); });
  MipSearchRoutines routines = {};
  routines.free = [](Environment *env, Problem *lp) {
    MipData *m = lp->mip;
    if (m->search) mip_free_search_state(env, lp);
    node_work_free(&m->settings);
    search_params_free(&m->params);
    pack_layout_free(&m->pack);
  };
  routines.has_solution = search_has_solution;
  routines.result_view = search_result_view;
  routines.delete_entries = [](SearchState *state, int first_row, int last_row, int first_col,
                              int last_col) {
    if (state->incumbent)
      incumbent_delete_entries(state->incumbent, first_row, last_row, first_col, last_col);
  };
  mip_search_routines_register(routines);
  search_presolve_link_register();
}
