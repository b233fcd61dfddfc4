// Helpers that the callback invokers share: a temporary array freed on every
// path, the answer rules, the mark of a node LP's solution, and the mapping
// of values into the columns the callbacks see.
#pragma once

#include "env/mem.h"

struct Environment;
struct Problem;
struct CallbackContext;

// A temporary array of doubles, freed when it goes out of scope.
struct CbArray {
  double *p = nullptr;
  CbArray() = default;
  CbArray(const CbArray &) = delete;
  CbArray &operator=(const CbArray &) = delete;
  ~CbArray() { mem_free(p); }
};

// What identifies the node LP's solution: a callback that re-solves or
// changes the node LP changes one of these.
struct CbSolutionMark {
  const void *solution;
  int solstat;
  int valid;
  int itcnt;
  int method;
};
CbSolutionMark cb_solution_mark(const Problem *nodelp);
bool cb_solution_unchanged(const Problem *nodelp, const CbSolutionMark &mark);

// Whether the node LP holds a solution of its current model.
bool cb_nodelp_solved(const Problem *nodelp);
// The invoker's result after a callback returned rc with the given action:
// the return rule, the node LP check, then 0 (go on, use), 113/114 (stop) or
// ZLV_ERR_CALLBACK (an action outside 0, 1, 2).
int cb_answer(const CallbackContext *context, int rc, int action);
// x (searched problem's columns) in the columns the callbacks see: x itself,
// or its mapping onto the caller's problem held in *mapped.  0, ZLV_ERR_CALLBACK (no
// caller's problem), ZLV_ERR_NO_MEMORY, or the negated mapping failure.
int cb_to_user_columns(Environment *env, const CallbackContext *context, const double *x,
                       CbArray *mapped, const double **out);
// Calls the incumbent callback (accept word already set) on x, or on the node
// LP's solution when x is null; objective in minimization form.
int cb_incumbent_call(Environment *env, CallbackContext *context, double objective, const double *x,
                      int *accept);
