// Clone environments for worker threads: the threaded MIP search and
// strong branching give each worker one, made from and freed with the
// parent environment.  A child environment cannot have children of its
// own: those a worker of the threaded search asks for (its strong-branching
// trials) are made beside it, children of the same parent, and listed in
// the worker's environment, which frees them.  A clone's parameters are the
// options of the run that asks for it, not its parent's current records.
#include <cstdio>

#include "env/env.h"
#include "env/mem.h"
#include "env/param.h"
#include "env/run_options.h"

int create_child_envs(Environment *env, int count) {
  Environment *parent = env->parent ? env->parent : env;
  env->clone_list = static_cast<Environment **>(mem_calloc(count > 0 ? count : 1, sizeof(Environment *)));
  if (!env->clone_list) return ZLV_ERR_NO_MEMORY;
  for (int k = 0; k < count; ++k) {
    int status = 0;
    Environment *clone = ZLVparenv(parent, &status);
    if (!clone) {
      env->clone_count = k;
      free_child_envs(env);
      return status;
    }
    // A worker runs with the options of the run that made it.
    run_copy_to_env(env, clone);
    clone->general->log_file = nullptr;
    clone->thread_number = k;
    env->clone_list[k] = clone;
  }
  env->clone_count = count;
  return 0;
}

void free_child_envs(Environment *env) {
  for (int k = 0; k < env->clone_count; ++k) {
    Environment *clone = env->clone_list[k];
    if (!clone) continue;
    FILE *log = nullptr;
    ZLVgetlogfile(clone, &log);
    if (log) {
      ZLVsetlogfile(clone, nullptr);
      std::fflush(log);
      std::fclose(log);
    }
    ZLVfreeparenv(clone->parent, &clone);
  }
  mem_free_null(&env->clone_list);
  env->clone_count = 0;
}
