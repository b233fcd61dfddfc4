// The barrier parameter group: numbers 3001-3021 (3008 and 3011 are not
// parameters), and the caller's ordering hook.
#pragma once
#include <cstdint>

#include "env/run_options.h"
#include "zolva.h"

struct Environment;

// What an ordering, a symbolic or a numeric factorization returns when it
// stopped because the run's time was up (run_time_up): not an error, the
// barrier ends with its time-limit status.
constexpr int kBarrierTimeUp = kRunTimeUp;

// One record, kept four times in the environment (current, default, minimum,
// maximum).  The hook is used only in the current copy; the reference copies
// hold null there, so a reset removes it.
struct BarrierParamBlock {
  int32_t ordering;           // ZLV_PARAM_BAR_ORDERING
  double conv_tol;            // ZLV_PARAM_BAR_CONV_TOL
  double primal_start;        // ZLV_PARAM_BAR_PRIMAL_START
  double dual_start;          // ZLV_PARAM_BAR_DUAL_START
  int32_t iteration_limit;    // ZLV_PARAM_BAR_ITERATION_LIMIT
  int32_t dense_col_nz;       // ZLV_PARAM_BAR_DENSE_COL_NZ
  int32_t dense_min_rows;     // ZLV_PARAM_BAR_DENSE_MIN_ROWS
  double obj_range;           // ZLV_PARAM_BAR_OBJ_RANGE
  double growth;              // ZLV_PARAM_BAR_GROWTH
  int32_t display;            // ZLV_PARAM_BAR_DISPLAY
  double var_bound;           // ZLV_PARAM_BAR_VAR_BOUND
  int32_t algorithm;          // ZLV_PARAM_BAR_ALGORITHM
  int32_t corrections;        // ZLV_PARAM_BAR_CORRECTIONS
  int32_t threads;            // ZLV_PARAM_BAR_THREADS
  int32_t crossover_method;   // ZLV_PARAM_BAR_CROSSOVER_METHOD
  int32_t start_alg;          // ZLV_PARAM_BAR_START_ALG
  int32_t kernel;             // ZLV_PARAM_BAR_KERNEL
  double memory_limit;        // ZLV_PARAM_BAR_MEMORY_LIMIT
  int32_t out_of_core;        // ZLV_PARAM_BAR_OUT_OF_CORE
  ZLVorderhookfunc order_hook;  // no parameter number; ZLVsetorderhookfunc
  // No parameter number: set only within a run (RunScope), 1 where the run
  // scales a QP's rows and columns whatever spread the factors leave (the
  // second run of a QP the first left undecided; see ipm/problem_scaling.h).
  int32_t scale_any_qp;
  // No parameter number: set only within a run, 1 where every solve is the
  // regularized run alone (ipm/regularized.h): the rerun of an optimum
  // whose objective missed the final check once mapped back.
  int32_t regularized_only;
};

static_assert(sizeof(BarrierParamBlock) <= kRunGroupRoom);

// The barrier parameters the run in progress sees (env/run_options.h).
inline const BarrierParamBlock *run_barrier(const Environment *env) {
  return static_cast<const BarrierParamBlock *>(run_block(env, PARAM_GROUP_BARRIER));
}

// Writes the default, minimum and maximum copies (the thread count from the
// processor count); the current copy is filled by the reset.
void barrier_param_defaults(Environment *env);
// Copies the default record whole over the current one, the hook included.
void barrier_param_reset(Environment *env);

// Slots of a parameter in the four copies (each out reference optional);
// ZLV_ERR_BAD_PARAM_NUMBER with null references for a number that is not a barrier parameter of
// that type.
int barrier_param_lookup_int(Environment *env, int number, int32_t **cur, int32_t **def,
                             int32_t **min, int32_t **max);
int barrier_param_lookup_dbl(Environment *env, int number, double **cur, double **def,
                             double **min, double **max);

// The group's part of the parameter API: 0, ZLV_ERR_BAD_PARAM_NUMBER (not ours),
// ZLV_ERR_PARAM_TOO_SMALL (too small) or ZLV_ERR_PARAM_TOO_BIG (too big).  Outs may be null.  No
// text parameters: the text operations answer ZLV_ERR_BAD_PARAM_NUMBER.
int barrier_param_set_int(Environment *env, int number, int value);
int barrier_param_set_dbl(Environment *env, int number, double value);
int barrier_param_set_str(Environment *env, int number, const char *value);
int barrier_param_get_int(Environment *env, int number, int *out);
int barrier_param_get_dbl(Environment *env, int number, double *out);
int barrier_param_get_str(Environment *env, int number, char *out);
int barrier_param_info_int(Environment *env, int number, int *def, int *min, int *max);
int barrier_param_info_dbl(Environment *env, int number, double *def, double *min, double *max);
int barrier_param_info_str(Environment *env, int number, char *def);

// Places the group in the environment's table of parameter groups.
void barrier_param_register();
