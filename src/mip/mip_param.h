// The mixed-integer parameter group: numbers 1042 and 2001-2058 (2030, 2036
// and 2043 are not parameters), and the MIP callbacks with their handles.
#pragma once
#include <cstdint>

#include "env/run_options.h"
#include "zolva.h"

struct Environment;
struct Problem;

// One record, kept four times in the environment (current, default, minimum,
// maximum).  The callback slots are used only in the current copy; the
// reference copies hold null there, so a reset removes every callback.
struct MipParamBlock {
  // Integer parameters.
  int32_t agg_cut_limit;          // ZLV_PARAM_AGG_CUT_LIMIT
  int32_t lazy_slack_rows;        // ZLV_PARAM_LAZY_SLACK_ROWS
  int32_t best_bound_interval;    // ZLV_PARAM_BEST_BOUND_INTERVAL
  int32_t branch_direction;       // ZLV_PARAM_BRANCH_DIRECTION
  int32_t conflict_fixing;        // ZLV_PARAM_CONFLICT_FIXING
  int32_t cover_cuts;             // ZLV_PARAM_COVER_CUTS
  int32_t clique_cuts;            // ZLV_PARAM_CLIQUE_CUTS
  int32_t cut_passes;             // ZLV_PARAM_CUT_PASSES
  int32_t disjunctive_cuts;       // ZLV_PARAM_DISJUNCTIVE_CUTS
  int32_t flow_cover_cuts;        // ZLV_PARAM_FLOW_COVER_CUTS
  int32_t flow_path_cuts;         // ZLV_PARAM_FLOW_PATH_CUTS
  int32_t gomory_cand_list;       // ZLV_PARAM_GOMORY_CAND_LIST
  int32_t gomory_cuts;            // ZLV_PARAM_GOMORY_CUTS
  int32_t gomory_passes;          // ZLV_PARAM_GOMORY_PASSES
  int32_t gub_cuts;               // ZLV_PARAM_GUB_CUTS
  int32_t implied_bound_cuts;     // ZLV_PARAM_IMPLIED_BOUND_CUTS
  int32_t rounding_heuristic;     // ZLV_PARAM_ROUNDING_HEURISTIC
  int32_t heuristic_freq;         // ZLV_PARAM_HEURISTIC_FREQ
  int32_t mip_display;            // ZLV_PARAM_MIP_DISPLAY
  int32_t mip_interval;           // ZLV_PARAM_MIP_INTERVAL
  int32_t mip_cb_reduced_lp;      // ZLV_PARAM_MIP_CB_REDUCED_LP
  int32_t mip_emphasis;           // ZLV_PARAM_MIP_EMPHASIS
  int32_t mip_start_ind;          // ZLV_PARAM_MIP_START_IND
  int32_t mir_cuts;               // ZLV_PARAM_MIR_CUTS
  int32_t start_algorithm;        // ZLV_PARAM_START_ALGORITHM
  int32_t node_file_ind;          // ZLV_PARAM_NODE_FILE_IND
  int32_t node_limit;             // ZLV_PARAM_NODE_LIMIT
  int32_t node_bound_strengthen;  // ZLV_PARAM_NODE_BOUND_STRENGTHEN
  int32_t node_select;            // ZLV_PARAM_NODE_SELECT
  int32_t mip_order_ind;          // ZLV_PARAM_MIP_ORDER_IND
  int32_t mip_order_type;         // ZLV_PARAM_MIP_ORDER_TYPE
  int32_t probe;                  // ZLV_PARAM_PROBE
  int32_t reduced_cost_fix;       // ZLV_PARAM_REDUCED_COST_FIX
  int32_t int_sol_limit;          // ZLV_PARAM_INT_SOL_LIMIT
  int32_t mip_spare_2023;         // ZLV_PARAM_MIP_SPARE_2023
  int32_t mip_spare_2024;         // ZLV_PARAM_MIP_SPARE_2024
  int32_t strong_cand_list;       // ZLV_PARAM_STRONG_CAND_LIST
  int32_t strong_it_limit;        // ZLV_PARAM_STRONG_IT_LIMIT
  int32_t strong_threads;         // ZLV_PARAM_STRONG_THREADS
  int32_t mip_sub_algorithm;      // ZLV_PARAM_MIP_SUB_ALGORITHM
  int32_t mip_threads;            // ZLV_PARAM_MIP_THREADS
  int32_t variable_select;        // ZLV_PARAM_VARIABLE_SELECT
  int32_t coef_reduce;            // ZLV_PARAM_COEF_REDUCE
  int32_t effective_slack;        // ZLV_PARAM_EFFECTIVE_SLACK
  int32_t bound_strengthen;       // ZLV_PARAM_BOUND_STRENGTHEN
  int32_t root_lp_presolve;       // ZLV_PARAM_ROOT_LP_PRESOLVE
  // Double parameters.
  double tree_memory;             // ZLV_PARAM_TREE_MEMORY
  double lower_cutoff;            // ZLV_PARAM_LOWER_CUTOFF
  double upper_cutoff;            // ZLV_PARAM_UPPER_CUTOFF
  double abs_mip_gap;             // ZLV_PARAM_ABS_MIP_GAP
  double rel_mip_gap;             // ZLV_PARAM_REL_MIP_GAP
  double integrality_tol;         // ZLV_PARAM_INTEGRALITY_TOL
  double obj_difference;          // ZLV_PARAM_OBJ_DIFFERENCE
  double rel_obj_difference;      // ZLV_PARAM_REL_OBJ_DIFFERENCE
  double backtrack;               // ZLV_PARAM_BACKTRACK
  double cuts_factor;             // ZLV_PARAM_CUTS_FACTOR
  // Generic MIP callback (where-from 101 and 107-110).
  void *mip_callback_handle;
  ZLVmipcbfunc mip_callback;
  // Control callbacks of the search, then their handles in the same order.
  ZLVbranchcbfunc branch_callback;
  ZLVcutcbfunc cut_callback;
  ZLVnodecbfunc node_callback;
  ZLVheuristiccbfunc heuristic_callback;
  ZLVsolvecbfunc solve_callback;
  ZLVincumbentcbfunc incumbent_callback;
  void *branch_handle;
  void *cut_handle;
  void *node_handle;
  void *heuristic_handle;
  void *solve_handle;
  void *incumbent_handle;
};

static_assert(sizeof(MipParamBlock) <= kRunGroupRoom);

// The mixed-integer parameters the run in progress sees (env/run_options.h).
inline const MipParamBlock *run_mip(const Environment *env) {
  return static_cast<const MipParamBlock *>(run_block(env, PARAM_GROUP_MIP));
}

// Writes the default, minimum and maximum copies (the thread counts from the
// processor count); the current copy is filled by the reset.
void mip_param_defaults(Environment *env);
// Copies the default record whole over the current one, callbacks included.
void mip_param_reset(Environment *env);

// Slots of a parameter in the four copies (each out reference optional);
// ZLV_ERR_BAD_PARAM_NUMBER with null references for a number that is not a MIP parameter of
// that type.
int mip_int_param_lookup(Environment *env, int number, int32_t **cur, int32_t **def,
                         int32_t **min, int32_t **max);
int mip_dbl_param_lookup(Environment *env, int number, double **cur, double **def, double **min,
                         double **max);

// The group's part of the parameter API: 0, ZLV_ERR_BAD_PARAM_NUMBER (not ours),
// ZLV_ERR_PARAM_TOO_SMALL (too small) or ZLV_ERR_PARAM_TOO_BIG (too big).  Outs may be null.  No
// text parameters: the text operations answer ZLV_ERR_BAD_PARAM_NUMBER.
int mip_set_int_param(Environment *env, int number, int value);
int mip_set_dbl_param(Environment *env, int number, double value);
int mip_set_str_param(Environment *env, int number, const char *value);
int mip_get_int_param(Environment *env, int number, int *out);
int mip_get_dbl_param(Environment *env, int number, double *out);
int mip_get_str_param(Environment *env, int number, char *out);
int mip_info_int_param(Environment *env, int number, int *def, int *min, int *max);
int mip_info_dbl_param(Environment *env, int number, double *def, double *min, double *max);
int mip_info_str_param(Environment *env, int number, char *def);

// True when every objective coefficient of the problem's structural columns
// is exactly 0 (also without columns); the search settings resolve the
// automatic branching variable rule by it.
int mip_objective_is_zero(const Problem *lp);

// Places the group in the environment's table of parameter groups.
void mip_param_register();
