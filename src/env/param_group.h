// The table of parameter groups the environment walks.
//
// Each group keeps one fixed-layout record four times in the environment
// (current, default, minimum, maximum).  The environment does not know the
// records: a group describes itself by a ParamGroup (record size, where its
// four copies hang, how to write the defaults and reset, and its part of the
// parameter API) and registers it under its rank.  Allocation, freeing, the
// copy into a parameter environment, defaults, reset and the offering of a
// parameter number all walk the registered groups in rank order.
#pragma once
#include <cstddef>

#include "env/env.h"

// Ranks: the order in which a parameter number is offered to the groups.
enum ParamGroupRank : int {
  PARAM_GROUP_GENERAL = 0,
  PARAM_GROUP_BARRIER = 1,
  PARAM_GROUP_MIP = 2,
  PARAM_GROUP_NETWORK = 3,
  PARAM_GROUP_QP = 4,
  kParamGroupCount = 5,
};

// Copies of a group's record.
enum ParamCopy : int { PARAM_CURRENT = 0, PARAM_DEFAULT = 1, PARAM_MIN = 2, PARAM_MAX = 3 };

struct ParamGroup {
  const char *name;
  size_t size;  // bytes of the record
  // The record of one copy in the environment, and its replacement.
  void *(*get)(const Environment *env, int copy);
  void (*put)(Environment *env, int copy, void *record);
  // Writes the default, minimum and maximum copies; copies the default over
  // the current one.
  void (*defaults)(Environment *env);
  void (*reset)(Environment *env);
  // The group's part of the parameter API: 0, ZLV_ERR_BAD_PARAM_NUMBER (not ours),
  // ZLV_ERR_PARAM_TOO_SMALL or ZLV_ERR_PARAM_TOO_BIG.  The text operations are null for a group
  // without them.
  int (*set_int)(Environment *env, int number, int value);
  int (*set_dbl)(Environment *env, int number, double value);
  int (*set_str)(Environment *env, int number, const char *value);
  int (*get_int)(Environment *env, int number, int *out);
  int (*get_dbl)(Environment *env, int number, double *out);
  int (*get_str)(Environment *env, int number, char *out);
  int (*info_int)(Environment *env, int number, int *def, int *min, int *max);
  int (*info_dbl)(Environment *env, int number, double *def, double *min, double *max);
  int (*info_str)(Environment *env, int number, char *def);
};

// Places a group at its rank (the general group is there from the start).
void param_group_register(int rank, const ParamGroup *group);
// The group at a rank, or null while none is registered there.
const ParamGroup *param_group_at(int rank);

// Copies the current record of every group from one environment to another
// (a parameter environment starts with its parent's settings and callbacks).
void param_groups_copy(const Environment *from, Environment *to);

// The get and put of a ParamGroup for a record whose four copies are the
// members Cur, Def, Min and Max of the Environment.
template <typename Block, Block *Environment::*Cur, Block *Environment::*Def,
          Block *Environment::*Min, Block *Environment::*Max>
void *param_copy_get(const Environment *env, int copy) {
  Block *Environment::*const slot[4] = {Cur, Def, Min, Max};
  return env->*slot[copy];
}

template <typename Block, Block *Environment::*Cur, Block *Environment::*Def,
          Block *Environment::*Min, Block *Environment::*Max>
void param_copy_put(Environment *env, int copy, void *record) {
  Block *Environment::*const slot[4] = {Cur, Def, Min, Max};
  env->*slot[copy] = static_cast<Block *>(record);
}
