// The presolve's routines on its record that problem changes call, with the
// defaults that report no record until the presolve registers its own, and
// the presolved-model steps that run them.
#include "problem/presolve_hooks.h"

#include "env/error.h"
#include "problem/presolved.h"

namespace {

// What a crush reports when no presolve record can exist.
int no_reduced_problem(Environment *env) {
  // The environment is tested first, so a bad one is reported as such and not as a missing reduced
  // problem.
  return error_return(
      env, env_is_valid(env) ? ZLV_ERR_NO_PRESOLVED_PROBLEM_CREATED : ZLV_ERR_NO_ENVIRONMENT);
}

// The entries are matched to LpPresolveHooks by position, so a member added or moved there must be
// added or moved here too. The steps return 0, which lets the change go on, and close hands back
// the status it was given, so a failed change still fails without a record.
const LpPresolveHooks kNone = {
    [](Problem *) -> Problem * { return nullptr; },
    [](Problem *) { return 0; },
    [](Problem *, int) {},
    [](Environment *, Problem *, int, int, int, const double *, const char *, const int *,
       const int *, const double *, char **) { return 0; },
    [](Environment *, Problem *, int, int, const double *, const int *, const int *, const double *,
       const double *, const double *, char **) { return 0; },
    [](Environment *, Problem *, int, const int *, const char *, const double *) { return 0; },
    [](Environment *, Problem *, int, const int *, const double *) { return 0; },
    [](Environment *, Problem *, int, const int *, const double *) { return 0; },
    [](Environment *, Problem *, int) { return 0; },
    [](Environment *, Problem *, int status, bool) { return status; },
    [](Environment *env, Problem *, const double *, double *) { return no_reduced_problem(env); },
    [](Environment *env, Problem *, const double *, double *) { return no_reduced_problem(env); },
};

// It starts at the defaults, so calls made before any registration find a routine for each member
// and need no null test.
const LpPresolveHooks *g_hooks = &kNone;

}  // namespace

// Only the pointer is kept, not a copy of the record. Null puts the defaults back.
void lp_presolve_hooks_register(const LpPresolveHooks *hooks) { g_hooks = hooks ? hooks : &kNone; }

const LpPresolveHooks &lp_presolve_hooks() { return *g_hooks; }

// ---- The presolved-model steps, run by the presolve's routines ---------------------

int lp_presolved_addrows(Environment *env, Problem *lp, int ccnt, int rcnt, int nzcnt,
                         const double *rhs, const char *sense, const int *beg, const int *ind,
                         const double *val, char **rowname) {
  // The pointer is read again at each call, so a later registration takes effect from the next
  // step on. This holds for the other forwarding steps below as well.
  return g_hooks->addrows(env, lp, ccnt, rcnt, nzcnt, rhs, sense, beg, ind, val, rowname);
}

int lp_presolved_addcols(Environment *env, Problem *lp, int ccnt, int nzcnt, const double *obj,
                         const int *beg, const int *ind, const double *val, const double *lb,
                         const double *ub, char **colname) {
  return g_hooks->addcols(env, lp, ccnt, nzcnt, obj, beg, ind, val, lb, ub, colname);
}

int lp_presolved_chgbds(Environment *env, Problem *lp, int cnt, const int *ind, const char *lu,
                        const double *bd) {
  return g_hooks->chgbds(env, lp, cnt, ind, lu, bd);
}

int lp_presolved_chgobj(Environment *env, Problem *lp, int cnt, const int *ind,
                        const double *val) {
  return g_hooks->chgobj(env, lp, cnt, ind, val);
}

int lp_presolved_chgrhs(Environment *env, Problem *lp, int cnt, const int *ind,
                        const double *val) {
  return g_hooks->chgrhs(env, lp, cnt, ind, val);
}

int lp_presolved_chgobjsen(Environment *env, Problem *lp, int objsen) {
  return g_hooks->chgobjsen(env, lp, objsen);
}

// Entry points pass their change's status through here. With the defaults it comes back unchanged:
// 0 stays 0 and an error code stays that code.
int lp_presolved_close(Environment *env, Problem *lp, int status, bool discard_on_failure) {
  return g_hooks->close(env, lp, status, discard_on_failure);
}
