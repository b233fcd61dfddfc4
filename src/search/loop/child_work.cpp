// Release of the threaded work of a search: the strong-branching clones of
// the node LP and the child environments they were made in.
#include "env/env.h"
#include "env/mem.h"
#include "problem/problem.h"
#include "search/loop/par_search.h"
#include "zolva.h"

namespace {

// Frees the clones of p, each in the child environment that made it.
void free_clones(Environment *env, Problem *p) {
  if (!p || !p->clones) return;
  for (int t = 0; t < p->nclones; ++t) {
    if (!p->clones[t]) continue;
    Environment *owner = t < env->clone_count ? env->clone_list[t] : env;
    ZLVfreeprob(owner, &p->clones[t]);
  }
  mem_free_null(&p->clones);
  p->nclones = 0;
}

}  // namespace

void free_child_envs(Environment *env, Problem *lp) {
  if (lp) {
    free_clones(env, lp->nodelp);
    free_clones(env, lp);
  }
  free_child_envs(env);
}
