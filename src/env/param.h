// The parameter mechanism and the general parameter group.
//
// Each parameter group is one fixed-layout record kept four times in the
// environment: current, default, minimum and maximum.  A parameter is one
// slot at the same place in all four copies.  The optimizers read the copy of
// the run in progress (env/run_options.h); everything else goes through the
// functions below.
#pragma once
#include <cstdint>
#include <cstdio>

#include "zolva.h"

struct Environment;

// LP callback as registered in the general block: (env, problem, where-from,
// handle) -> nonzero to stop the optimizer.
using LpCallbackFn = ZLVlpcbfunc;

// Length of a text parameter slot, terminating zero included.
constexpr int kParamStrLen = 512;

// The general parameter block.  Field order is fixed; the number after each
// field is its parameter number.
struct GeneralParamBlock {
  FILE *log_file;  // file given to ZLVsetlogfile; not a parameter
  // ints
  int32_t advanced_start;          // 1001
  int32_t lp_display;              // 1019
  int32_t screen_output;           // 1035
  int32_t perturb_at_start;        // 1027
  int32_t perturb_limit;           // 1028
  int32_t primal_pricing;          // 1029
  int32_t dual_pricing;            // 1009
  int32_t weight_estimate_switch;  // 1054
  int32_t ratio_unlimited;         // 1068
  int32_t method_switch;           // 1063
  int32_t crash;                   // 1007
  int32_t iis_method;              // 1018
  int32_t scaling;                 // 1034
  int32_t compress_matrix;         // 1066
  int32_t presolve;                // 1030
  int32_t presolve_passes;         // 1052
  int32_t reduce;                  // 1057
  int32_t prelinear;               // 1058
  int32_t presolve_switch_a;       // 1059
  int32_t presolve_switch_c;       // 1069
  int32_t presolve_switch_b;       // 1060
  int32_t aggregator_switch;       // 1061
  double aggregator_tol;           // 1055
  int32_t aggregator_limit;        // 1003
  int32_t dependency_check;        // 1008
  int32_t presolve_dual;           // 1044
  int32_t presolve_diagnostics;    // 1043
  double spare_fraction;           // 1045
  int32_t load_recovery_file;      // 1041
  int32_t bound_flips;             // 1051
  int32_t fast_finish;             // 1017
  int32_t net_extract;             // 1022
  int32_t aggregator_fill;         // 1002
  int32_t refactor_frequency;      // 1031
  int32_t iteration_limit;         // 1020
  int32_t basis_save_interval;     // 1004
  int32_t size_level_cap;          // 1037
  double pivot_tol;                // 1038
  int32_t price_candidates;        // 1010
  double optimality_tol;           // 1014
  double feasibility_tol;          // 1016
  double adaptive_dual_tol;        // 1049
  double adaptive_primal_tol;      // 1050
  double markowitz_threshold;      // 1013
  double perturb_constant;         // 1015
  double time_limit;               // 1039
  double obj_upper_limit;          // 1026
  double obj_lower_limit;          // 1025
  int32_t read_row_space;          // 1021
  int32_t read_col_space;          // 1023
  int32_t read_nz_space;           // 1024
  int32_t read_rim_space;          // 1011
  int32_t read_rim_nz_space;       // 1012
  int32_t row_growth;              // 1046
  int32_t col_growth;              // 1047
  int32_t nz_growth;               // 1048
  int32_t data_check;              // 1056
  double row_file_factor;          // 1033
  double col_file_factor;          // 1005
  int32_t clock_type;              // 1006
  int32_t lp_method;               // 1062
  int32_t sav_byte_swap;           // 1032
  int32_t threads;                 // 1036
  int32_t param_display;           // 1067
  char work_dir[kParamStrLen];     // 1064
  double work_memory;              // 1065
  // Registered LP callback and its handle; not parameters.
  LpCallbackFn lp_callback;
  void *lp_callback_handle;
};

// Writes the default, minimum and maximum general blocks.
void param_general_defaults(Environment *env);
// Copies the default general block over the current one, keeping the log file.
void param_general_reset(Environment *env);

// Number-to-slot lookups of the general group.  Every address argument may be
// null.  Return 0, or 1013 with null addresses for a number the group does not
// hold in that type.
int param_lookup_int(Environment *env, int number, int32_t **cur, int32_t **def,
                     int32_t **min, int32_t **max);
int param_lookup_dbl(Environment *env, int number, double **cur, double **def, double **min,
                     double **max);
int param_lookup_str(Environment *env, int number, char **cur, char **def);

// General-group cores (no environment check).
int param_set_int(Environment *env, int number, int value);
int param_set_dbl(Environment *env, int number, double value);
int param_set_str(Environment *env, int number, const char *text);
int param_get_int(Environment *env, int number, int *out);
int param_get_dbl(Environment *env, int number, double *out);
int param_get_str(Environment *env, int number, char *out);
int param_info_int(Environment *env, int number, int *def, int *min, int *max);
int param_info_dbl(Environment *env, int number, double *def, double *min, double *max);
int param_info_str(Environment *env, int number, char *def);

// The current value of a parameter of any registered group, read without a
// message, as the run in progress sees it (env/run_options.h); fallback for a
// number that no group holds in that type.  For the lower layers that read a
// parameter of a group built above them.
int param_current_int(const Environment *env, int number, int fallback);
double param_current_dbl(const Environment *env, int number, double fallback);

// Sets a parameter of any registered group in the records of a run (checked
// against the group's range as the exported setters check it, without their
// message or display); 0, 1013, 1014 or 1015.  For RunScope.
struct RunOptions;
int param_run_set_int(const Environment *env, RunOptions *run, int number, int value);
int param_run_set_dbl(const Environment *env, RunOptions *run, int number, double value);
