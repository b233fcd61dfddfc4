// Per-run options: the parameters one optimizer run works with.
//
// The user's parameters (the current copies of the parameter groups) are the
// user's alone: no optimizer writes them.  An optimizer's driver opens a
// RunScope on entry; the scope copies every parameter group once, from the
// run it is nested in when there is one, else from the user's current
// records, and installs the copy as the environment's current run until the
// scope ends, however it ends.  The layers below read the installed copy
// (run_general here, run_mip, run_barrier, run_net, run_qp in the groups'
// headers).  A caller that wants other settings for an inner run (the node
// LPs of a search, a trial of strong branching, a cut generator's LP, the
// infeasibility finder's subproblems, a crossover) opens a scope of its own
// and changes its copy; the outer run's values come back when it ends.
//
// Outside every run the readers see the user's current records, so code that
// also serves calls made between runs (file readers, queries) reads the same
// way.  A run lives on one thread: a worker thread works on a clone
// environment, which has runs of its own.
#pragma once
#include <cstddef>

#include "env/param_group.h"

struct GeneralParamBlock;

// Room for one group's record inside a run (every group's record fits; each
// group checks its own size against it).
constexpr size_t kRunGroupRoom = 1536;

struct RunOptions {
  RunOptions *outer;                // the run this one is nested in, or null
  // Elapsed seconds (elapsed_seconds) at which this run's time is up: the
  // outer run's, or none (1e75) for an outermost run, until its driver sets
  // its own (run_deadline_set).
  double deadline;
  void *block[kParamGroupCount];    // this run's copy of each registered group
  alignas(16) unsigned char room[kParamGroupCount][kRunGroupRoom];
};

// The record of a group that the readers see: the installed run's copy, or
// the user's current record outside every run (null for a group not
// registered).
inline void *run_block(const Environment *env, int rank) {
  if (env->run) return env->run->block[rank];
  const ParamGroup *group = param_group_at(rank);
  return group ? group->get(env, PARAM_CURRENT) : nullptr;
}
inline const GeneralParamBlock *run_general(const Environment *env) {
  return env->run ? static_cast<const GeneralParamBlock *>(env->run->block[PARAM_GROUP_GENERAL])
                  : env->general;
}

// The records of the run in progress, to change for the rest of that run
// (code that runs inside a run its caller opened: the search's node solves,
// a cut generator's or the infeasibility finder's subproblems).  Every
// optimizer entry opens a run, so from the exported functions there always
// is one; only code that drives an inner layer directly (the unit tests of
// the search's parts) reaches these with none, and then changes the
// environment's current records as the caller's own.
inline void *run_own_block(Environment *env, int rank) {
  return env->run ? env->run->block[rank] : run_block(env, rank);
}
inline GeneralParamBlock *run_own_general(Environment *env) {
  return static_cast<GeneralParamBlock *>(run_own_block(env, PARAM_GROUP_GENERAL));
}

// A parameter of any group by its number in the run in progress, as
// RunScope::set_int and set_dbl (ZLV_ERR_NULL_POINTER when no run is in progress: the
// user's parameters are never written this way).
int run_set_int(Environment *env, int number, int value);
int run_set_dbl(Environment *env, int number, double value);

// The deadline of the run in progress: set (nothing outside every run) and
// tested.  Long set-up steps (orderings, factorizations) test it between
// pieces of their work, from any thread, so that a run ends soon after its
// time limit.
void run_deadline_set(Environment *env, double at);
bool run_time_up(Environment *env);  // false for a null env

// What a long set-up step returns when it stopped because the run's time was
// up: not an error, the caller ends with its time-limit status.  Negative,
// so that it meets no error code or solution status.
constexpr int kRunTimeUp = -1039;

// Copies what the readers of env see into the current records of another
// environment (a clone made for a worker thread), keeping that environment's
// log file.
void run_copy_to_env(const Environment *env, Environment *to);

// The scope of one run.  Not copyable; scopes end in the reverse order of
// their opening (they live on the stack of the code that opens them).
class RunScope {
 public:
  explicit RunScope(Environment *env);
  ~RunScope();
  RunScope(const RunScope &) = delete;
  RunScope &operator=(const RunScope &) = delete;

  // This run's own records, to change before the layers below read them.
  GeneralParamBlock *general() const {
    return static_cast<GeneralParamBlock *>(run_.block[PARAM_GROUP_GENERAL]);
  }
  void *block(int rank) const { return run_.block[rank]; }
  // A parameter of any group by its number, range-checked as the exported
  // setters check it; 0, ZLV_ERR_BAD_PARAM_NUMBER, ZLV_ERR_PARAM_TOO_SMALL or
  // ZLV_ERR_PARAM_TOO_BIG.  For a group built in a later subsystem than the caller's.
  int set_int(int number, int value);
  int set_dbl(int number, double value);

 private:
  Environment *env_;
  RunOptions run_;
};
