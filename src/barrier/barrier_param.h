// The barrier parameter group: numbers 3001-3021 (3008 and 3011 are not
// parameters), and the caller's ordering hook.
#pragma once
#include <cstdint>

#include "env/run_options.h"
#include "zolva.h"

struct Environment;

// What an ordering, a symbolic or a numeric factorization returns when it
// stopped because the run's time was up (run_time_up): not an error, the
// barrier ends with its time-limit status.  Negative, so that it meets no
// error code or solution status.
constexpr int kBarrierTimeUp = -1039;

// One record, kept four times in the environment (current, default, minimum,
// maximum).  The hook is used only in the current copy; the reference copies
// hold null there, so a reset removes it.
struct BarrierParamBlock {
  int32_t ordering;           // 3014
  double conv_tol;            // 3002
  double primal_start;        // 3005
  double dual_start;          // 3001
  int32_t iteration_limit;    // 3012
  int32_t dense_col_nz;       // 3009
  int32_t dense_min_rows;     // 3015
  double obj_range;           // 3004
  double growth;              // 3003
  int32_t display;            // 3010
  double var_bound;           // 3006
  int32_t algorithm;          // 3007
  int32_t corrections;        // 3013
  int32_t threads;            // 3016
  int32_t crossover_method;   // 3018
  int32_t start_alg;          // 3017
  int32_t kernel;             // 3020
  double memory_limit;        // 3021
  int32_t out_of_core;        // 3019
  ZLVorderhookfunc order_hook;  // no parameter number; ZLVsetorderhookfunc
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
// 1013 with null references for a number that is not a barrier parameter of
// that type.
int barrier_param_lookup_int(Environment *env, int number, int32_t **cur, int32_t **def,
                             int32_t **min, int32_t **max);
int barrier_param_lookup_dbl(Environment *env, int number, double **cur, double **def,
                             double **min, double **max);

// The group's part of the parameter API: 0, 1013 (not ours), 1014 (too
// small) or 1015 (too big).  Outs may be null.  No text parameters: the text
// operations answer 1013.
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
