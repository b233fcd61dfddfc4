// Stand-ins for the simplex services that the factor update calls and that
// the simplex has not built yet.  Each is weak and null-safe; the comment
// says what the real one will do.
#include "factor/lu.h"
#include "problem/problem.h"
#include "problem/solution.h"
#include "simplex/simplex.h"

// Real: refactors with the SimplexState's threshold and pivot tolerance, then
// recomputes what the primal simplex keeps (basic values, duals and reduced
// costs).  Here: the refactorization only.
__attribute__((weak)) int primal_refactor_recompute(Environment *env, Problem *lp) {
  SimplexState *st = lp->splx;
  double threshold = st ? st->markowitz : 0.01;
  return lu_refactor_repair(env, lp, st ? &st->markowitz : &threshold, st ? st->pivot_tol : 1e-8,
                            1, nullptr);
}
