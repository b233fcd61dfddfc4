// Per-run options: the copies a RunScope installs and the readers' access.

#include <cstring>

#include "env/env.h"
#include "env/param.h"
#include "env/run_options.h"

static_assert(sizeof(GeneralParamBlock) <= kRunGroupRoom);

namespace {
constexpr double kNoDeadline = 1e75;
}

void run_copy_to_env(const Environment *env, Environment *to) {
  // The general record is copied whole, log_file included, so the target's own pointer must be
  // saved before the loop overwrites it.
  FILE *log = to->general->log_file;
  for (int rank = 0; rank < kParamGroupCount; ++rank) {
    const ParamGroup *group = param_group_at(rank);
    if (group) std::memcpy(group->get(to, PARAM_CURRENT), run_block(env, rank), group->size);
  }
  to->general->log_file = log;
}

void run_deadline_set(Environment *env, double at) {
  if (env->run) env->run->deadline = at;
}

bool run_time_up(Environment *env) {
  // With no deadline set (1e75) the comparison fails first and the clock is not read.
  return env && env->run && env->run->deadline < kNoDeadline && elapsed_seconds(env) >= env->run->deadline;
}

// The room is not cleared: only the records copied into it are read.
RunScope::RunScope(Environment *env) : env_(env) {
  // The copies are taken before env->run changes, because run_block must still find the outer run
  // or the user's records; once this run is installed it would copy the room onto itself.
  for (int rank = 0; rank < kParamGroupCount; ++rank) {
    const ParamGroup *group = param_group_at(rank);
    run_.block[rank] = group ? run_.room[rank] : nullptr;
    if (group) std::memcpy(run_.room[rank], run_block(env, rank), group->size);
  }
  run_.outer = env->run;
  run_.deadline = env->run ? env->run->deadline : kNoDeadline;
  env->run = &run_;
}

// Scopes closed out of order would leave env->run pointing at a run that has ended.
RunScope::~RunScope() { env_->run = run_.outer; }

int RunScope::set_int(int number, int value) {
  // Passes this scope's own run rather than env->run, so the change lands here even while a nested
  // scope is open.
  return param_run_set_int(env_, &run_, number, value);
}

int RunScope::set_dbl(int number, double value) {
  return param_run_set_dbl(env_, &run_, number, value);
}

int run_set_int(Environment *env, int number, int value) {
  return env->run ? param_run_set_int(env, env->run, number, value) : ZLV_ERR_NULL_POINTER;
}

int run_set_dbl(Environment *env, int number, double value) {
  return env->run ? param_run_set_dbl(env, env->run, number, value) : ZLV_ERR_NULL_POINTER;
}
