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
  int32_t advanced_start;          // ZLV_PARAM_ADVANCED_START
  int32_t lp_display;              // ZLV_PARAM_LP_DISPLAY
  int32_t screen_output;           // ZLV_PARAM_SCREEN_OUTPUT
  int32_t perturb_at_start;        // ZLV_PARAM_PERTURB_AT_START
  int32_t perturb_limit;           // ZLV_PARAM_PERTURB_LIMIT
  int32_t primal_pricing;          // ZLV_PARAM_PRIMAL_PRICING
  int32_t dual_pricing;            // ZLV_PARAM_DUAL_PRICING
  int32_t weight_estimate_switch;  // ZLV_PARAM_WEIGHT_ESTIMATE_SWITCH
  int32_t ratio_unlimited;         // ZLV_PARAM_RATIO_UNLIMITED
  int32_t method_switch;           // ZLV_PARAM_METHOD_SWITCH
  int32_t crash;                   // ZLV_PARAM_CRASH
  int32_t iis_method;              // ZLV_PARAM_IIS_METHOD
  int32_t scaling;                 // ZLV_PARAM_SCALING
  int32_t compress_matrix;         // ZLV_PARAM_COMPRESS_MATRIX
  int32_t presolve;                // ZLV_PARAM_PRESOLVE
  int32_t presolve_passes;         // ZLV_PARAM_PRESOLVE_PASSES
  int32_t reduce;                  // ZLV_PARAM_REDUCE
  int32_t prelinear;               // ZLV_PARAM_PRELINEAR
  int32_t presolve_switch_a;       // ZLV_PARAM_PRESOLVE_SWITCH_A
  int32_t presolve_switch_c;       // ZLV_PARAM_PRESOLVE_SWITCH_C
  int32_t presolve_switch_b;       // ZLV_PARAM_PRESOLVE_SWITCH_B
  int32_t aggregator_switch;       // ZLV_PARAM_AGGREGATOR_SWITCH
  double aggregator_tol;           // ZLV_PARAM_AGGREGATOR_TOL
  int32_t aggregator_limit;        // ZLV_PARAM_AGGREGATOR_LIMIT
  int32_t dependency_check;        // ZLV_PARAM_DEPENDENCY_CHECK
  int32_t presolve_dual;           // ZLV_PARAM_PRESOLVE_DUAL
  int32_t presolve_diagnostics;    // ZLV_PARAM_PRESOLVE_DIAGNOSTICS
  double spare_fraction;           // ZLV_PARAM_SPARE_FRACTION
  int32_t load_recovery_file;      // ZLV_PARAM_LOAD_RECOVERY_FILE
  int32_t bound_flips;             // ZLV_PARAM_BOUND_FLIPS
  int32_t fast_finish;             // ZLV_PARAM_FAST_FINISH
  int32_t net_extract;             // ZLV_PARAM_NET_EXTRACT
  int32_t aggregator_fill;         // ZLV_PARAM_AGGREGATOR_FILL
  int32_t refactor_frequency;      // ZLV_PARAM_REFACTOR_FREQUENCY
  int32_t iteration_limit;         // ZLV_PARAM_ITERATION_LIMIT
  int32_t basis_save_interval;     // ZLV_PARAM_BASIS_SAVE_INTERVAL
  int32_t size_level_cap;          // ZLV_PARAM_SIZE_LEVEL_CAP
  double pivot_tol;                // ZLV_PARAM_PIVOT_TOL
  int32_t price_candidates;        // ZLV_PARAM_PRICE_CANDIDATES
  double optimality_tol;           // ZLV_PARAM_OPTIMALITY_TOL
  double feasibility_tol;          // ZLV_PARAM_FEASIBILITY_TOL
  double adaptive_dual_tol;        // ZLV_PARAM_ADAPTIVE_DUAL_TOL
  double adaptive_primal_tol;      // ZLV_PARAM_ADAPTIVE_PRIMAL_TOL
  double markowitz_threshold;      // ZLV_PARAM_MARKOWITZ_THRESHOLD
  double perturb_constant;         // ZLV_PARAM_PERTURB_CONSTANT
  double time_limit;               // ZLV_PARAM_TIME_LIMIT
  double obj_upper_limit;          // ZLV_PARAM_OBJ_UPPER_LIMIT
  double obj_lower_limit;          // ZLV_PARAM_OBJ_LOWER_LIMIT
  int32_t read_row_space;          // ZLV_PARAM_READ_ROW_SPACE
  int32_t read_col_space;          // ZLV_PARAM_READ_COL_SPACE
  int32_t read_nz_space;           // ZLV_PARAM_READ_NZ_SPACE
  int32_t read_rim_space;          // ZLV_PARAM_READ_RIM_SPACE
  int32_t read_rim_nz_space;       // ZLV_PARAM_READ_RIM_NZ_SPACE
  int32_t row_growth;              // ZLV_PARAM_ROW_GROWTH
  int32_t col_growth;              // ZLV_PARAM_COL_GROWTH
  int32_t nz_growth;               // ZLV_PARAM_NZ_GROWTH
  int32_t data_check;              // ZLV_PARAM_DATA_CHECK
  double row_file_factor;          // ZLV_PARAM_ROW_FILE_FACTOR
  double col_file_factor;          // ZLV_PARAM_COL_FILE_FACTOR
  int32_t clock_type;              // ZLV_PARAM_CLOCK_TYPE
  int32_t lp_method;               // ZLV_PARAM_LP_METHOD
  int32_t sav_byte_swap;           // ZLV_PARAM_SAV_BYTE_SWAP
  int32_t threads;                 // ZLV_PARAM_THREADS
  int32_t param_display;           // ZLV_PARAM_PARAM_DISPLAY
  char work_dir[kParamStrLen];     // ZLV_PARAM_WORK_DIR
  double work_memory;              // ZLV_PARAM_WORK_MEMORY
  // Registered LP callback and its handle; not parameters.
  LpCallbackFn lp_callback;
  void *lp_callback_handle;
};

// Writes the default, minimum and maximum general blocks.
void param_general_defaults(Environment *env);
// Copies the default general block over the current one, keeping the log file.
void param_general_reset(Environment *env);

// Number-to-slot lookups of the general group.  Every address argument may be
// null.  Return 0, or ZLV_ERR_BAD_PARAM_NUMBER with null addresses for a number the group does not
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
// message or display); 0, ZLV_ERR_BAD_PARAM_NUMBER, ZLV_ERR_PARAM_TOO_SMALL or
// ZLV_ERR_PARAM_TOO_BIG.  For RunScope.
struct RunOptions;
int param_run_set_int(const Environment *env, RunOptions *run, int number, int value);
int param_run_set_dbl(const Environment *env, RunOptions *run, int number, double value);
