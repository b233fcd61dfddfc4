// Helpers shared by the steepest-edge records of both simplex methods: the
// layout of a record's arrays inside its one block, the all-slack basis
// test, the lines a norm computation prints, and the deadline a computation
// watches.
#pragma once
#include <cstddef>

#include "env/env.h"
#include "env/param.h"
#include "env/run_options.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/splx_const.h"
#include "zolva.h"

// Offsets of the arrays laid into one block, each rounded up to 8 bytes.
struct BlockLayout {
  size_t size = 0;
  size_t take(size_t bytes) {
    const size_t at = size;
    size += (bytes + 7) & ~static_cast<size_t>(7);
    return at;
  }
};

template <typename T>
inline T *block_at(void *block, size_t offset) {
  return reinterpret_cast<T *>(static_cast<unsigned char *>(block) + offset);
}

inline bool norms_display_on(const Environment *env) { return run_general(env)->lp_display != 0; }

// Whether a structural or range column is basic (else the basis is all slacks).
inline bool norms_basis_has_matrix_column(const Problem *lp) {
  const ProblemData *d = lp->data;
  const int *head = lp->solution->head;
  for (int p = 0; p < d->nrows; ++p)
    if (head[p] < d->ncols_rng) return true;
  return false;
}

// A line on the results channel, flushed at once.
inline void norms_say(Environment *env, const char *text) {
  ZLVmsg(env->results_channel, "%s", text);
  ZLVflushchannel(env, env->results_channel);
}

// The deadline of a norm computation: only when the caller watches a
// time-out flag and a time limit is set.
struct NormsDeadline {
  bool on = false;
  double at = 0.0;
};

inline NormsDeadline norms_deadline_start(Environment *env, const int *timed_out) {
  NormsDeadline dl;
  const double limit = run_general(env)->time_limit;
  if (timed_out && limit < kSplxNoTimeLimit) {
    dl.on = true;
    dl.at = elapsed_seconds(env) + limit;
  }
  return dl;
}

inline bool norms_deadline_passed(Environment *env, const NormsDeadline &dl) {
  return dl.on && elapsed_seconds(env) > dl.at;
}
