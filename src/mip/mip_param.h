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
  int32_t agg_cut_limit;          // 2054
  int32_t lazy_slack_rows;        // 2057
  int32_t best_bound_interval;    // 2039
  int32_t branch_direction;       // 2001
  int32_t conflict_fixing;        // 2038
  int32_t cover_cuts;             // 2005
  int32_t clique_cuts;            // 2003
  int32_t cut_passes;             // 2056
  int32_t disjunctive_cuts;       // 2053
  int32_t flow_cover_cuts;        // 2040
  int32_t flow_path_cuts;         // 2051
  int32_t gomory_cand_list;       // 2048
  int32_t gomory_cuts;            // 2049
  int32_t gomory_passes;          // 2050
  int32_t gub_cuts;               // 2044
  int32_t implied_bound_cuts;     // 2041
  int32_t rounding_heuristic;     // 2011
  int32_t heuristic_freq;         // 2031
  int32_t mip_display;            // 2012
  int32_t mip_interval;           // 2013
  int32_t mip_cb_reduced_lp;      // 2055
  int32_t mip_emphasis;           // 2058
  int32_t mip_start_ind;          // 2035
  int32_t mir_cuts;               // 2052
  int32_t start_algorithm;        // 2025
  int32_t node_file_ind;          // 2016
  int32_t node_limit;             // 2017
  int32_t node_bound_strengthen;  // 2037
  int32_t node_select;            // 2018
  int32_t mip_order_ind;          // 2020
  int32_t mip_order_type;         // 2032
  int32_t probe;                  // 2042
  int32_t reduced_cost_fix;       // 2021
  int32_t int_sol_limit;          // 2015
  int32_t mip_spare_2023;         // 2023
  int32_t mip_spare_2024;         // 2024
  int32_t strong_cand_list;       // 2045
  int32_t strong_it_limit;        // 2046
  int32_t strong_threads;         // 2047
  int32_t mip_sub_algorithm;      // 2026
  int32_t mip_threads;            // 2014
  int32_t variable_select;        // 2028
  int32_t coef_reduce;            // 2004
  int32_t effective_slack;        // 1042
  int32_t bound_strengthen;       // 2029
  int32_t root_lp_presolve;       // 2034
  // Double parameters.
  double tree_memory;             // 2027
  double lower_cutoff;            // 2006
  double upper_cutoff;            // 2007
  double abs_mip_gap;             // 2008
  double rel_mip_gap;             // 2009
  double integrality_tol;         // 2010
  double obj_difference;          // 2019
  double rel_obj_difference;      // 2022
  double backtrack;               // 2002
  double cuts_factor;             // 2033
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
// 1013 with null references for a number that is not a MIP parameter of
// that type.
int mip_int_param_lookup(Environment *env, int number, int32_t **cur, int32_t **def,
                         int32_t **min, int32_t **max);
int mip_dbl_param_lookup(Environment *env, int number, double **cur, double **def, double **min,
                         double **max);

// The group's part of the parameter API: 0, 1013 (not ours), 1014 (too
// small) or 1015 (too big).  Outs may be null.  No text parameters: the text
// operations answer 1013.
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
